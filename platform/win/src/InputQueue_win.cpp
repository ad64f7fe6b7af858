#include "platform/win/InputQueue.h"

#include <windows.h>

namespace {

// The ranges of the click messages: client-area buttons (WM_MOUSEMOVE, 0x200, comes before
// them and the wheels, 0x20A and 0x20E, between and after them: those are kept), and the
// non-client ones (WM_NCMOUSEMOVE, 0xA0, kept).
struct TRange {
    UINT first;
    UINT last;
};
constexpr TRange kClicks[] = {
    {WM_LBUTTONDOWN, WM_MBUTTONDBLCLK},
    {WM_XBUTTONDOWN, WM_XBUTTONDBLCLK},
    {WM_NCLBUTTONDOWN, WM_NCMBUTTONDBLCLK},
    {WM_NCXBUTTONDOWN, WM_NCXBUTTONDBLCLK},
};

}  // namespace

int DropQueuedClicks()
{
    int dropped = 0;
    MSG msg;
    // Looking at the queue first has the window system deliver what input it holds back.
    for (const TRange& range : kClicks)
        while (::PeekMessageA(&msg, nullptr, range.first, range.last, PM_REMOVE | PM_NOYIELD)) ++dropped;
    return dropped;
}
