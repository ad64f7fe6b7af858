/*
 * Hosts the hall module inside a gtest program and gives the tests handles on it: a captured log,
 * a message pump, automatic answers to dialogs, and lookup and clicking of controls. A global
 * environment first creates a per-process install folder and hooks the log sinks, and later undoes
 * the hooks. Each fixture then resets the shared settings and player before the hall's frame is
 * started through theApp. Log, dialog requests, install folder and theApp are process-wide state,
 * so tests run one after another. The frame must be destroyed before the module that owns its
 * window code is closed.
 */
#include "HallTestHost_win.h"

#include <ole2.h>

#include <algorithm>
#include <fstream>
#include <mutex>

#include "HallRoomTab_win.h"
#include "common/Log.h"
#include "host/OstravineApp.h"
#include "host/PlayerManager.h"
#include "host/Settings.h"
#include "netkernel/EventService.h"
#include "platform/Gbk.h"
#include "toolkit/HallConfig.h"
#include "ui/UIContainer.h"

// The hall's code compiled into this program answers to this module's resources.
HINSTANCE g_hKorvaline = ::GetModuleHandleA(nullptr);

namespace {

// Guards g_log; the sinks append and the HallLog functions read only while holding it.
std::mutex g_logLock;
std::vector<std::string> g_log;

void Record(const char* text)
{
    // A null text becomes an empty line, since building a std::string from null is undefined.
    std::lock_guard<std::mutex> hold(g_logLock);
    g_log.emplace_back(text ? text : "");
}

// Two adapters, because the two log sources declare the level with different types; both drop the
// context and level and keep the text alone.
void CommonSink(void*, LogLevel, const char* text) { Record(text); }
void KernelSink(void*, int, const char* text) { Record(text); }

// Gives the folder without a final backslash, so callers add their own: "C:\t\Ostravine.exe"
// becomes "C:\t".
std::string ProgramFolder()
{
    char path[MAX_PATH];
    const DWORD n = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string full(path, n);
    return full.substr(0, full.find_last_of('\\'));
}

// Filled in once by CEnvironment::SetUp and empty until then. It has no final separator either.
std::string g_root;

// UTF-8, as XML files are on disk.
const char kQuorradine[] = u8R"(<?xml version="1.0" encoding="utf-8"?>
<ServerTree>
  <Game Id="12" Name="四川麻将" Download="Mahjong" Detail="/game/12.htm" InstallKind="1" Folder="Mahjong12" Program="Mahjong12.exe">
    <Room Id="12001" Name="新手场" Address="127.0.0.1" Port="9201" Capacity="300" Online="42"/>
    <Room Id="12003" Name="高手场" Address="127.0.0.1" Port="9203" Capacity="300" Online="251"/>
  </Game>
  <Game Id="15" Name="斗地主乐翻天欢乐场" Detail="/game/15.htm" InstallKind="2" Program="Landlord.exe">
    <Room Id="15001" Name="欢乐场" Address="127.0.0.1" Port="9204" Capacity="500" Online="180"/>
  </Game>
  <Game Id="0" Name="比赛专区" Detail="/game/0.htm" InstallKind="1" Folder="Matches" Program="">
    <Room Id="150001" Name="每日赛" Address="127.0.0.1" Port="9205" Capacity="500" Online="12" MatchState="8"/>
  </Game>
  <Game Id="150" Name="斗地主比赛" InstallKind="1" Folder="Landlord150" Program="Landlord150.exe"/>
  <Match Kind="150" Index="1" Detail="/match/150001.htm"/>
  <List Id="999"><Item Game="12"/><Item Game="15"/></List>
</ServerTree>
)";

const char kSkin[] = R"(<?xml version="1.0" encoding="utf-8"?>
<Skin><DepositBox visible="1"/><Recharge visible="1"/><BasicLiving visible="1"/><Message visible="1"/><Websit visible="1"/></Skin>
)";

const char kAppConfig[] = R"(<?xml version="1.0" encoding="utf-8"?>
<configuration><Provider/><PlayerCenter/></configuration>
)";

