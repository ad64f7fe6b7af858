/*
 * Keeps GDI objects between draws so that repeated image drawing need not rebuild them: a memory
 * DC with the current image selected, stretched copies of image parts, and one temporary bitmap.
 * Stretched goes through SelectImage to reach its source and through MakeRoomFor to stay within
 * the limits. Images are known by handle alone, so ReleaseImages has to run before their bitmaps
 * are deleted.
 */
#include "ui/UIDrawCache.h"

namespace {

// The temporary bitmap kept between draws is at most this many pixels (1 MB).
const long long kKeptTempPixels = 256 * 1024;
// Stretched pieces kept: each at most a window's worth of a list, all together 4 MB.
const long long kKeptPiecePixels = 512 * 1024;
const long long kKeptStretchedPixels = 1024 * 1024;
const size_t kKeptStretchedCount = 256;

// Widened before multiplying, since 65536 x 65536 would overflow an int.
long long Area(int cx, int cy) { return static_cast<long long>(cx) * cy; }

}  // namespace

CDrawCacheUI::~CDrawCacheUI() { ReleaseImages(); }

HDC CDrawCacheUI::SelectImage(HBITMAP bitmap, HDC reference)
{
    // A new DC starts with its own bitmap, so what was remembered about the old one no longer
    // holds.
    if (!m_imageDC || !m_imageDC->GetSafeHdc()) {
        m_imageDC = std::make_unique<CMemoryDC>(reference);
        m_selected = nullptr;
        m_original = nullptr;
    }
    HDC dc = m_imageDC->GetSafeHdc();
    if (!dc || bitmap == m_selected) return dc;
    HGDIOBJ previous = ::SelectObject(dc, bitmap);
    if (!previous) {
        // Not selectable: the DC keeps what it had.
        m_selected = nullptr;
        return nullptr;
    }
    // Only the first selection returns the DC's own bitmap; later ones return images.
    if (!m_original) m_original = previous;
    m_selected = bitmap;
    return dc;
}

HDC CDrawCacheUI::Stretched(HBITMAP bitmap, const RECT& source, int cx, int cy, HDC reference)
{
    // A piece of 1024 x 512 just fits the limit; a larger one gives null and the caller must
    // render it another way.
    if (cx <= 0 || cy <= 0 || Area(cx, cy) > kKeptPiecePixels) return nullptr;
    for (TStretched& piece : m_stretched) {
        if (piece.image == bitmap && ::EqualRect(&piece.source, &source) && piece.cx == cx && piece.cy == cy) {
            piece.lastUse = ++m_uses;
            return *piece.pixels;
        }
    }
    HDC imageDC = SelectImage(bitmap, reference);
    if (!imageDC) return nullptr;
    auto pixels = std::make_unique<CBitmapDC>();
    if (!pixels->Create(cx, cy, reference)) return nullptr;
    ::SetStretchBltMode(*pixels, COLORONCOLOR);
    ::StretchBlt(*pixels, 0, 0, cx, cy, imageDC, source.left, source.top, source.right - source.left,
                 source.bottom - source.top, SRCCOPY);
    // Room is made before the new piece is added, so it cannot be the one dropped. A DC returned
    // earlier may die here.
    MakeRoomFor(Area(cx, cy));
    m_stretched.push_back(TStretched{bitmap, source, cx, cy, ++m_uses, std::move(pixels)});
    m_stretchedPixels += Area(cx, cy);
    return *m_stretched.back().pixels;
}

// Drops the least recently used pieces until the new one fits: 900,000 kept pixels plus 200,000
// exceed 1,048,576, so the oldest goes.
void CDrawCacheUI::MakeRoomFor(long long pixels)
{
    while (!m_stretched.empty() &&
           (m_stretchedPixels + pixels > kKeptStretchedPixels || m_stretched.size() >= kKeptStretchedCount)) {
        auto oldest = m_stretched.begin();
        for (auto it = m_stretched.begin(); it != m_stretched.end(); ++it)
            if (it->lastUse < oldest->lastUse) oldest = it;
        m_stretchedPixels -= Area(oldest->cx, oldest->cy);
        m_stretched.erase(oldest);
    }
}

CBitmapDC* CDrawCacheUI::Temp(int cx, int cy, HDC reference)
{
    if (cx <= 0 || cy <= 0 || Area(cx, cy) > kKeptTempPixels) return nullptr;
    if (m_temp.Width() >= cx && m_temp.Height() >= cy) return &m_temp;
    // Grown to cover both the old and the new size, so rows and columns of pieces settle on one.
    const int width = m_temp.Width() > cx ? m_temp.Width() : cx;
    const int height = m_temp.Height() > cy ? m_temp.Height() : cy;
    // If the joint size is too big, the exact size is used: 2000 x 100 followed by 100 x 2000
    // would need 4,000,000 pixels.
    if (Area(width, height) <= kKeptTempPixels && m_temp.Create(width, height, reference)) return &m_temp;
    return m_temp.Create(cx, cy, reference) ? &m_temp : nullptr;
}

void CDrawCacheUI::ReleaseImages()
{
    // A bitmap still selected into a DC cannot be deleted, so the DC gets its own one back.
    if (m_imageDC && m_imageDC->GetSafeHdc() && m_selected && m_original)
        ::SelectObject(m_imageDC->GetSafeHdc(), m_original);
    m_selected = nullptr;
    m_stretched.clear();
    m_stretchedPixels = 0;
}
