// The arithmetic of the task and reward panels: where boxes go, how far the panel scrolls, where
// a state text stands.
#pragma once

namespace roompanels {

// Pixels around the panel's edge and between its boxes.
constexpr int kPanelGap = 4;
// One line of scrolling.
constexpr int kScrollLine = 10;

// The height of everything the panel holds: the gap, then each box and a gap after it.
int PanelTotalHeight(const int* boxHeights, int count);

// The position kept within 0 and total - client.
int ClampScroll(int position, int total, int client);

// What a scroll request asks for (the values of the system's scroll codes).
enum class ScrollRequest : int {
    LineUp = 0, LineDown = 1, PageUp = 2, PageDown = 3, ThumbPosition = 4, ThumbTrack = 5, Top = 6, Bottom = 7, End = 8,
};
// The new position (clamped) after a scroll request; thumb is the position tracked or dropped.
int ScrollTo(ScrollRequest request, int position, int thumb, int total, int client);
// The new position (clamped) after the mouse wheel turned by delta (120 a notch; forward,
// positive, scrolls up by half the delta).
int WheelScroll(int position, int delta, int total, int client);

// One line of a panel's state text: its bytes of the text and where it starts.
struct tagStateLine {
    int offset = 0;
    int length = 0;
    int x = 0;
    int y = 0;
};
// Lays out a state text in the inner rectangle: one line when shorter than 26 bytes (or when
// two lines are not allowed), else its first 18 bytes (never half a character) and the rest.
// Returns the number of lines (0 for no text).
int StateTextLines(const char* text, int left, int top, int width, int height, bool twoLines, tagStateLine lines[2]);

}  // namespace roompanels
