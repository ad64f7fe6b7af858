// What the hall's Windows tests share. The test program is itself named Ostravine.exe and
// carries the host's application object, settings and player manager, so Korvaline.dll and the
// module stand-ins beside it import them from it as they do from the host.
//   HallTestEnvironment, HallLog, Pump, WaitFor, AnswerWindows, HallTest
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MainFrame_win.h"

// Every line the process logs (the hall, the kernel, the module stand-ins), in order.
namespace HallLog {
void Clear();
std::vector<std::string> Lines();
// Index of the first line that holds text, -1 when none does.
int Find(const std::string& text);
int Count(const std::string& text);
bool Has(const std::string& text);
}  // namespace HallLog

// Runs the thread's messages for ms milliseconds.
void Pump(DWORD ms);
// Runs the thread's messages until done() or ms milliseconds; done()'s last answer.
bool WaitFor(const std::function<bool()>& done, DWORD ms);

// While it lives, a timer of the thread looks every 50 ms for windows of this process and
// answers them: the message box ("提示消息") gets WM_CLOSE; a window of the given size gets
// a left click at the given client point (the exit dialog's buttons). Modal loops pump timers.
class AnswerWindows {
public:
    AnswerWindows();
    ~AnswerWindows();
    // Clicks point of the next window of size width x height (once).
    void ClickInWindowSized(int width, int height, POINT point);
    // Destroys the next window of that size instead (a dialog that ends without its answer).
    void DestroyWindowSized(int width, int height);
    // Sends the next window of that size a command (IDCANCEL: its own cancel).
    void CommandInWindowSized(int width, int height, UINT command);
    // Message boxes get this command (IDYES, IDNO) instead of WM_CLOSE; 0 goes back to WM_CLOSE.
    void AnswerBoxesWith(UINT command);
    int BoxesClosed() const;

private:
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD);
    UINT_PTR m_timer = 0;
};

// A test with the install and data folders of the fixture, the logged-in player 10001 and the
// log captured. Frame() is the hall frame of the loaded Korvaline.dll after StartHall.
class HallTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads Korvaline.dll through the host's record and creates its frame; the frame's result.
    int StartHall();
    // Destroys the frame (as the host does at the end of its message loop) and unloads the hall.
    void StopHall();
    CMainFrame* Frame() const;
    HWND FrameWindow() const;
    // The control of the frame's tree with that name, or null.
    CControlUI* FindControl(const char* name) const;
    // Clicks a control of the frame through the window's mouse messages.
    void ClickControl(const char* name);
    // The hall's interface from the host's record.
    IKorvaline* Hall() const;

public:
    // The install folder of the fixture (Quorradine.xml, App.config, Skin.xml).
    static std::string InstallDir();
    static void WriteInstallFile(const char* name, const std::string& text);
};

// A suite whose tests share one frame (a frame's start and end cost seconds under the test
// display): made by the first test, ended after the last. Each test leaves the frame as it found
// it (no room, the home tab alone, the home pane shown).
class SharedHallTest : public HallTest {
protected:
    void SetUp() override;
    void TearDown() override;
    static void TearDownTestSuite();
    // Back to the frame as it was made: the room closed, the tabs but the first removed.
    void ResetFrame();
};

// The names of the files in a folder (with or without its final separator), sorted; none when
// there is no such folder.
std::vector<std::string> FilesIn(const std::string& folder);

// Renames a file of the program's folder for the scope (a module that is missing).
class HiddenModule {
public:
    explicit HiddenModule(const char* name);
    ~HiddenModule();

private:
    std::string m_path;
};

// The download service's bounds for the scope, in ms: its update check's time-out and its
// download's silence bound (the stand-in's test export; it must be loaded). Its defaults of 10 s
// come back after.
class DownloadBounds {
public:
    DownloadBounds(DWORD checkMs, DWORD silenceMs);
    ~DownloadBounds();
    DownloadBounds(const DownloadBounds&) = delete;
    DownloadBounds& operator=(const DownloadBounds&) = delete;

private:
    void (*m_set)(DWORD, DWORD);
};