// gtest runs SetUp once before the first test and TearDown once after the last, so what is set
// here holds for all suites.
class CEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        ::OleInitialize(nullptr);
        char temp[MAX_PATH];
        ::GetTempPathA(MAX_PATH, temp);
        // GetTempPathA's result already ends in a backslash, so the name is appended directly.
        // With process id 4312 the folder is hall_win_tests_4312.
        g_root = std::string(temp) + "hall_win_tests_" + std::to_string(::GetCurrentProcessId());
        ::CreateDirectoryA(g_root.c_str(), nullptr);
        ::CreateDirectoryA((g_root + "\\Data").c_str(), nullptr);
        // The folder has to exist by now: WriteInstallFile creates files but no folders.
        HallTest::WriteInstallFile("Quorradine.xml", kQuorradine);
        HallTest::WriteInstallFile("Skin.xml", kSkin);
        HallTest::WriteInstallFile("App.config", kAppConfig);
        // Skin.xml is read beside the program, which shards of this program running at once
        // share (each with a Wine prefix of its own, so process ids may repeat): written
        // under a name made unique there, then put in place in one step, so no shard reads it
        // half written.
        char written[MAX_PATH];
        // With 0 as its number argument the call also creates the file, which reserves the name. A
        // zero result means there is no file, and the copy is skipped.
        if (::GetTempFileNameA(ProgramFolder().c_str(), "skn", 0, written)) {
            // The stream is a temporary, so it is flushed and closed at the end of this statement,
            // before the file is moved.
            std::ofstream(written, std::ios::binary) << kSkin;
            ::MoveFileExA(written, (ProgramFolder() + "\\Skin.xml").c_str(), MOVEFILE_REPLACE_EXISTING);
        }
        theApp.m_hInstance = ::GetModuleHandleA(nullptr);
        CCommonLog::SetSink(&CommonSink, nullptr);
        CEventService::SetLogSink(&KernelSink, nullptr);
        // No first-run guide in these tests; the prefix's setting is given back afterwards.
        m_guide = ReadGuideRunFirst();
        WriteGuideRunFirst(0);
    }
    void TearDown() override
    {
        // Uses the value SetUp read, so it must not run without SetUp having stored it.
        WriteGuideRunFirst(m_guide);
        CEventService::SetLogSink(nullptr, nullptr);
        CCommonLog::SetSink(nullptr, nullptr);
        ::OleUninitialize();
    }

private:
    int m_guide = 1;
};

// Registered during static initialization, because gtest must know its environments before
// RUN_ALL_TESTS. gtest owns the object and deletes it.
const ::testing::Environment* const g_environment = ::testing::AddGlobalTestEnvironment(new CEnvironment);

// AnswerWindows' state (one at a time).
struct TAnswers {
    int boxesClosed = 0;
    // A width of 0 means that no sized window is being waited for.
    int width = 0, height = 0;
    POINT point{0, 0};
    // Choice of action for the sized window: destroy wins over command, and with neither set the
    // window is clicked at point.
    bool destroy = false;
    UINT command = 0;
    UINT boxCommand = 0;
} g_answers;

// Callback of EnumWindows, run on each timer tick. It returns TRUE on every path so that the
// enumeration goes on to the remaining windows.
BOOL CALLBACK Answer(HWND window, LPARAM)
{
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    // EnumWindows walks the top-level windows of the whole desktop, so other processes' windows
    // and hidden ones are passed over.
    if (process != ::GetCurrentProcessId() || !::IsWindowVisible(window)) return TRUE;
    char title[64] = {};
    ::GetWindowTextA(window, title, sizeof title);
    if (std::string(title) == "提示消息") {
        // Posted rather than sent: the box handles the message in its own modal loop after this
        // timer callback has returned.
        if (g_answers.boxCommand)
            ::PostMessageA(window, WM_COMMAND, g_answers.boxCommand, 0);
        else
            ::PostMessageA(window, WM_CLOSE, 0, 0);
        ++g_answers.boxesClosed;
        return TRUE;
    }
    RECT rect;
    ::GetWindowRect(window, &rect);
    // Compares the outer window size, frame included, not the client area.
    if (g_answers.width && rect.right - rect.left == g_answers.width && rect.bottom - rect.top == g_answers.height) {
        if (g_answers.destroy) {
            ::DestroyWindow(window);
        } else if (g_answers.command) {
            ::PostMessageA(window, WM_COMMAND, g_answers.command, 0);
        } else {
            // Mouse messages carry client coordinates, so point is used without adding the
            // window's position.
            const LPARAM at = MAKELPARAM(g_answers.point.x, g_answers.point.y);
            ::PostMessageA(window, WM_MOUSEMOVE, 0, at);
            ::PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
            ::PostMessageA(window, WM_LBUTTONUP, 0, at);
        }
        // Disarms the request, so a second window of the same size, even in this same enumeration,
        // is left alone.
        g_answers.width = g_answers.height = 0;
    }
    return TRUE;
}

}  // namespace

