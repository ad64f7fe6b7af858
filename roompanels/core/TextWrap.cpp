/*
 * Lays text out in a single pass that measures each character and, when draw is set, draws it too.
 */
#include "TextWrap.h"

namespace roompanels {

int WrapText(const char* text, int length, const tagWrapArea& area, const WrapMeasure& measure, const WrapDraw& draw)
{
    if (text == nullptr || length <= 0) return 0;
    int x = area.left;
    int y = area.top;
    if (y + area.lineHeight > area.bottom) return 0;
    for (int pos = 0; pos < length;) {
        const int count = static_cast<unsigned char>(text[pos]) > 0x80 && pos + 1 < length ? 2 : 1;
        const int width = measure(text + pos, count);
        // A character wider than the whole line still takes a line of its own.
        if (x + width > area.right && x > area.left) {
            const int next = y + area.lineHeight + area.lineGap;
            if (next + area.lineHeight > area.bottom) break;
            x = area.left;
            y = next;
        }
        if (draw) draw(text + pos, count, x, y);
        x += width;
        pos += count;
    }
    // Reaches from the top to the foot of the last line used: two lines of 12 with a gap of 4 give
    // 28. Text cut off at the bottom adds nothing.
    return y - area.top + area.lineHeight;
}

}  // namespace roompanels
