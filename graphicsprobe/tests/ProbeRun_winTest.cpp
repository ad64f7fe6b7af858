// Whole runs of Ferrolynde.exe, each from a folder of its own holding a copy of the program,
// the libraries it loads and its Ferrolynde.ini: with the system's OpenGL (Mesa), and with the
// fake OpenGL library of fakegl/ loaded beside it through a DLL override of this test's own
// Wine prefix, logging what it is asked or faulting like a failing driver. The report goes to
// a loopback server; the prefix's handler of web addresses is the browser double.
#include <windows.h>
#include <dbghelp.h>
#include <iphlpapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "HttpServerDouble.h"

namespace {

const char kBoxTitle[] = "Lindqvar";
const char kBoxText[] = "您的显卡驱动未正确安装，可能会导致部分游戏无法正常运行，请更新您电脑的驱动。";
const char kWebHost[] = "help.test:81";

std::wstring ProgramFolder()
{
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, n);
    return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

std::string FileText(const std::wstring& path)
{
    std::ifstream file(Narrow(path), std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}

bool FileExists(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The encoded first adapter address, found here the way the system gives it.
std::string ExpectedMac()
{
    ULONG size = 0;
    if (GetAdaptersInfo(nullptr, &size) != ERROR_BUFFER_OVERFLOW)
        return "";
    std::vector<BYTE> buffer(size);
    auto* list = reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data());
    if (GetAdaptersInfo(list, &size) != ERROR_SUCCESS)
        return "";
    char text[64];
    snprintf(text, sizeof text, "%02X%%2D%02X%%2D%02X%%2D%02X%%2D%02X%%2D%02X+", list->Address[0], list->Address[1],
             list->Address[2], list->Address[3], list->Address[4], list->Address[5]);
    return text;
}

// This test's own prefix: the browser double is the shell's handler of web addresses, and the
// probe takes an opengl32.dll that lies beside it before the system's (with none there, the
// system's is still found).
void PreparePrefix()
{
    static bool done = false;
    if (done)
        return;
    const std::wstring command = L"\"" + ProgramFolder() + L"probe_browser_double.exe\" \"%1\"";
    RegSetKeyValueW(HKEY_LOCAL_MACHINE, L"Software\\Classes\\http\\shell\\open\\command", nullptr, REG_SZ,
                    command.c_str(), static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
    const wchar_t order[] = L"native,builtin";
    RegSetKeyValueW(HKEY_CURRENT_USER, L"Software\\Wine\\AppDefaults\\Ferrolynde.exe\\DllOverrides", L"opengl32",
                    REG_SZ, order, sizeof order);
    // A box an earlier, failed run left open would be taken for this run's.
    while (HWND stale = FindWindowA("#32770", "Lindqvar")) {
        SendMessageTimeoutA(stale, WM_COMMAND, IDOK, 0, SMTO_ABORTIFHUNG, 5000, nullptr);
        Sleep(200);
        if (FindWindowA("#32770", "Lindqvar") == stale)
            break;
    }
    done = true;
}

struct ReportSeen {
    std::string path;
    std::string body;
    bool dumpThere = false;
};

class ProbeRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        PreparePrefix();
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_folder = ProgramFolder() + L"probe-run-" + std::wstring(info->name(), info->name() + strlen(info->name()))
                   + L"\\";
        CreateDirectoryW(m_folder.c_str(), nullptr);
        for (const wchar_t* file : {L"Ferrolynde.dmp", L"fakegl.log", L"browser.log", L"opengl32.dll"})
            DeleteFileW((m_folder + file).c_str());
        for (const wchar_t* file :
             {L"Ferrolynde.exe", L"Pellucinor.dll", L"libstdc++-6.dll", L"libgcc_s_seh-1.dll", L"libwinpthread-1.dll"})
            ASSERT_TRUE(CopyFileW((ProgramFolder() + file).c_str(), (m_folder + file).c_str(), FALSE))
                << Narrow(file);
        m_server = std::make_unique<CHttpServerDouble>([this](const CHttpServerDouble::Request& request) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_reports.push_back({request.path, request.body, FileExists(m_folder + L"Ferrolynde.dmp")});
            CHttpServerDouble::Reply reply;
            reply.status = m_replyStatus;
            reply.body = "{\"ok\":1}";
            return reply;
        });
        std::ofstream ini(Narrow(m_folder + L"Ferrolynde.ini"));
        ini << "[Service]\r\nApiHost=127.0.0.1:" << m_server->Port() << "\r\nWebHost=" << kWebHost << "\r\n";
    }

