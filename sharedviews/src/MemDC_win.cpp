/*
 * Buffers drawing in a bitmap that the destructor copies to the target, which must therefore
 * outlive this object. For a printing target it borrows the handles and draws straight through.
 */
#include "sharedviews/MemDC.h"

CMemDC::CMemDC(CDC* target, const CRect& rect, BOOL copyFirst) : m_pDC(target), m_bMemDC(!target->IsPrinting())
{
    if (!m_bMemDC) {
        // A printer gets the drawing itself: its handles are borrowed, never deleted here.
        m_hDC = target->m_hDC;
        m_hAttribDC = target->m_hAttribDC;
        m_bPrinting = target->m_bPrinting;
        return;
    }
    CreateCompatibleDC(target);
    if (rect.IsRectNull()) {
        target->GetClipBox(&m_rect);
    } else {
        m_rect = rect;
    }
    m_bitmap.CreateCompatibleBitmap(target, m_rect.Width(), m_rect.Height());
    m_oldBitmap = SelectObject(m_bitmap.GetSafeHandle());
    // Lets callers keep the target's coordinates: with m_rect starting at (100, 50), that point
    // falls on bitmap pixel (0, 0).
    SetWindowOrg(m_rect.left, m_rect.top);
    if (copyFirst) {
        ::BitBlt(m_hDC, m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), target->m_hDC, m_rect.left,
                 m_rect.top, SRCCOPY);
    }
}

CMemDC::~CMemDC()
{
    if (m_bMemDC) {
        ::BitBlt(m_pDC->m_hDC, m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), m_hDC, m_rect.left,
                 m_rect.top, SRCCOPY);
        // A bitmap cannot be deleted while selected, so the old one goes back first.
        SelectObject(m_oldBitmap);
    } else {
        m_hDC = m_hAttribDC = nullptr;
    }
}
