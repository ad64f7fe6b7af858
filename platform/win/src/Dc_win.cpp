/*
 * Wraps GDI device contexts and bitmaps in objects that hold one handle at a time; taking a second
 * fails with FALSE. A context remembers whether it created its handle, and DeleteDC, which the
 * destructor runs, frees it only in that case. Drawing goes to m_hDC, while GetWindowOrg reads
 * m_hAttribDC.
 */
#include "platform/win/Dc.h"

#include "platform/win/ResourceHandle.h"

CDC::~CDC() { DeleteDC(); }

BOOL CDC::Attach(HDC dc)
{
    if (m_hDC || !dc) return FALSE;
    m_hDC = m_hAttribDC = dc;
    m_bOwned = false;
    return TRUE;
}

HDC CDC::Detach()
{
    HDC dc = m_hDC;
    m_hDC = m_hAttribDC = nullptr;
    m_bOwned = false;
    return dc;
}

BOOL CDC::CreateCompatibleDC(CDC* dc)
{
    if (m_hDC) return FALSE;
    HDC made = ::CreateCompatibleDC(dc ? dc->m_hDC : nullptr);
    if (!made) return FALSE;
    m_hDC = m_hAttribDC = made;
    m_bOwned = true;
    return TRUE;
}

BOOL CDC::DeleteDC()
{
    if (!m_hDC) return FALSE;
    // A borrowed handle is let go without being deleted, and that counts as success.
    const BOOL done = m_bOwned ? ::DeleteDC(m_hDC) : TRUE;
    Detach();
    return done;
}

CPoint CDC::SetWindowOrg(int x, int y)
{
    POINT old{0, 0};
    ::SetWindowOrgEx(m_hDC, x, y, &old);
    // A separate attribute DC must get the same origin, or GetWindowOrg would report a stale one.
    if (m_hAttribDC && m_hAttribDC != m_hDC) ::SetWindowOrgEx(m_hAttribDC, x, y, nullptr);
    return CPoint(old);
}

CPoint CDC::GetWindowOrg() const
{
    POINT origin{0, 0};
    ::GetWindowOrgEx(m_hAttribDC, &origin);
    return CPoint(origin);
}

void CDC::FillSolidRect(const RECT& rect, COLORREF colour)
{
    // An opaque text call with no characters paints just the rectangle in the background colour,
    // so no brush is made.
    const COLORREF old = ::SetBkColor(m_hDC, colour);
    ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
    ::SetBkColor(m_hDC, old);
}

BOOL CBitmap::LoadBitmap(UINT id) { return LoadBitmap(AfxGetResourceHandle(), id); }

BOOL CBitmap::LoadBitmap(HINSTANCE module, UINT id)
{
    HBITMAP loaded = ::LoadBitmapA(module, MAKEINTRESOURCEA(id));
    return loaded ? Attach(loaded) : FALSE;
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int cx, int cy)
{
    HBITMAP made = ::CreateCompatibleBitmap(dc ? dc->m_hAttribDC : nullptr, cx, cy);
    return made ? Attach(made) : FALSE;
}

BOOL CBitmap::Attach(HBITMAP bitmap)
{
    if (m_hObject || !bitmap) return FALSE;
    m_hObject = bitmap;
    return TRUE;
}

HBITMAP CBitmap::Detach()
{
    HBITMAP bitmap = m_hObject;
    m_hObject = nullptr;
    return bitmap;
}

BOOL CBitmap::DeleteObject()
{
    if (!m_hObject) return FALSE;
    ::DeleteObject(m_hObject);
    m_hObject = nullptr;
    return TRUE;
}

int CBitmap::GetBitmap(BITMAP* info) const
{
    return m_hObject ? ::GetObjectA(m_hObject, sizeof(BITMAP), info) : 0;
}
