// The program itself: a clean start and exit, and a library that links the program's exports.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

std::string ProgramFolder()
{
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string full(path, length);
    return full.substr(0, full.find_last_of('\\'));
}

// Runs Ostravine.exe with the arguments and returns its exit code (-1 when it did not run or
// did not end within a minute).
long RunHost(const std::string& arguments)
{
    std::string folder = ProgramFolder();
    std::string line = "\"" + folder + "\\Ostravine.exe\" " + arguments;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup, &process))
        return -1;
    DWORD code = static_cast<DWORD>(-1);
    if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0) GetExitCodeProcess(process.hProcess, &code);
    else TerminateProcess(process.hProcess, 99);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<long>(code);
}

TEST(Program, StartsLoadsItsEngineAndExitsCleanly)
{
    EXPECT_EQ(RunHost("/exit"), 0);
}

TEST(Program, LibrariesResolveTheProgramsExports)
{
    EXPECT_EQ(RunHost("/probe HostImportProbe.dll"), 42);
    EXPECT_EQ(RunHost("/probe Missing.dll"), 91);
    EXPECT_EQ(RunHost("/probe ..\\x.dll"), 90) << "only a file beside the program";
}

}  // namespace
