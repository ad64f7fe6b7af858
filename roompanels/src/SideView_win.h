// What the two side views (match and anti-cheat) share: creation as the child of a window of
// any module, and deletion with their window.
//   CSideView
#pragma once

#include "SideDrawing_win.h"

class CSideView : public CSideWnd {
public:
    // Creates view's window as a visible child of parent with an empty rectangle and the id.
    // The view's window, or null; a view whose window was not made is deleted.
    static HWND Make(CSideView* view, HWND parent, UINT id);

protected:
    CSideView() = default;
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    // Views delete themselves when their window is gone.
    void PostNcDestroy() override;

private:
    HWND m_parentHandle = nullptr;
    bool* m_deletedDuringCreation = nullptr;
};