    void TearDown() override { m_server.reset(); }

    void UseFakeOpenGL() { ASSERT_TRUE(CopyFileW((ProgramFolder() + L"fakegl\\opengl32.dll").c_str(), (m_folder + L"opengl32.dll").c_str(), FALSE)); }

    // Starts the copy with the command-line tail; fault is the fake driver's failure ("" none).
    PROCESS_INFORMATION Start(const std::string& tail, const std::string& fault)
    {
        std::string environment;
        for (const char* entry = GetEnvironmentStringsA(); *entry; entry += strlen(entry) + 1) {
            if (_strnicmp(entry, "FAKEGL_", 7) != 0)
                environment.append(entry).push_back('\0');
        }
        environment.append("FAKEGL_LOG=" + Narrow(m_folder) + "fakegl.log").push_back('\0');
        environment.append("PROBE_BROWSER_LOG=" + Narrow(m_folder) + "browser.log").push_back('\0');
        if (!fault.empty())
            environment.append("FAKEGL_FAULT=" + fault).push_back('\0');
        environment.push_back('\0');
        std::string line = "\"" + Narrow(m_folder) + "Ferrolynde.exe\" " + tail;
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process = {};
        const std::string folder = Narrow(m_folder);
        EXPECT_TRUE(CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, &environment[0], folder.c_str(),
                                   &startup, &process));
        m_started = GetTickCount();
        return process;
    }

    // Waits for the process to end; its exit code, or STILL_ACTIVE after the limit.
    static DWORD Finish(PROCESS_INFORMATION& process, DWORD limitMs)
    {
        DWORD code = STILL_ACTIVE;
        if (WaitForSingleObject(process.hProcess, limitMs) == WAIT_OBJECT_0)
            GetExitCodeProcess(process.hProcess, &code);
        else
            TerminateProcess(process.hProcess, 1);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        return code;
    }

    std::vector<ReportSeen> Reports()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_reports;
    }

    std::vector<std::string> FakeLog() { return Lines(FileText(m_folder + L"fakegl.log")); }

    std::wstring m_folder;
    std::unique_ptr<CHttpServerDouble> m_server;
    std::mutex m_mutex;
    std::vector<ReportSeen> m_reports;
    DWORD m_started = 0;
    std::atomic<int> m_replyStatus{200};
};

HWND FindBox(DWORD limitMs)
{
    for (DWORD waited = 0; waited < limitMs; waited += 50) {
        HWND box = FindWindowA("#32770", kBoxTitle);
        if (box)
            return box;
        Sleep(50);
    }
    return nullptr;
}

