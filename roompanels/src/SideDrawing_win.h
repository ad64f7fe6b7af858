// What the side views draw with: their images from the library's resources, fonts, text at a
// point, tiled bitmaps.
//   CSideWnd, LoadViewPng, LoadViewBitmap, MakeViewFont, DrawTextAt, TileBitmap
#pragma once

#include <windows.h>

#include "platform/CString.h"
#include "platform/win/Dc.h"
#include "platform/win/Gdi.h"
#include "platform/win/Wnd.h"
#include "zephyrlocket/PngImage.h"
#include "zephyrlocket/SkinImage.h"

// A window of the side views that paints itself whole, double-buffered, for the screen and for
// WM_PRINTCLIENT alike; it erases nothing first.
class CSideWnd : public CWnd {
public:
    void OnPaint() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    // Draws the whole client area into dc (an off-screen bitmap in client coordinates).
    virtual void Paint(CDC& dc, const CRect& client) = 0;

private:
    void PaintTo(HDC target);
};

namespace roompanels {

// A PNG image (type "PNG") and a bitmap (by number) of the library; false when it has none (the
// image then draws nothing).
bool LoadViewPng(CPngImage& image, const char* name);
bool LoadViewBitmap(CSkinImage& image, UINT id);

// A font of that pixel height (negative: character height), weight and face.
CGdiHandle<HFONT> MakeViewFont(int height, int weight, const char* face, BYTE charset = DEFAULT_CHARSET);

// A line of text with its top left at (x, y), transparent, in the colour.
void DrawTextAt(HDC dc, int x, int y, const CString& text, COLORREF colour);

// Repeats the bitmap from (x, y) rightwards while x < right and downwards while y < bottom,
// each copy at its natural size; keyed copies leave the key colour out.
void TileBitmap(CDC* dc, const CSkinImage& image, int x, int y, int right, int bottom, bool keyed = false);

}  // namespace roompanels
