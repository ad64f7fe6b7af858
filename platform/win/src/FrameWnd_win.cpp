/*
 * Supplies frame windows with a default class and rectangle; CreateEx calls PreCreateWindow, which
 * fills in a null class name.
 */
#include "platform/win/FrameWnd.h"

namespace {
const char kFrameClass[] = "HallFrameWnd";
}

const RECT& CFrameWnd::DefaultRect()
{
    // CreateEx takes CW_USEDEFAULT in left as the sign for default placement and size.
    static const RECT rect{CW_USEDEFAULT, CW_USEDEFAULT, 0, 0};
    return rect;
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCTA& cs)
{
    if (!cs.lpszClass) {
        cs.lpszClass = RegisterClass(kFrameClass, CS_DBLCLKS, nullptr, ::LoadCursor(nullptr, IDC_ARROW), nullptr,
                                     cs.hInstance);
    }
    return CWnd::PreCreateWindow(cs);
}

BOOL CFrameWnd::Create(LPCSTR className, LPCSTR title, DWORD style, const RECT& rect, CWnd* parent, DWORD exStyle)
{
    return CreateEx(exStyle, className, title, style, rect, parent, 0);
}
