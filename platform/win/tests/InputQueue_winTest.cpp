// DropQueuedClicks: the clicks waiting for a thread that was busy go; everything else stays, in
// its order.
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "platform/win/InputQueue.h"

namespace {

TEST(InputQueue, DropsTheQueuedClicksAndKeepsTheRest)
{
    HWND window = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, window);
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    const UINT clicks[] = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, WM_RBUTTONUP,
                           WM_MBUTTONDOWN, WM_XBUTTONUP, WM_NCLBUTTONDOWN, WM_NCLBUTTONUP, WM_NCRBUTTONDBLCLK,
                           WM_NCXBUTTONDOWN};
    const UINT kept[] = {WM_MOUSEMOVE, WM_MOUSEWHEEL, WM_NCMOUSEMOVE, WM_KEYDOWN, WM_CHAR, WM_APP + 1};
    // Clicks and the rest mixed, to the window and to the thread itself.
    for (size_t n = 0; n < sizeof clicks / sizeof clicks[0]; ++n) {
        ::PostMessageA(window, clicks[n], 0, 0);
        if (n < sizeof kept / sizeof kept[0]) ::PostMessageA(n % 2 ? window : nullptr, kept[n], n, 0);
    }
    ::PostThreadMessageA(::GetCurrentThreadId(), WM_LBUTTONDOWN, 0, 0);
    EXPECT_EQ(static_cast<int>(sizeof clicks / sizeof clicks[0]) + 1, DropQueuedClicks());
    std::vector<UINT> left;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        if (msg.message != WM_TIMER && msg.message != WM_PAINT) left.push_back(msg.message);
    EXPECT_EQ(std::vector<UINT>(std::begin(kept), std::end(kept)), left);
    EXPECT_EQ(0, DropQueuedClicks());
    ::DestroyWindow(window);
}

}  // namespace
