// What the task and reward panels draw with: their fonts and images (made once, shared by every
// box), and the wrapped text drawing on a device context.
//   PanelFonts, PanelImage, CWrapPainter
#pragma once

#include <windows.h>

#include <unordered_map>

#include "TextWrap.h"
#include "zephyrlocket/PngImage.h"

namespace roompanels {

// The panels' fonts, all "宋体" of -14 pixels: normal (rows, state texts) and bold (titles).
// Made on first use and kept until the process ends.
struct tagPanelFonts {
    HFONT normal;
    HFONT bold;
};
const tagPanelFonts& PanelFonts();

// A named PNG image of this library (TASKBOXN_TL, RECV_REWARD_A, ...), loaded on first use and
// kept; an empty image when the library has none of that name. User-interface thread.
const CPngImage& PanelImage(const char* name);

// An image repeated along a length (horizontally or vertically) at its own size, the last copy
// flush against the end, drawn in one blend from a strip made once per image and length.
void DrawTiled(CDC* dc, const char* name, int x, int y, int length, bool vertical);

// A two-pixel line across [left, right) at top, fading from the background at both ends to the
// line colour in the middle (drawn from a bitmap made once per width and colours).
void DrawSeparator(HDC dc, int left, int right, int top, COLORREF background, COLORREF line);

// A device context for measuring text in the panels' fonts (a memory DC kept for the process).
HDC MeasuringDC();

// Draws and measures wrapped text in one font on a device context: the characters' widths are
// taken once per font and character for the whole process, each line goes out in one call.
class CWrapPainter {
public:
    // dc null: measuring only, on MeasuringDC().
    CWrapPainter(HDC dc, HFONT font);
    ~CWrapPainter();
    CWrapPainter(const CWrapPainter&) = delete;
    CWrapPainter& operator=(const CWrapPainter&) = delete;

    int LineHeight() const { return m_lineHeight; }
    // The height the text takes in a rectangle of that width (no bottom), 0 for an empty text.
    int Measure(const char* text, int left, int right, int lineGap);
    // Draws the text in the rectangle (stopping before a line past its bottom) in the colour,
    // transparent; returns the height used.
    int Draw(const char* text, const RECT& rect, int lineGap, COLORREF colour);
    // The width of one character of one or two bytes.
    int CharWidth(const char* bytes, int count);

private:
    tagWrapArea Area(int left, int top, int right, int bottom, int lineGap) const;

    struct FontWidths;
    static FontWidths& WidthsOf(HDC dc, HFONT font);

    HDC m_dc;
    HGDIOBJ m_oldFont;
    int m_lineHeight = 0;
    FontWidths* m_widths;
};

}  // namespace roompanels
