// Character wrapping of the panels' row and title texts: drawn character by character from the
// left edge, a new line before a character that would pass the right edge, a double-byte GBK
// character never split.
#pragma once

#include <climits>
#include <functional>

namespace roompanels {

struct tagWrapArea {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = INT_MAX;  // drawing stops before a line that would pass it
    int lineHeight = 0;    // the font's character height
    int lineGap = 0;       // pixels between lines
};

// The width of one character (bytes, count 1 or 2).
typedef std::function<int(const char* bytes, int count)> WrapMeasure;
// Draws one character at (x, y); empty when only measuring.
typedef std::function<void(const char* bytes, int count, int x, int y)> WrapDraw;

// Lays out (and draws, when draw is set) length bytes of text; returns the height used, 0 for
// an empty text. A byte above 0x80 starts a two-byte character unless it is the text's last
// byte, which then stands alone.
int WrapText(const char* text, int length, const tagWrapArea& area, const WrapMeasure& measure,
             const WrapDraw& draw = WrapDraw());

}  // namespace roompanels