std::string BoxText(HWND box)
{
    std::string found;
    EnumChildWindows(
        box,
        [](HWND child, LPARAM param) -> BOOL {
            char className[16] = {};
            char text[512] = {};
            GetClassNameA(child, className, sizeof className);
            GetWindowTextA(child, text, sizeof text);
            if (_stricmp(className, "Static") == 0 && text[0])
                *reinterpret_cast<std::string*>(param) = text;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

TEST_F(ProbeRun, MesaRendersFiveFramesAndEndsSilently)
{
    PROCESS_INFORMATION process = Start("12345", "");
    EXPECT_EQ(0u, Finish(process, 30000));
    EXPECT_FALSE(FileExists(m_folder + L"Ferrolynde.dmp"));
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(nullptr, FindWindowA("#32770", kBoxTitle));
    EXPECT_FALSE(FileExists(m_folder + L"browser.log"));
}

TEST_F(ProbeRun, FiveFramesOnAWindowOffTheScreen)
{
    UseFakeOpenGL();
    PROCESS_INFORMATION process = Start("12345", "");
    EXPECT_EQ(0u, Finish(process, 30000));
    EXPECT_GE(GetTickCount() - m_started, 400u) << "five frames 100 ms apart";

    std::vector<std::string> log = FakeLog();
    std::vector<std::string> calls;
    for (const std::string& line : log) {
        // What the system's GLU library does inside gluPerspective and gluLookAt is its own.
        if (line.rfind("glMultMatrix", 0) != 0 && line.rfind("glTranslate", 0) != 0)
            calls.push_back(line);
    }
    const std::vector<std::string> setUp = {
        "wglChoosePixelFormat size 40 version 1 flags 37 type 0 colour 32 depth 16",
        "wglDescribePixelFormat 3",
        "wglSetPixelFormat 3",
        "wglCreateContext",
        "wglMakeCurrent context",
    };
    ASSERT_GE(calls.size(), setUp.size() + 1);
    EXPECT_EQ(setUp, std::vector<std::string>(calls.begin(), calls.begin() + setUp.size()));
    const std::string& viewport = calls[setUp.size()];
    int width = 0, height = 0;
    ASSERT_EQ(2, sscanf(viewport.c_str(), "glViewport 0 0 %d %d", &width, &height)) << viewport;
    const std::vector<std::string> matrices = {"glMatrixMode 5889", "glLoadIdentity", "glMatrixMode 5888",
                                               "glLoadIdentity"};
    EXPECT_EQ(matrices, std::vector<std::string>(calls.begin() + setUp.size() + 1, calls.begin() + setUp.size() + 5));

    char window[128];
    snprintf(window, sizeof window, "wglSwapBuffers window %d %d -20 -20 tool 1 app 0", -width - 20, -height - 20);
    const std::vector<std::string> frame = {
        "glClearColor 1.00 0.00 0.00 1.00", "glClear 16384",        "glEnableClientState 32884",
        "glEnableClientState 32886",        "glEnableClientState 32888", "glEnable 3553",
        "glDisable 3553",                   "glDisableClientState 32886", "glDisableClientState 32888",
        "glDisableClientState 32884",       "glFlush",              window,
    };
    std::vector<std::string> expected(calls.begin(), calls.begin() + setUp.size() + 5);
    for (int i = 0; i < 5; ++i)
        expected.insert(expected.end(), frame.begin(), frame.end());
    expected.push_back("wglMakeCurrent none");
    expected.push_back("wglDeleteContext");
    EXPECT_EQ(expected, calls) << "set-up, exactly five frames, then the context is let go";

    EXPECT_FALSE(FileExists(m_folder + L"Ferrolynde.dmp"));
    EXPECT_TRUE(Reports().empty());
    EXPECT_FALSE(FileExists(m_folder + L"browser.log"));
}

// A driver that faults (after trying to put its own filter in place) ends the probe with a dump;
// the program, started again in report mode, reports, asks the player to update the driver and
// then opens the help page, in this order. Without a dump, or with a failed report, the rest
// still follows, and a failed report is not sent again.
TEST_F(ProbeRun, ACrashingDriverIsReported)
{
    const struct {
        const char* fault;
        const char* lastCall;
        bool dumpBlocked;
        int replyStatus;
    } cases[] = {
        {"draw", "glClear 16384", false, 200},
        {"pixelformat", "wglSetPixelFormat 3", false, 200},
        {"draw", "glClear 16384", true, 500},
    };
    const std::string mac = ExpectedMac();
    for (const auto& row : cases) {
        SCOPED_TRACE(std::string(row.fault) + (row.dumpBlocked ? ", no dump, report refused" : ""));
        m_reports.clear();
        m_replyStatus = row.replyStatus;
        for (const wchar_t* file : {L"Ferrolynde.dmp", L"fakegl.log", L"browser.log"})
            DeleteFileW((m_folder + file).c_str());
        RemoveDirectoryW((m_folder + L"Ferrolynde.dmp").c_str());
        // A folder of the dump's name: the file cannot be made.
        if (row.dumpBlocked) {
            ASSERT_TRUE(CreateDirectoryW((m_folder + L"Ferrolynde.dmp").c_str(), nullptr));
        }
        UseFakeOpenGL();
        PROCESS_INFORMATION process = Start("12 345", row.fault);
        // Wine's dump writer alone takes 15-20 s, and far longer while the machine is busy
        // with builds and other tests.
        const DWORD crashed = Finish(process, 240000);
        EXPECT_NE(0u, crashed);
        EXPECT_NE(STILL_ACTIVE, crashed);

        const std::vector<std::string> log = FakeLog();
        ASSERT_GE(log.size(), 2u);
        EXPECT_EQ(row.lastCall, log[log.size() - 2]);
        EXPECT_EQ("fault", log.back()) << "the probe's own filter ran, not the driver's";
        if (std::string(row.fault) == "draw") {
            EXPECT_NE(std::find(log.begin(), log.end(), "driver filter set, previous none"), log.end())
                << "the driver could not replace the probe's filter";
        }

        HWND box = FindBox(120000);
        ASSERT_NE(nullptr, box) << "the message box";
        std::vector<ReportSeen> reports = Reports();
        ASSERT_EQ(1u, reports.size()) << "the report went before the message";
        EXPECT_EQ("/act/client.action.php?act=opengl&mac=" + mac + "&uid=12+345", reports[0].path);
        char port[16];
        snprintf(port, sizeof port, "%u", m_server->Port());
        EXPECT_EQ("http://127.0.0.1:" + std::string(port) + reports[0].path, reports[0].body) << "the address is the body";
        EXPECT_EQ(!row.dumpBlocked, reports[0].dumpThere) << "the dump was written before the report";
        EXPECT_EQ(kBoxText, BoxText(box));
        EXPECT_FALSE(FileExists(m_folder + L"browser.log")) << "the help page waits for the message";

        DWORD reporter = 0;
        GetWindowThreadProcessId(box, &reporter);
        HANDLE reportProcess = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, reporter);
        ASSERT_NE(nullptr, reportProcess);
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(reportProcess, 15000)) << "the report process ends";
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(reportProcess, &code);
        EXPECT_EQ(0u, code);
        CloseHandle(reportProcess);

        std::string opened;
        for (int waited = 0; waited < 15000 && opened.empty(); waited += 100) {
            Sleep(100);
            opened = FileText(m_folder + L"browser.log");
        }
        EXPECT_EQ("\"http://" + std::string(kWebHost) + "/index/p145.htm\"\n", opened);

        EXPECT_EQ(1u, Reports().size()) << "a report is sent once";
        if (row.dumpBlocked) {
            RemoveDirectoryW((m_folder + L"Ferrolynde.dmp").c_str());
            continue;
        }
        // The dump holds the fault.
        const std::string dump = FileText(m_folder + L"Ferrolynde.dmp");
        ASSERT_GE(dump.size(), 32u);
        EXPECT_EQ(0, memcmp(dump.data(), "MDMP", 4));
        void* stream = nullptr;
        ULONG streamSize = 0;
        ASSERT_TRUE(MiniDumpReadDumpStream(const_cast<char*>(dump.data()), ExceptionStream, nullptr, &stream,
                                           &streamSize));
        EXPECT_EQ(DWORD(EXCEPTION_ACCESS_VIOLATION),
                  static_cast<MINIDUMP_EXCEPTION_STREAM*>(stream)->ExceptionRecord.ExceptionCode);
    }
}

}  // namespace