namespace HallLog {

void Clear()
{
    std::lock_guard<std::mutex> hold(g_logLock);
    g_log.clear();
}

// Returns a copy, so callers can walk the lines without the lock while other lines are being
// logged.
std::vector<std::string> Lines()
{
    std::lock_guard<std::mutex> hold(g_logLock);
    return g_log;
}

// The index refers to the log since the last Clear, so two results can be compared to check which
// line came first.
int Find(const std::string& text)
{
    const auto lines = Lines();
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find(text) != std::string::npos) return static_cast<int>(i);
    return -1;
}

// Counts lines, not occurrences: a line that holds text twice adds 1.
int Count(const std::string& text)
{
    int n = 0;
    for (const auto& line : Lines())
        if (line.find(text) != std::string::npos) ++n;
    return n;
}

bool Has(const std::string& text) { return Find(text) >= 0; }

}  // namespace HallLog

void Pump(DWORD ms)
{
    // The condition is never true, so the wait runs its full time.
    WaitFor([] { return false; }, ms);
}

bool WaitFor(const std::function<bool()>& done, DWORD ms)
{
    // A deadline in GetTickCount's 32-bit milliseconds, which wrap around after about 49.7 days;
    // the sum may wrap too.
    const DWORD end = ::GetTickCount() + ms;
    for (;;) {
        MSG msg;
        // WM_QUIT is taken out like any other message and does not end this loop.
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
            // Asked after each message, so the wait stops at the first one that fulfils the
            // condition and leaves the rest queued.
            if (done()) return true;
        }
        // Asked again with the queue empty, for conditions that change without a message, such as
        // a file that vanishes. The wait below lasts at most 10 ms for the same reason.
        if (done()) return true;
        // The signed difference survives the wrap: with end 0x00000010 and now 0xFFFFFFF0 it is
        // -32, so 32 ms remain. A plain comparison would give up at once.
        if (static_cast<LONG>(::GetTickCount() - end) >= 0) return done();
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

AnswerWindows::AnswerWindows()
{
    // Drops whatever an earlier object left armed, and sets the count of boxes to 0.
    g_answers = TAnswers();
    // A timer without a window: Windows chooses the id, which KillTimer needs later. Its callback
    // runs when this thread dispatches messages, so g_answers needs no lock.
    m_timer = ::SetTimer(nullptr, 0, 50, &AnswerWindows::OnTimer);
}

AnswerWindows::~AnswerWindows() { ::KillTimer(nullptr, m_timer); }

// Replaces a sized request that is still pending; only one is held at a time.
void AnswerWindows::ClickInWindowSized(int width, int height, POINT point)
{
    g_answers.width = width;
    g_answers.height = height;
    g_answers.point = point;
    // Cleared because a leftover destroy or command would take precedence over the click.
    g_answers.destroy = false;
    g_answers.command = 0;
}

// DestroyWindow works only on the thread that created the window, so the dialog must belong to the
// thread that owns this timer.
void AnswerWindows::DestroyWindowSized(int width, int height)
{
    g_answers.width = width;
    g_answers.height = height;
    g_answers.destroy = true;
    g_answers.command = 0;
}

// A command of 0 counts as none and would lead to a click at the stored point.
void AnswerWindows::CommandInWindowSized(int width, int height, UINT command)
{
    g_answers.width = width;
    g_answers.height = height;
    g_answers.destroy = false;
    g_answers.command = command;
}

// Stays in force for later boxes, unlike the sized requests, which are used up by one window.
void AnswerWindows::AnswerBoxesWith(UINT command) { g_answers.boxCommand = command; }

int AnswerWindows::BoxesClosed() const { return g_answers.boxesClosed; }

void CALLBACK AnswerWindows::OnTimer(HWND, UINT, UINT_PTR, DWORD) { ::EnumWindows(&Answer, 0); }

std::string HallTest::InstallDir() { return g_root; }

void HallTest::WriteInstallFile(const char* name, const std::string& text)
{
    // Binary mode keeps the bytes as given, without turning line feeds into CR LF. An existing
    // file of that name is replaced.
    std::ofstream(g_root + "\\" + name, std::ios::binary) << text;
}

void HallTest::SetUp()
{
    HallLog::Clear();
    // Reset comes before the assignments, so a setting changed by an earlier test does not carry
    // over.
    Settings.Reset();
    Settings.m_strInstallDir = g_root.c_str();
    Settings.m_strDataDir = (g_root + "\\Data").c_str();
    Settings.m_strTitle = "Lindqvar 游戏大厅";
    Settings.m_strWebSite = "http://127.0.0.1:9";
    Settings.m_strServerHost = "127.0.0.1";
    Settings.m_wServerPort = 1;  // nothing listens: the link's connect fails at once
    Settings.m_strRechargeUrl = "http://127.0.0.1:9/pay.htm";
    Settings.m_strVipUrl = "http://127.0.0.1:9/vip.htm";
    Settings.m_strIconUrl = "http://127.0.0.1:9/icon.htm";
    Settings.m_strDepositBoxUrl = "http://127.0.0.1:9/box.htm";
    // The player outlives a single test: it is created when there is none yet, and afterwards the
    // same one gets its values set anew.
    IGameObject* player = PlayerManager.GetFirst();
    if (!player) player = PlayerManager.CreateObject(10001);
    player->SetValue(4, 12345);
    player->SetValue(16, 678);
    player->SetValue(80, 0);
    player->SetValue(254, 0x56853e54);
    player->SetValue(255, 0xf65d9d1d);
    // This value carries the address that ReallocText returns, cast to an integer; the others set
    // here are plain numbers.
    player->SetValue(32, reinterpret_cast<DWORD_PTR>(CPlayerManager::ReallocText(nullptr, "13800000000")));
    theApp.m_cbSwitchAccount = 0;
}

void HallTest::TearDown()
{
    // The hall's frame goes first, while the engine helper's instance is still there.
    StopHall();
    theApp.m_EngineHelper.CloseInstance();
}

int HallTest::StartHall()
{
    // An instance that is already loaded is kept. -1 tells a failed load apart from CreateFrame's
    // own result.
    if (!theApp.m_KorvalineHelper.GetInterface() && !theApp.m_KorvalineHelper.CreateInstance()) return -1;
    const int made = theApp.m_KorvalineHelper->CreateFrame();
    // Lets messages posted during creation be handled before the test looks at the frame.
    Pump(300);
    return made;
}

void HallTest::StopHall()
{
    if (CWnd* frame = theApp.m_pMainWnd) {
        // A test may have closed the frame already, so the handle is checked before it is
        // destroyed.
        if (frame->m_hWnd && ::IsWindow(frame->m_hWnd)) ::DestroyWindow(frame->m_hWnd);
        theApp.m_pMainWnd = nullptr;
    }
    // The frame's end posts WM_QUIT for the host's loop; the tests' loop takes it away.
    MSG msg;
    // The filter takes WM_QUIT alone and leaves other messages queued. One left behind could end
    // the next modal loop before it has done its work.
    while (::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    // Comes last: the window's code lives in the module, so the window must be gone before the
    // module is.
    theApp.m_KorvalineHelper.CloseInstance();
}

// An unchecked cast: theApp's main window must be the hall's frame or null.
CMainFrame* HallTest::Frame() const { return static_cast<CMainFrame*>(theApp.m_pMainWnd); }

HWND HallTest::FrameWindow() const { return theApp.m_pMainWnd ? theApp.m_pMainWnd->m_hWnd : nullptr; }

IKorvaline* HallTest::Hall() const { return theApp.m_KorvalineHelper.GetInterface(); }

namespace {

// Depth first, a control before its children, so the first match in tree order wins when a name
// occurs twice.
CControlUI* FindIn(CControlUI* control, const char* name)
{
    if (!control) return nullptr;
    if (control->GetName() == name) return control;
    // Null for a control that is no container, in which case the loop below does not run.
    auto* box = static_cast<IContainerUI*>(control->GetInterface("Container"));
    for (int i = 0; box && i < box->GetCount(); ++i)
        if (CControlUI* found = FindIn(box->GetItemAt(i), name)) return found;
    return nullptr;
}

}  // namespace

CControlUI* HallTest::FindControl(const char* name) const
{
    return Frame() ? FindIn(Frame()->m_pRoot, name) : nullptr;
}

void HallTest::ClickControl(const char* name)
{
    CControlUI* control = FindControl(name);
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_NE(nullptr, control) << name;
    const RECT r = control->GetPos();
    // The middle of the control: left 100 and right 140 give x = 120. The messages are sent, not
    // posted, so the click has been handled on return.
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    ::SendMessageA(FrameWindow(), WM_MOUSEMOVE, 0, at);
    ::SendMessageA(FrameWindow(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::SendMessageA(FrameWindow(), WM_LBUTTONUP, 0, at);
}

void SharedHallTest::SetUp()
{
    HallTest::SetUp();
    // True for the first test of the suite, and again after a test that ended the frame itself.
    if (!FrameWindow()) {
        ASSERT_EQ(1, StartHall());
    }
    ResetFrame();
    // Cleared a second time, so the lines logged by the start and the reset do not show up in the
    // test.
    HallLog::Clear();
}

// Leaves out HallTest::TearDown on purpose, as that would destroy the shared frame.
void SharedHallTest::TearDown() { ResetFrame(); }

// Static, so there is no fixture object to call StopHall on; it takes the same steps in the same
// order.
void SharedHallTest::TearDownTestSuite()
{
    if (CWnd* frame = theApp.m_pMainWnd)
        if (frame->m_hWnd && ::IsWindow(frame->m_hWnd)) ::DestroyWindow(frame->m_hWnd);
    theApp.m_pMainWnd = nullptr;
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    theApp.m_KorvalineHelper.CloseInstance();
}

void SharedHallTest::ResetFrame()
{
    CMainFrame* frame = Frame();
    // Nothing to reset when a test destroyed the frame; the next SetUp makes a new one.
    if (!frame) return;
    using SetCanClose = void (*)(BOOL);
    // GetModuleHandleA does not load the module, so the step is skipped when no test has brought
    // it in.
    if (HMODULE rooms = ::GetModuleHandleA("Ploverstane.dll"))
        if (auto set = reinterpret_cast<SetCanClose>(reinterpret_cast<void*>(::GetProcAddress(rooms, "PloverstaneSetCanClose"))))
            set(TRUE);
    if (frame->m_pOpenRoom) Hall()->CloseRoom(frame->m_pOpenRoom);
    while (frame->m_pTabStrip->GetTabCount() > 1) frame->m_pTabStrip->RemoveTab(frame->m_pTabStrip->GetTabCount() - 1, FALSE);
    // The loop above removes from the end (with three tabs, 2 and then 1), so the first tab keeps
    // index 0.
    frame->m_pTabStrip->SelectTab(0, TRUE, FALSE);
    Hall()->SetAutoSitDown(FALSE);
    if (::IsZoomed(FrameWindow()) || ::IsIconic(FrameWindow())) ::ShowWindow(FrameWindow(), SW_RESTORE);
    Pump(50);
}

std::vector<std::string> FilesIn(const std::string& folder)
{
    // The second byte of a GBK character can be 0x5C, the backslash, so the last byte alone does
    // not tell whether a separator is there.
    const bool separated = platform::EndsWithPathSeparator(folder.data(), static_cast<int>(folder.size()));
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = ::FindFirstFileA((folder + (separated ? "*" : "\\*")).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        // Also drops the "." and ".." entries, which are directories.
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
    } while (::FindNextFileA(search, &found));
    ::FindClose(search);
    // The order of a directory search depends on the file system; sorting lets tests compare whole
    // lists.
    std::sort(names.begin(), names.end());
    return names;
}

// The file is only renamed, to name.hidden, so a module that is already loaded stays loaded.
HiddenModule::HiddenModule(const char* name) : m_path(ProgramFolder() + "\\" + name)
{
    ::MoveFileA(m_path.c_str(), (m_path + ".hidden").c_str());
}

HiddenModule::~HiddenModule() { ::MoveFileA((m_path + ".hidden").c_str(), m_path.c_str()); }

// Looks the export up by name without taking a reference, so the module has to stay loaded until
// the destructor has run.
DownloadBounds::DownloadBounds(DWORD checkMs, DWORD silenceMs)
    : m_set(reinterpret_cast<void (*)(DWORD, DWORD)>(
          reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleA("Ebbrathine.dll"), "EbbrathineSetBounds"))))
{
    // ADD_FAILURE is used because the ASSERT macros return from the function, which a constructor
    // does not allow.
    if (m_set) m_set(checkMs, silenceMs);
    else ADD_FAILURE() << "the download service is not loaded";
}

DownloadBounds::~DownloadBounds()
{
    if (m_set) m_set(0, 0);
}
