// What image drawing keeps from one draw to the next, one per manager. Windows only.
//   CDrawCacheUI
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "platform/win/Gdi.h"

// Under Wine a memory DC costs more to make and delete than most of the draws it serves, and
// selecting a bitmap into a DC about as much as blending a small piece. So the DCs are made
// once, an image stays selected until another one is drawn, and stretched pieces are kept at
// the size they were drawn (within a bound, the least recently drawn let go of first): a frame
// draws each with one copy or blend.
class CDrawCacheUI {
public:
    CDrawCacheUI() = default;
    ~CDrawCacheUI();
    CDrawCacheUI(const CDrawCacheUI&) = delete;
    CDrawCacheUI& operator=(const CDrawCacheUI&) = delete;

    // A memory DC with the bitmap selected; null when GDI refuses one. The bitmap stays selected
    // until another is asked for or ReleaseImages.
    HDC SelectImage(HBITMAP bitmap, HDC reference);
    // A DC holding the source part of the bitmap stretched to cx x cy (COLORONCOLOR) at its
    // top-left, made on the first request; null for a size beyond what is kept.
    HDC Stretched(HBITMAP bitmap, const RECT& source, int cx, int cy, HDC reference);
    // A 32-bit bitmap DC of at least cx x cy whose pixels the caller overwrites; null for a
    // size beyond what is kept.
    CBitmapDC* Temp(int cx, int cy, HDC reference);
    // Lets go of every image: the selected one selected out and the stretched pieces deleted.
    // Called before the images themselves are deleted (a new image may get an old handle).
    void ReleaseImages();

    int StretchedCount() const { return static_cast<int>(m_stretched.size()); }
    long long StretchedPixels() const { return m_stretchedPixels; }

private:
    struct TStretched {
        HBITMAP image;
        RECT source;
        int cx, cy;
        unsigned long long lastUse;
        std::unique_ptr<CBitmapDC> pixels;
    };

    void MakeRoomFor(long long pixels);

    std::unique_ptr<CMemoryDC> m_imageDC;
    HBITMAP m_selected = nullptr;
    HGDIOBJ m_original = nullptr;  // what the image DC held when it was made
    CBitmapDC m_temp;
    std::vector<TStretched> m_stretched;
    long long m_stretchedPixels = 0;
    unsigned long long m_uses = 0;
};
