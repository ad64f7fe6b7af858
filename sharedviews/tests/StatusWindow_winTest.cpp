// The status window: one at most, replaced, hidden and destroyed through its three functions.
#include <gtest/gtest.h>

#include <algorithm>

#include "BoxDriver_win.h"
#include "platform/win/ResourceHandle.h"
#include "sharedviews/StatusWindow.h"
#include "testsupport/MessagePump.h"

namespace {

// Visible dialog windows of this thread.
int CountDialogs()
{
    int count = 0;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND window, LPARAM param) -> BOOL {
            char name[32] = {};
            ::GetClassNameA(window, name, sizeof name);
            if (::IsWindowVisible(window) && std::string(name) == "#32770") ++*reinterpret_cast<int*>(param);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    return count;
}

class StatusWindowTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (m_last) DestroyStatusWnd(m_last);
        PumpMessages();
    }
    HWND Show(const char* text, int kind)
    {
        m_last = ShowMessageStatus(text, kind);
        PumpMessages();
        return m_last;
    }

    HWND m_last = nullptr;
};

TEST_F(StatusWindowTest, ASecondTextReplacesTheWindow)
{
    const HWND first = Show("正在准备游戏……", 0);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(::IsWindowVisible(first));
    const HWND second = Show("正在连接服务器……", 0);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(::IsWindow(first));
    EXPECT_EQ(CountDialogs(), 1);
}

TEST_F(StatusWindowTest, OnlyTheStatusWindowIsDestroyed)
{
    const HWND status = Show("状态", 0);
    HWND other = ::CreateWindowExA(0, "STATIC", "other", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    EXPECT_FALSE(DestroyStatusWnd(other));
    EXPECT_FALSE(DestroyStatusWnd(nullptr));
    EXPECT_TRUE(::IsWindow(other));
    EXPECT_TRUE(::IsWindow(status));
    ::DestroyWindow(other);

    EXPECT_TRUE(DestroyStatusWnd(status));
    EXPECT_FALSE(::IsWindow(status));
    // A handle of the old window now destroys nothing, and a new text makes a fresh window.
    EXPECT_FALSE(DestroyStatusWnd(status));
    const HWND fresh = Show("又一个状态", 0);
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(::IsWindowVisible(fresh));
}

TEST_F(StatusWindowTest, HidesAndGivesTheCallersResourceModuleBack)
{
    const HINSTANCE mine = ::GetModuleHandleA(nullptr);
    CResourceSwitch caller(mine);
    const HWND status = Show("隐藏", 0);
    EXPECT_EQ(AfxGetResourceHandle(), mine);
    EXPECT_TRUE(HideStatusWnd(status));
    EXPECT_FALSE(::IsWindowVisible(status));
    EXPECT_TRUE(::IsWindow(status));
}

// Pixels that differ between two captures of one size.
int CountDiffs(const CBitmapDC& a, const CBitmapDC& b)
{
    EXPECT_EQ(a.Width(), b.Width());
    EXPECT_EQ(a.Height(), b.Height());
    int diffs = 0;
    for (int y = 0; y < std::min(a.Height(), b.Height()); ++y)
        for (int x = 0; x < std::min(a.Width(), b.Width()); ++x) diffs += Rgb(a, x, y) != Rgb(b, x, y);
    return diffs;
}

TEST_F(StatusWindowTest, PaintsTextAndTheKindsIconAndPlaysItsPicture)
{
    CBitmapDC first, second, done;
    ASSERT_TRUE(CaptureClient(Show("第一段文字", 0), first));
    ASSERT_TRUE(CaptureClient(Show("第二段文字", 0), second));
    ASSERT_TRUE(CaptureClient(Show("第二段文字", 1), done));
    ASSERT_GT(first.Width(), 100);
    ASSERT_EQ(first.Width(), second.Width());
    // The text at (60, 20) differs; the icon cell does not.
    int textDiffs = 0;
    for (int y = 18; y < 36; ++y)
        for (int x = 60; x < first.Width(); ++x) textDiffs += Rgb(first, x, y) != Rgb(second, x, y);
    EXPECT_GT(textDiffs, 0);
    // Kind 0 draws the blue icon, kind 1 the green one (at 16 bits a pixel, colours are near).
    const unsigned blue = Rgb(second, 14, 26), green = Rgb(done, 14, 26);
    EXPECT_GT(blue & 0xFF, 0xC0u);
    EXPECT_GT((green >> 8) & 0xFF, 0x90u);
    EXPECT_LT(green & 0xFF, 0x80u);
    // Magenta around the icon is left out.
    EXPECT_NE(Rgb(second, 10, 10), 0xFF00FFu);

    // The picture control plays the GIF's frames: its look changes while the queue runs. (On a
    // loaded machine a frame's timer may come late: the change is waited for, not timed.)
    HWND picture = ::GetDlgItem(m_last, 1031);
    ASSERT_NE(picture, nullptr);
    CBitmapDC before, after;
    ASSERT_TRUE(CaptureClient(picture, before));
    int frameDiffs = 0;
    for (const DWORD start = ::GetTickCount(); frameDiffs == 0 && ::GetTickCount() - start < 10000;) {
        ::Sleep(20);
        PumpMessages();
        ASSERT_TRUE(CaptureClient(picture, after));
        frameDiffs = CountDiffs(before, after);
    }
    EXPECT_GT(frameDiffs, 0);
    // Its ground is the picture's background colour.
    EXPECT_EQ(Rgb(before, before.Width() - 2, 2), 0xA0B4DCu);
    CBitmapDC whole;
    ASSERT_TRUE(CaptureWindowTree(m_last, whole));
    SaveScreenshot(whole, "status-window.png");
}

}  // namespace
