/*
 * Tests the window layer against real windows: binding and teardown of window objects, modal and
 * modeless dialogs, the current resource module, GDI+ sessions and pixel bitmaps. Window tests
 * read a log written by overridden handlers, and dialog tests let a timer end the dialog from
 * inside its message loop. Loops that wait for a timer pump messages themselves and give up after
 * a set number of rounds.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/win/Dialog.h"
#include "platform/win/FrameWnd.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiPlusSession.h"
#include "platform/win/ResourceHandle.h"
#include "testsupport/MessagePump.h"

namespace {

// Logs its messages as text so that tests can check their order. PostNcDestroy does not delete the
// object, so it can live on the stack and be read after its window is gone.
class RecordingWnd : public CFrameWnd {
public:
    std::vector<std::string> log;
    int createResult = 0;
    bool* deletedFlag = nullptr;

    int OnCreate(LPCREATESTRUCTA cs) override
    {
        log.push_back("create");
        // A result of -1 from WM_CREATE makes the system destroy the window and creation fail.
        if (createResult != 0) return createResult;
        return CFrameWnd::OnCreate(cs);
    }
    void OnSize(UINT, int cx, int cy) override { log.push_back("size " + std::to_string(cx) + "x" + std::to_string(cy)); }
    void OnTimer(UINT_PTR id) override
    {
        log.push_back("timer " + std::to_string(id));
        KillTimer(id);
    }
    // During WM_DESTROY the window property must still lead to this object, since unbinding waits
    // for WM_NCDESTROY.
    void OnDestroy() override { log.push_back(FromHandlePermanent(m_hWnd) == this ? "destroy bound" : "destroy"); }
    void PostNcDestroy() override { log.push_back(m_hWnd == nullptr ? "after unbind" : "still bound"); }
};

TEST(WindowTest, BindsBeforeFirstMessageAndDispatchesTypedHandlers)
{
    RecordingWnd wnd;
    ASSERT_TRUE(wnd.Create(nullptr, "frame", WS_OVERLAPPEDWINDOW, CRect(10, 10, 210, 160)));
    EXPECT_EQ(CWnd::FromHandlePermanent(wnd.m_hWnd), &wnd);
    // WM_CREATE is sent inside the creation call, so it can be logged only if the hook bound the
    // object before that call returned.
    EXPECT_EQ(wnd.log.front(), "create");
    wnd.log.clear();
    wnd.MoveWindow(CRect(0, 0, 300, 200));
    CRect client;
    wnd.GetClientRect(&client);
    ASSERT_FALSE(wnd.log.empty());
    EXPECT_EQ(wnd.log.back(), "size " + std::to_string(client.Width()) + "x" + std::to_string(client.Height()));
    wnd.SetTimer(7, 1);
    // Allows at least 400 x 5 ms, two seconds, for a timer due after one, so a lost timer fails
    // the test instead of hanging it.
    for (int i = 0; i < 400 && wnd.log.back() != "timer 7"; ++i) {
        ::Sleep(5);
        PumpMessages();
    }
    EXPECT_EQ(wnd.log.back(), "timer 7");
    HWND hWnd = wnd.m_hWnd;
    wnd.DestroyWindow();
    EXPECT_FALSE(::IsWindow(hWnd));
    EXPECT_EQ(wnd.m_hWnd, nullptr);
    EXPECT_EQ(wnd.log[wnd.log.size() - 2], "destroy bound");
    EXPECT_EQ(wnd.log.back(), "after unbind");
}

TEST(WindowTest, FailedCreateLeavesObjectUnbound)
{
    RecordingWnd wnd;
    wnd.createResult = -1;
    EXPECT_FALSE(wnd.Create(nullptr, "frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 100)));
    // The failed window still got WM_NCDESTROY, where Dispatch unbinds the object.
    EXPECT_EQ(wnd.m_hWnd, nullptr);
}

TEST(WindowTest, DeletingTheObjectDestroysItsWindow)
{
    auto* wnd = new RecordingWnd;
    ASSERT_TRUE(wnd->Create(nullptr, "frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 100)));
    HWND hWnd = wnd->m_hWnd;
    // By the time ~CWnd destroys the window the derived part is gone, so the teardown messages do
    // not reach the recording handlers.
    delete wnd;
    EXPECT_FALSE(::IsWindow(hWnd));
}

// A window that deletes itself once destroyed, and closes itself from its own handler. Its
// memory is kept, filled with a pattern, so a write after the delete shows.
class SelfDeletingWnd : public CWnd {
public:
    static unsigned char* s_grave;
    static size_t s_size;
    // Runs after the destructors, so the pattern covers the whole object. The memory is not
    // released here; the test does that once it has scanned it.
    static void operator delete(void* p, size_t size)
    {
        std::memset(p, 0xDD, size);
        s_grave = static_cast<unsigned char*>(p);
        s_size = size;
    }
    void OnClose() override { DestroyWindow(); }
    void PostNcDestroy() override { delete this; }
};
unsigned char* SelfDeletingWnd::s_grave = nullptr;
size_t SelfDeletingWnd::s_size = 0;

// WM_CLOSE calls DestroyWindow, whose nested WM_NCDESTROY deletes the object while the Dispatch of
// WM_CLOSE is still on the stack. That outer call must then return without using the object.
TEST(WindowTest, ObjectDeletedByItsOwnHandlerIsNotTouchedAfterwards)
{
    auto* wnd = new SelfDeletingWnd;
    ASSERT_TRUE(wnd->CreateEx(0, nullptr, "self", WS_POPUP, CRect(0, 0, 50, 50), nullptr, 0));
    HWND hWnd = wnd->m_hWnd;
    ::SendMessageA(hWnd, WM_CLOSE, 0, 0);
    EXPECT_FALSE(::IsWindow(hWnd));
    ASSERT_NE(SelfDeletingWnd::s_grave, nullptr);
    size_t touched = 0;
    for (size_t i = 0; i < SelfDeletingWnd::s_size; ++i) touched += SelfDeletingWnd::s_grave[i] != 0xDD;
    EXPECT_EQ(touched, 0u);
    ::operator delete(SelfDeletingWnd::s_grave);
}

// Ends itself from its first timer tick in the way the flags choose: by WM_CLOSE, by DestroyWindow
// or, with neither set, by EndDialog with endWith.
class TestDialog : public CDialog {
public:
    explicit TestDialog(CWnd* parent = nullptr) : CDialog(100, parent) {}
    INT_PTR endWith = IDOK;
    bool ownerWasDisabled = false;
    bool closeInstead = false;
    bool destroyInstead = false;
    int inits = 0;

    BOOL OnInitDialog() override
    {
        ++inits;
        SetTimer(1, 1);
        return TRUE;
    }
    void OnTimer(UINT_PTR id) override
    {
        KillTimer(id);
        HWND owner = GetOwner();
        // Has to be sampled while the dialog is up, because DoModal enables the owner again before
        // it returns.
        ownerWasDisabled = owner && !::IsWindowEnabled(owner);
        if (closeInstead) {
            PostMessage(WM_CLOSE);
        } else if (destroyInstead) {
            DestroyWindow();
        } else {
            EndDialog(endWith);
        }
    }
};

TEST(DialogTest, ModalLoopReturnsTheEndValueAndFreesTheOwner)
{
    RecordingWnd owner;
    ASSERT_TRUE(owner.Create(nullptr, "owner", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 200)));
    owner.ShowWindow(SW_SHOW);
    TestDialog dialog(&owner);
    dialog.endWith = 42;
    EXPECT_EQ(dialog.DoModal(), 42);
    EXPECT_EQ(dialog.inits, 1);
    EXPECT_TRUE(dialog.ownerWasDisabled);
    EXPECT_TRUE(::IsWindowEnabled(owner.m_hWnd));
    EXPECT_EQ(dialog.m_hWnd, nullptr);
}

// The system's dialog procedure turns WM_CLOSE into an IDCANCEL command, which OnCommand passes to
// OnCancel.
TEST(DialogTest, CloseEndsAModalDialogWithCancel)
{
    TestDialog dialog;
    dialog.closeInstead = true;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST(DialogTest, DestroyingAModalDialogEndsItsLoop)
{
    // A loop that never ends would only stop at the watchdog's WM_QUIT.
    static bool watchdogFired;
    // The static keeps its value between runs in one process, so it is reset here. It is static
    // because a lambda used as a plain callback cannot capture locals.
    watchdogFired = false;
    const UINT_PTR watchdog = ::SetTimer(nullptr, 0, 3000, [](HWND, UINT, UINT_PTR, DWORD) {
        watchdogFired = true;
        ::PostQuitMessage(0);
    });
    TestDialog dialog;
    dialog.destroyInstead = true;
    EXPECT_EQ(dialog.DoModal(), IDABORT);
    ::KillTimer(nullptr, watchdog);
    // DoModal returns IDABORT after a WM_QUIT as well, so the result alone would not show that the
    // loop ended by itself.
    EXPECT_FALSE(watchdogFired);
    EXPECT_EQ(dialog.m_hWnd, nullptr);
    PumpMessages();  // a WM_QUIT the watchdog may have left
}

TEST(DialogTest, MissingTemplateGivesMinusOne)
{
    CDialog dialog(4242);
    // Creation fails before the loop starts, so the result keeps its initial -1.
    EXPECT_EQ(dialog.DoModal(), -1);
}

TEST(DialogTest, ModelessDialogLivesUntilItsObjectGoes)
{
    auto* dialog = new TestDialog;
    dialog->endWith = IDOK;
    // With no template id given, Create uses 100 from the constructor.
    ASSERT_TRUE(dialog->Create());
    HWND hWnd = dialog->m_hWnd;
    EXPECT_EQ(dialog->inits, 1);
    // The dialog's timer ends it: hidden, not destroyed.
    for (int i = 0; i < 400 && ::IsWindowVisible(hWnd); ++i) {
        ::Sleep(5);
        PumpMessages();
    }
    EXPECT_TRUE(::IsWindow(hWnd));
    EXPECT_FALSE(::IsWindowVisible(hWnd));
    // EndDialog on a modeless dialog leaves the window and its binding in place, so the destructor
    // has to destroy it.
    delete dialog;
    EXPECT_FALSE(::IsWindow(hWnd));
}

TEST(ResourceSwitchTest, GuardsNestAndRestore)
{
    HINSTANCE main = ::GetModuleHandleA(nullptr);
    HINSTANCE user32 = AfxFindModule("user32.dll");
    HINSTANCE gdi32 = AfxFindModule("gdi32.dll");
    ASSERT_NE(user32, nullptr);
    // While no module is set, the getter falls back to the program's own module.
    EXPECT_EQ(AfxGetResourceHandle(), main);
    {
        CResourceSwitch outer(user32);
        EXPECT_EQ(AfxGetResourceHandle(), user32);
        {
            CResourceSwitch inner(gdi32);
            EXPECT_EQ(AfxGetResourceHandle(), gdi32);
        }
        EXPECT_EQ(AfxGetResourceHandle(), user32);
        // Templates come from the current module: this one is not in user32.
        CDialog dialog(100);
        EXPECT_EQ(dialog.DoModal(), -1);
    }
    EXPECT_EQ(AfxGetResourceHandle(), main);
}

TEST(GdiPlusSessionTest, RunsWhileAnySessionLives)
{
    // Holds only if nothing else in the process has a session at this point, as the count is
    // shared.
    EXPECT_FALSE(CGdiPlusSession::IsRunning());
    {
        CGdiPlusSession first;
        EXPECT_TRUE(CGdiPlusSession::IsRunning());
        {
            CGdiPlusSession second;
            EXPECT_EQ(CGdiPlusSession::Count(), 2);
        }
        EXPECT_TRUE(CGdiPlusSession::IsRunning());
    }
    EXPECT_FALSE(CGdiPlusSession::IsRunning());
}

TEST(BitmapDCTest, PixelsAreTopDownBgra)
{
    CBitmapDC bitmap;
    ASSERT_TRUE(bitmap.Create(4, 3));
    // The refused size still frees the 4 x 3 bitmap, so the next Create starts from an empty
    // object.
    EXPECT_FALSE(bitmap.Create(0, 3));
    ASSERT_TRUE(bitmap.Create(4, 3));
    EXPECT_EQ(bitmap.PixelAt(3, 2), 0u);
    ::SetPixel(bitmap, 3, 0, RGB(0x11, 0x22, 0x33));
    // A COLORREF keeps red in its low byte, a DIB pixel keeps blue there: RGB(0x11, 0x22, 0x33) is
    // 0x332211 as a COLORREF but reads back as 0x112233. The mask leaves out the top byte, which
    // is no part of the colour.
    EXPECT_EQ(bitmap.PixelAt(3, 0) & 0xFFFFFF, 0x112233u);
}

}  // namespace
