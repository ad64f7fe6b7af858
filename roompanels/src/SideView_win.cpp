#include "SideView_win.h"

HWND CSideView::Make(CSideView* view, HWND parent, UINT id)
{
    bool deleted = false;
    view->m_parentHandle = parent;
    view->m_deletedDuringCreation = &deleted;
    const BOOL made = view->CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), nullptr, id);
    // A window that failed in WM_CREATE was destroyed, and its object deleted with it.
    if (deleted) return nullptr;
    view->m_deletedDuringCreation = nullptr;
    if (made) return view->m_hWnd;
    delete view;
    return nullptr;
}

BOOL CSideView::PreCreateWindow(CREATESTRUCTA& cs)
{
    cs.hwndParent = m_parentHandle;
    return CWnd::PreCreateWindow(cs);
}

void CSideView::PostNcDestroy()
{
    if (m_deletedDuringCreation) *m_deletedDuringCreation = true;
    delete this;
}
