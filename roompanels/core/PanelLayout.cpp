/*
 * Does the panels' scroll and text arithmetic on plain integers, without touching a window. Scroll
 * requests and wheel turns both end in ClampScroll, so the steps before it may overshoot either
 * end. State texts are placed by byte count, not by measured pixels.
 */
#include "PanelLayout.h"

#include <cstring>

#include "platform/Gbk.h"

namespace roompanels {

int PanelTotalHeight(const int* boxHeights, int count)
{
    // Starting with one gap gives count + 1 gaps: boxes of 20 and 30 make 4 + 24 + 34 = 62.
    int total = kPanelGap;
    for (int n = 0; n < count; ++n) total += boxHeights[n] + kPanelGap;
    return total;
}

int ClampScroll(int position, int total, int client)
{
    if (position > total - client) position = total - client;
    // Testing 0 last matters when the content is shorter than the client area: total - client is
    // then negative, and the position must end at 0.
    return position < 0 ? 0 : position;
}

int ScrollTo(ScrollRequest request, int position, int thumb, int total, int client)
{
    switch (request) {
    case ScrollRequest::LineUp: position -= kScrollLine; break;
    case ScrollRequest::LineDown: position += kScrollLine; break;
    case ScrollRequest::PageUp: position -= client; break;
    case ScrollRequest::PageDown: position += client; break;
    case ScrollRequest::ThumbPosition:
    case ScrollRequest::ThumbTrack: position = thumb; break;
    case ScrollRequest::Top: position = 0; break;
    // total lies past the end; the clamp below turns it into total - client.
    case ScrollRequest::Bottom: position = total; break;
    case ScrollRequest::End: break;
    }
    return ClampScroll(position, total, client);
}

int WheelScroll(int position, int delta, int total, int client) { return ClampScroll(position - delta / 2, total, client); }

namespace {

// One line placed by the panels' rule: seven pixels for every two bytes left of the centre,
// at the given height.
tagStateLine PlaceLine(int offset, int length, int centre, int y)
{
    tagStateLine line;
    line.offset = offset;
    line.length = length;
    // The halving drops an odd byte: 10 and 11 bytes both start 35 pixels left of the centre.
    line.x = centre - (length / 2) * 7;
    line.y = y;
    return line;
}

}  // namespace

int StateTextLines(const char* text, int left, int top, int width, int height, bool twoLines, tagStateLine lines[2])
{
    const int length = text ? static_cast<int>(std::strlen(text)) : 0;
    if (length == 0) return 0;
    const int centre = left + width / 2;
    const int middle = top + height / 2;
    if (length < 26 || !twoLines) {
        lines[0] = PlaceLine(0, length, centre, middle);
        return 1;
    }
    // 18 bytes, one less when the 18th would be a lead byte's half.
    int first = 0;
    while (first < length) {
        const int next = first + platform::CharLength(text, length, first);
        // With 17 bytes taken, a two-byte character would reach 19, so it moves whole to the
        // second line.
        if (next > 18) break;
        first = next;
    }
    lines[0] = PlaceLine(0, first, centre, middle - 17);
    lines[1] = PlaceLine(first, length - first, centre, middle);
    return 2;
}

}  // namespace roompanels
