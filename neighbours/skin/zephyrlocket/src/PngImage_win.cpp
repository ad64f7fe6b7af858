/*
 * Loads a PNG resource into one premultiplied bitmap and draws it, whole or in part, with its
 * transparency. LoadImageA decodes through DecodeFrames and keeps the first frame; the shorter
 * DrawImage overloads fill in defaults and end in the longest one, which does the blending. A
 * failed load leaves the object empty, and drawing then returns FALSE.
 */
#include "zephyrlocket/PngImage.h"

#include "ImageFrames_win.h"

BOOL CPngImage::LoadImageA(HINSTANCE module, const char* name)
{
    DestroyImage();
    if (!name) return FALSE;
    HRSRC found = ::FindResourceA(module, name, "PNG");
    const DWORD size = found ? ::SizeofResource(module, found) : 0;
    HGLOBAL loaded = size ? ::LoadResource(module, found) : nullptr;
    const void* bytes = loaded ? ::LockResource(loaded) : nullptr;
    if (!bytes) return FALSE;
    std::vector<zephyrlocket::ImageFrame> frames = zephyrlocket::DecodeFrames(bytes, size);
    if (frames.empty()) return FALSE;
    m_bitmap = frames.front().bitmap;
    // Ownership has passed to m_bitmap; if the entry weren't cleared, FreeFrames would delete the
    // bitmap just taken.
    frames.front().bitmap = nullptr;
    zephyrlocket::FreeFrames(frames);
    BITMAP info{};
    ::GetObjectA(m_bitmap, sizeof info, &info);
    m_size = SIZE{info.bmWidth, info.bmHeight};
    return TRUE;
}

void CPngImage::DestroyImage()
{
    if (m_bitmap) ::DeleteObject(m_bitmap);
    m_bitmap = nullptr;
    m_size = SIZE{0, 0};
}

BOOL CPngImage::DrawImage(CDC* dc, int x, int y) const
{
    return DrawImage(dc, x, y, m_size.cx, m_size.cy, 0, 0, m_size.cx, m_size.cy);
}

BOOL CPngImage::DrawImage(CDC* dc, int x, int y, int cx, int cy, int sx, int sy) const
{
    // Source and target get the same size, so the part isn't scaled.
    return DrawImage(dc, x, y, cx, cy, sx, sy, cx, cy);
}

BOOL CPngImage::DrawImage(CDC* dc, int x, int y, int cx, int cy, int sx, int sy, int sw, int sh) const
{
    // Both checks come before the DC is made, so these returns have nothing to release. In an
    // image 40 wide, sx 30 with sw 20 would end at 50 and is refused.
    if (!m_bitmap || !dc || cx <= 0 || cy <= 0 || sw <= 0 || sh <= 0) return FALSE;
    // A part reaching past the image draws nothing.
    if (sx < 0 || sy < 0 || sx + sw > m_size.cx || sy + sh > m_size.cy) return FALSE;
    HDC source = ::CreateCompatibleDC(dc->GetSafeHdc());
    if (!source) return FALSE;
    const HGDIOBJ old = ::SelectObject(source, m_bitmap);
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    const BOOL done = ::AlphaBlend(dc->GetSafeHdc(), x, y, cx, cy, source, sx, sy, sw, sh, blend);
    ::SelectObject(source, old);
    ::DeleteDC(source);
    return done;
}
