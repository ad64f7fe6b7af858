// The program itself: a clean start and exit, a library that links the program's exports, and
// what the program tells the person running it about its settings.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "testsupport/TempFolder.h"

namespace {

// Why the last RunHost gave -1, for the failure messages.
std::string g_runFailure;

// Starts Ostravine.exe from folder with the arguments, its standard error to errorPath when
// given. Under Wine, a start fails now and then (once in about 1,500 starts under load here)
// before the program runs a line: CreateProcess answers ERROR_INTERNAL_ERROR, the new process
// having ended before its start-up was done. Such a start is made again, twice at most; any
// other failure is the test's.
bool StartHost(std::string line, const std::string& folder, const std::string& errorPath, PROCESS_INFORMATION& process)
{
    for (int attempt = 1;; ++attempt) {
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        HANDLE errorFile = INVALID_HANDLE_VALUE;
        if (!errorPath.empty()) {
            SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
            errorFile = CreateFileA(errorPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
            startup.dwFlags = STARTF_USESTDHANDLES;
            startup.hStdError = errorFile;
        }
        const BOOL started = CreateProcessA(nullptr, &line[0], nullptr, nullptr, errorFile != INVALID_HANDLE_VALUE, 0,
                                            nullptr, folder.c_str(), &startup, &process);
        const DWORD error = started ? ERROR_SUCCESS : GetLastError();
        if (errorFile != INVALID_HANDLE_VALUE) CloseHandle(errorFile);
        if (started) return true;
        g_runFailure += "CreateProcess failed with system error " + std::to_string(error) + "; ";
        if (error != ERROR_INTERNAL_ERROR || attempt == 3) return false;
        Sleep(100);
    }
}

// Runs Ostravine.exe from folder with the arguments and returns its exit code (-1 when it did
// not run or did not end within a minute). Its standard error goes to errorPath when given.
long RunHost(const std::string& arguments, const std::string& folder = ProgramFolder(),
             const std::string& errorPath = std::string())
{
    g_runFailure.clear();
    PROCESS_INFORMATION process{};
    if (!StartHost("\"" + folder + "\\Ostravine.exe\" " + arguments, folder, errorPath, process)) return -1;
    DWORD code = static_cast<DWORD>(-1);
    if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0) {
        GetExitCodeProcess(process.hProcess, &code);
    } else {
        g_runFailure = "no end within a minute";
        TerminateProcess(process.hProcess, 99);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<long>(code);
}

// The program and the libraries beside it, linked (or copied) into a folder of their own, so
// that a test can give it settings of its own.
void PlaceProgramIn(const CTestFolder& target)
{
    const std::string from = ProgramFolder();
    auto place = [&](const std::string& name) {
        const std::string source = from + "\\" + name, copy = target / name;
        if (!CreateHardLinkA(copy.c_str(), source.c_str(), nullptr)) CopyFileA(source.c_str(), copy.c_str(), FALSE);
    };
    place("Ostravine.exe");
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((from + "\\*.dll").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do place(found.cFileName);
    while (FindNextFileA(search, &found));
    FindClose(search);
}

TEST(Program, StartsLoadsItsEngineAndExitsCleanly)
{
    EXPECT_EQ(RunHost("/exit"), 0) << g_runFailure;
}

TEST(Program, LibrariesResolveTheProgramsExports)
{
    EXPECT_EQ(RunHost("/probe HostImportProbe.dll"), 42) << g_runFailure;
    EXPECT_EQ(RunHost("/probe Missing.dll"), 91) << g_runFailure;
    EXPECT_EQ(RunHost("/probe ..\\x.dll"), 90) << "only a file beside the program" << g_runFailure;
}

// Settings that cannot be used are said in the log file beside the program and on standard
// error, each with what is used instead; the program still starts and changes no file.
TEST(Program, SaysWhatIsWrongWithItsSettings)
{
    CTestFolder folder;
    PlaceProgramIn(folder);
    const std::string settings =
        "<Settings><Hall DataDir=\"Settings.xml\\Data\"/><Server Port=\"70000\"/><Proxy Type=\"7\"/></Settings>";
    WriteTextFile(folder / "Settings.xml", settings);
    const std::string errorPath = folder / "stderr.txt";
    ASSERT_EQ(RunHost("/exit", folder.Path(), errorPath), 0) << g_runFailure;

    const std::string log = ReadTextFile(folder / "Ostravine.log");
    const std::string expected[] = {
        "warning: settings: " + (folder / "Settings.xml") +
            ": <Server Port=\"70000\">: not a port number (1 to 65535); 9100 is used\r\n",
        "warning: settings: " + (folder / "Settings.xml") +
            ": <Proxy Type=\"7\">: not a proxy kind (0 none, 1 HTTP CONNECT, 2 SOCKS5); 0 is used\r\n",
        "warning: host: the data folder " + (folder / "Settings.xml\\Data") + " cannot be created (system error 3); " +
            "the install folder " + folder.Path() + " is used instead\r\n",
    };
    const std::string errors = ReadTextFile(errorPath);
    for (const std::string& line : expected) {
        EXPECT_NE(log.find(line), std::string::npos) << line << "in the log:\n" << log;
        EXPECT_NE(errors.find(line), std::string::npos) << line << "on standard error:\n" << errors;
    }
    EXPECT_EQ(ReadTextFile(folder / "Settings.xml"), settings);

    DeleteFileA((folder / "Settings.xml").c_str());
    ASSERT_EQ(RunHost("/exit", folder.Path()), 0) << g_runFailure;
    EXPECT_NE(ReadTextFile(folder / "Ostravine.log")
                  .find("warning: settings: " + (folder / "Settings.xml") +
                        ": there is no such file; the built-in settings are used\r\n"),
              std::string::npos)
        << "a missing file is told apart from a malformed one";
}

}  // namespace
