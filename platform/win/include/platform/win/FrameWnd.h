// CFrameWnd: an overlapped top-level window (the hall's main window), created with a class of
// its own or the layer's frame class.
#pragma once

#include "platform/win/Wnd.h"

class CFrameWnd : public CWnd {
public:
    // Creates the frame; a null class name takes the frame class (CS_DBLCLKS, arrow cursor,
    // no background brush, so the client paints everything itself).
    BOOL Create(LPCSTR className, LPCSTR title, DWORD style = WS_OVERLAPPEDWINDOW, const RECT& rect = DefaultRect(),
                CWnd* parent = nullptr, DWORD exStyle = 0);
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    // The default rectangle: the system chooses place and size.
    static const RECT& DefaultRect();
};
