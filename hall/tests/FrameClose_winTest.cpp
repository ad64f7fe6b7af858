// Closing the hall: the exit dialog's answers, a room that refuses, the window state, and the
// order of the teardown (windows before the modules that run them).
#include "FrameMessages.h"
#include "HallRoomTab_win.h"
#include "HallTestHost_win.h"
#include "host/OstravineApp.h"
#include "host/Settings.h"
#include "toolkit/HallConfig.h"
#include "toolkit/ShadowDlg.h"

namespace {

// Points of the exit dialog (428 x 270, without the exit page file).
const POINT kLeave{117, 230};
const POINT kChange{311, 230};
const POINT kCloseSpot{411, 14};

class FrameClose : public HallTest {
protected:
    IRoomView* OpenRoom(DWORD id)
    {
        IRoomView* view = nullptr;
        if (!Hall()->CreateRoom(&view, id) || !view) return nullptr;
        view->Connect("127.0.0.1", 9201);
        Pump(100);
        return view;
    }
    int WindowStateMaximised() { return ReadWindowMaximised(CHallConfig(InstallDir().c_str(), (InstallDir() + "\\Data").c_str(), ".")) ? 1 : 0; }
};

// Only leave (1) and switch account (7) leave; stay (2), the dialog's own cancel and a dialog
// that ends without an answer keep the hall open.
TEST_F(FrameClose, ExitDialogAnswers)
{
    const struct {
        const char* name;
        POINT click;
        bool destroy;      // the dialog's window is destroyed instead of answered
        bool cancel;       // the dialog's own cancel (Escape)
        bool leaves;
        BYTE switchAccount;
    } rows[] = {
        {"leave", kLeave, false, false, true, 0},
        {"change", kChange, false, false, true, 1},
        {"close spot", kCloseSpot, false, false, false, 0},
        {"cancel", {0, 0}, false, true, false, 0},
        {"no answer", {0, 0}, true, false, false, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        theApp.m_cbSwitchAccount = 0;
        if (!FrameWindow()) {
            ASSERT_EQ(1, StartHall());
        }
        HallLog::Clear();
        AnswerWindows answers;
        if (row.destroy)
            answers.DestroyWindowSized(428, 270);
        else if (row.cancel)
            answers.CommandInWindowSized(428, 270, IDCANCEL);
        else
            answers.ClickInWindowSized(428, 270, row.click);
        HWND window = FrameWindow();
        ::SendMessageA(window, WM_COMMAND, ID_FRAME_CLOSE, 0);  // posts WM_CLOSE
        Pump(1500);
        EXPECT_EQ(!row.leaves, ::IsWindow(window) != FALSE);
        EXPECT_EQ(row.switchAccount, theApp.m_cbSwitchAccount);
        EXPECT_EQ(row.leaves, HallLog::Has("Quorradine: OnUserLeave 10001 999"));
        if (row.destroy) {
            EXPECT_TRUE(HallLog::Has("hall: the exit dialog ended with 3"));
        }
        if (row.leaves) StopHall();
    }
}

// A room that may not close keeps the hall open without a dialog.
TEST_F(FrameClose, ARoomThatRefusesKeepsTheHall)
{
    ASSERT_EQ(1, StartHall());
    ASSERT_NE(nullptr, OpenRoom(12001));
    using Set = void (*)(BOOL);
    auto set = reinterpret_cast<Set>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleA("Ploverstane.dll"), "PloverstaneSetCanClose")));
    set(FALSE);
    AnswerWindows answers;
    answers.ClickInWindowSized(428, 270, kLeave);
    ::SendMessageA(FrameWindow(), WM_CLOSE, 0, 0);
    Pump(500);
    EXPECT_TRUE(::IsWindow(FrameWindow()));
    EXPECT_TRUE(HallLog::Has("Ploverstane: CanClose 12001 0"));
    set(TRUE);
}

// Switching account: the room and the tabs are closed, the window state saved and the flag set
// before the frame goes; the room's window is destroyed before the modules are unloaded, and
// none is left open when the room-view module goes.
TEST_F(FrameClose, SwitchAccountClosesInOrder)
{
    ASSERT_EQ(1, StartHall());
    Hall()->ShowGameDetail(12000);
    ASSERT_NE(nullptr, OpenRoom(12001));
    ::ShowWindow(FrameWindow(), SW_SHOWMAXIMIZED);
    Pump(100);
    // The shadow is a window of its own (no parent): the teardown ends it with the tip.
    ASSERT_TRUE(WaitFor([&] { return Frame()->m_pShadowFrame && ::IsWindowVisible(Frame()->m_pShadowFrame->m_hWnd); }, 5000));
    const HWND shadow = Frame()->m_pShadowFrame->m_hWnd;
    const HWND tip = Frame()->Allowance().TipWindow();
    HallLog::Clear();
    AnswerWindows answers;
    answers.ClickInWindowSized(428, 270, kChange);
    ::SendMessageA(FrameWindow(), WM_CLOSE, 0, 0);
    Pump(1000);
    EXPECT_EQ(1, theApp.m_cbSwitchAccount);
    EXPECT_EQ(nullptr, theApp.m_pMainWnd);
    EXPECT_EQ(1, WindowStateMaximised());
    const int roomClosed = HallLog::Find("Ploverstane: window of 12001 destroyed");
    const int leave = HallLog::Find("Quorradine: OnUserLeave 10001 999");
    const int userUnloaded = HallLog::Find("Halvedorn: unloaded");
    const int treeUnloaded = HallLog::Find("Quorradine: unloaded");
    const int roomsUnloaded = HallLog::Find("Ploverstane: unloaded");
    const int downloadUnloaded = HallLog::Find("Ebbrathine: unloaded");
    ASSERT_GE(roomClosed, 0);
    EXPECT_LT(roomClosed, leave);
    EXPECT_LT(leave, userUnloaded);
    EXPECT_LT(userUnloaded, treeUnloaded);
    EXPECT_LT(treeUnloaded, roomsUnloaded);
    EXPECT_LT(roomsUnloaded, downloadUnloaded);
    EXPECT_FALSE(HallLog::Has("still open at unload"));
    EXPECT_FALSE(::IsWindow(shadow));
    EXPECT_FALSE(::IsWindow(tip));
    StopHall();

    // The next frame starts maximised; leaving it restored saves that.
    ASSERT_EQ(1, StartHall());
    EXPECT_TRUE(::IsZoomed(FrameWindow()));
    ::ShowWindow(FrameWindow(), SW_RESTORE);
    Pump(100);
    answers.ClickInWindowSized(428, 270, kLeave);
    ::SendMessageA(FrameWindow(), WM_CLOSE, 0, 0);
    Pump(500);
    EXPECT_EQ(0, WindowStateMaximised());
}

// The host ends its loop with the frame still standing (a quit from elsewhere): the frame is
// destroyed with a room open, and its window goes before the room-view module.
TEST_F(FrameClose, DestroyedWithARoomOpen)
{
    ASSERT_EQ(1, StartHall());
    ASSERT_NE(nullptr, OpenRoom(15001));
    HallLog::Clear();
    StopHall();
    const int roomClosed = HallLog::Find("Ploverstane: window of 15001 destroyed");
    ASSERT_GE(roomClosed, 0);
    EXPECT_LT(roomClosed, HallLog::Find("Ploverstane: unloaded"));
    EXPECT_FALSE(HallLog::Has("still open at unload"));
}

}  // namespace
