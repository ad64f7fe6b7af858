// CPngImage: a PNG resource (type "PNG", by name) drawn with its per-pixel alpha.
#pragma once

#include <windows.h>

#include "platform/win/Dc.h"

class CPngImage {
public:
    CPngImage() = default;
    ~CPngImage() { DestroyImage(); }
    CPngImage(const CPngImage&) = delete;
    CPngImage& operator=(const CPngImage&) = delete;

    // Loads the PNG resource of that name from module; FALSE when it is missing or no PNG.
    BOOL LoadImageA(HINSTANCE module, const char* name);
    void DestroyImage();
    BOOL IsNull() const { return m_bitmap == nullptr; }
    int GetWidth() const { return m_size.cx; }
    int GetHeight() const { return m_size.cy; }

    // At natural size.
    BOOL DrawImage(CDC* dc, int x, int y) const;
    // The part (sx, sy, cx, cy) at (x, y).
    BOOL DrawImage(CDC* dc, int x, int y, int cx, int cy, int sx, int sy) const;
    // The part (sx, sy, sw, sh) scaled into (x, y, cx, cy).
    BOOL DrawImage(CDC* dc, int x, int y, int cx, int cy, int sx, int sy, int sw, int sh) const;

private:
    HBITMAP m_bitmap = nullptr;  // premultiplied 32-bit
    SIZE m_size{0, 0};
};
