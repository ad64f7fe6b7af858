/*
 * Holds a bitmap resource and copies it to a DC, whole or in part with one colour left out.
 * SetLoadInfo replaces the held bitmap and records its size, which BitBlt then uses. The keyed
 * copy is done by the free function, which also serves bitmaps owned elsewhere.
 */
#include "zephyrlocket/SkinImage.h"

BOOL AlphaDrawImage(HDC dc, HBITMAP bitmap, int x, int y, int cx, int cy, int sx, int sy, COLORREF transparent)
{
    if (!dc || !bitmap || cx <= 0 || cy <= 0) return FALSE;
    HDC source = ::CreateCompatibleDC(dc);
    if (!source) return FALSE;
    const HGDIOBJ old = ::SelectObject(source, bitmap);
    // Both sides get the same cx and cy, so nothing is scaled.
    const BOOL done = ::TransparentBlt(dc, x, y, cx, cy, source, sx, sy, cx, cy, transparent);
    ::SelectObject(source, old);
    ::DeleteDC(source);
    return done;
}

BOOL CSkinImage::SetLoadInfo(UINT bitmapId, HINSTANCE module, BOOL)
{
    Destroy();
    m_id = bitmapId;
    m_module = module;
    // LR_CREATEDIBSECTION keeps the resource's own colours instead of mapping them to the
    // display's, so the key colour still matches exactly.
    m_bitmap = static_cast<HBITMAP>(::LoadImageA(module, MAKEINTRESOURCEA(bitmapId), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!m_bitmap) return FALSE;
    BITMAP info{};
    ::GetObjectA(m_bitmap, sizeof info, &info);
    m_size = SIZE{info.bmWidth, info.bmHeight};
    return TRUE;
}

void CSkinImage::Destroy()
{
    if (m_bitmap) ::DeleteObject(m_bitmap);
    m_bitmap = nullptr;
    m_size = SIZE{0, 0};
}

BOOL CSkinImage::BitBlt(HDC dc, int x, int y) const
{
    if (!m_bitmap || !dc) return FALSE;
    HDC source = ::CreateCompatibleDC(dc);
    if (!source) return FALSE;
    const HGDIOBJ old = ::SelectObject(source, m_bitmap);
    const BOOL done = ::BitBlt(dc, x, y, m_size.cx, m_size.cy, source, 0, 0, SRCCOPY);
    ::SelectObject(source, old);
    ::DeleteDC(source);
    return done;
}

BOOL CSkinImage::AlphaDrawImage(CDC* dc, int x, int y, int cx, int cy, int sx, int sy, COLORREF transparent) const
{
    // The :: reaches the free function, whose name the member hides. An empty image is refused
    // there, through its null bitmap.
    return dc ? ::AlphaDrawImage(dc->GetSafeHdc(), m_bitmap, x, y, cx, cy, sx, sy, transparent) : FALSE;
}
