// The host program's application object: start-up, the engine, and the way out.
#include "host/OstravineApp.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "HostLog.h"
#include "HallRun.h"
#include "LoginRun.h"
#include "hall/Korvaline.h"
#include "common/Log.h"
#include "host/Crallowen.h"
#include "host/Profiles.h"
#include "host/Settings.h"
#include "platform/Gbk.h"

COstravineApp theApp;

namespace {

CString ProgramFolder()
{
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    CString full(path, static_cast<int>(length < MAX_PATH ? length : 0));
    int slash = full.ReverseFind('\\');
    return slash < 0 ? CString(".") : full.Left(slash);
}

// Loads a library from the program's folder and returns what its "ProbeHost" export answers:
// the way the tests show that a library resolves the program's exports. 90 and up: the
// library or the export is missing.
int RunProbe(const char* name)
{
    if (!name || platform::FindAnyAscii(name, static_cast<int>(std::strlen(name)), "\\/:") >= 0) return 90;
    CString path = ProgramFolder() + "\\" + name;
    HMODULE module = LoadLibraryA(path);
    if (!module) return 91;
    typedef int (*ProbeFunction)();
    auto probe = reinterpret_cast<ProbeFunction>(reinterpret_cast<void*>(GetProcAddress(module, "ProbeHost")));
    int result = probe ? probe() : 92;
    FreeLibrary(module);
    return result;
}

// The data folder of the settings exists afterwards, or the install folder stands in for it
// and the log says why.
void PrepareDataFolder()
{
    const CString folder = Settings.m_strDataDir;
    DWORD error = CreateDirectoryA(folder, nullptr) ? ERROR_SUCCESS : GetLastError();
    if (error == ERROR_SUCCESS || error == ERROR_ALREADY_EXISTS) {
        const DWORD attributes = GetFileAttributesA(folder);
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return;
        error = ERROR_DIRECTORY;
    }
    Settings.m_strDataDir = Settings.m_strInstallDir;
    CCommonLog::Format(LogLevel::Warning,
                       "host: the data folder %s cannot be created (system error %lu); "
                       "the install folder %s is used instead",
                       folder.GetString(), static_cast<unsigned long>(error), Settings.m_strDataDir.GetString());
}

}  // namespace

CKorvalineHelper::CKorvalineHelper()
    : CTempldateHelper<IKorvaline>(IID_IKorvaline, VER_IKorvaline, KORVALINE_MODULE, KORVALINE_CREATOR)
{
}

COstravineApp::COstravineApp() : m_pMainWnd(nullptr), m_hInstance(nullptr), m_cbSwitchAccount(0) {}

COstravineApp::~COstravineApp() = default;

int COstravineApp::Run(HINSTANCE instance, const char* commandLine)
{
    m_hInstance = instance;
    CString line = commandLine ? commandLine : "";

    Settings.m_strInstallDir = ProgramFolder();
    host::StartLog(Settings.InstallPath("Ostravine.log"));
    // What is wrong with the file is logged by the reading itself.
    Settings.LoadFile(Settings.InstallPath("Settings.xml"), DefaultSecretCodec());
    PrepareDataFolder();
    Profiles.SetBaseFolder(Settings.m_strInstallDir);

    int argc = __argc;
    char** argv = __argv;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "/probe") == 0) {
            const int result = RunProbe(argv[i + 1]);
            host::StopLog();
            return result;
        }
    }

    const char* reportPath = nullptr;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "/report") == 0) reportPath = argv[i + 1];

    int exitCode = 0;
    if (!m_EngineHelper.CreateInstance()) {
        CCommonLog::Format(LogLevel::Error, "host: the service engine did not load: %s", m_EngineHelper.m_szErrorText);
        exitCode = 3;
    } else if (line.Find("/exit") < 0 && GetFileAttributesA(Settings.InstallPath("Tessamond.dll")) != INVALID_FILE_ATTRIBUTES) {
        // The login, then the hall; the hall's switch-account choice leads back to the login.
        const bool hall = line.Find("/nohall") < 0 && GetFileAttributesA(Settings.InstallPath(KORVALINE_MODULE)) != INVALID_FILE_ATTRIBUTES;
        for (;;) {
            const INT_PTR result = host::RunLogin(reportPath);
            exitCode = result == IDOK ? 0 : (result == IDCANCEL ? 1 : 4);
            if (result != IDOK || !hall) break;
            if (host::RunHall(reportPath) != 0) {
                exitCode = 5;
                break;
            }
            if (!m_cbSwitchAccount) break;
            m_cbSwitchAccount = 0;
        }
    }

    CCrallowen::Shutdown();
    m_KorvalineHelper.CloseInstance();
    host::StopEngine();
    host::StopLog();
    return exitCode;
}
