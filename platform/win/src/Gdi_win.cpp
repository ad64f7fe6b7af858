/*
 * Makes 32-bit bitmaps whose pixels can be addressed directly, and keeps one selected into its own
 * memory context for drawing.
 */
#include "platform/win/Gdi.h"

HBITMAP CreateDib32(int width, int height, HDC reference, void** bits)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height makes the rows top-down: row 0 in memory is the top one.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return ::CreateDIBSection(reference, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

bool CBitmapDC::Create(int width, int height, HDC reference)
{
    // The previous bitmap goes first, so a failed Create leaves the object empty.
    Destroy();
    if (width <= 0 || height <= 0) return false;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDib32(width, height, reference, &bits);
    if (!bitmap) return false;
    HDC dc = ::CreateCompatibleDC(reference);
    if (!dc) {
        ::DeleteObject(bitmap);
        return false;
    }
    m_oldBitmap = ::SelectObject(dc, bitmap);
    m_dc = dc;
    m_bitmap = bitmap;
    m_bits = static_cast<uint32_t*>(bits);
    m_width = width;
    m_height = height;
    return true;
}

void CBitmapDC::Destroy()
{
    // GDI does not delete a bitmap that is selected into a DC, so the original goes back first.
    if (m_dc) {
        ::SelectObject(m_dc, m_oldBitmap);
        ::DeleteDC(m_dc);
    }
    if (m_bitmap) ::DeleteObject(m_bitmap);
    m_dc = nullptr;
    m_bitmap = nullptr;
    m_oldBitmap = nullptr;
    m_bits = nullptr;
    m_width = m_height = 0;
}
