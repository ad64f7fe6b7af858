// CSkinImage: a bitmap resource of a given module, drawn at natural size or as one cell with a
// transparent colour key.
#pragma once

#include <windows.h>

#include "platform/win/Dc.h"

class CSkinImage {
public:
    CSkinImage() = default;
    ~CSkinImage() { Destroy(); }
    CSkinImage(const CSkinImage&) = delete;
    CSkinImage& operator=(const CSkinImage&) = delete;

    // Remembers where the bitmap comes from and loads it; FALSE when the module has no such
    // bitmap (the image is then null).
    BOOL SetLoadInfo(UINT bitmapId, HINSTANCE module, BOOL keep = TRUE);
    void Destroy();
    BOOL IsNull() const { return m_bitmap == nullptr; }
    int GetWidth() const { return m_size.cx; }
    int GetHeight() const { return m_size.cy; }
    HBITMAP GetHandle() const { return m_bitmap; }

    // Copies the whole bitmap to (x, y) at its natural size.
    BOOL BitBlt(HDC dc, int x, int y) const;
    // Copies the part (sx, sy, cx, cy) to (x, y), leaving pixels of the key colour out.
    BOOL AlphaDrawImage(CDC* dc, int x, int y, int cx, int cy, int sx, int sy,
                        COLORREF transparent = RGB(255, 0, 255)) const;

private:
    HBITMAP m_bitmap = nullptr;
    SIZE m_size{0, 0};
    UINT m_id = 0;
    HINSTANCE m_module = nullptr;
};

// The same keyed copy for a bitmap held elsewhere.
BOOL AlphaDrawImage(HDC dc, HBITMAP bitmap, int x, int y, int cx, int cy, int sx, int sy, COLORREF transparent);
