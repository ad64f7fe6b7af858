// What the two side views (match and anti-cheat) share: creation as the child of a window of
// any module, deletion with their window, the player and the two base addresses.
//   CSideView
#pragma once

#include "host/GameObject.h"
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

    IGameObject* m_pPlayer = nullptr;
    CString m_strRewardUrl;
    CString m_strTaskUrl;

private:
    HWND m_parentHandle = nullptr;
    bool* m_deletedDuringCreation = nullptr;
};
