// The message box's arithmetic: its buttons by message-box flags, its size from the measured
// text, where each control sits, and the countdown in its title. Platform-free.
//   MessageBoxButtons, ButtonsForType, EscapeButton, TextMetrics, MessageBoxLayout,
//   LayoutMessageBox, Countdown
#pragma once

#include <string>
#include <vector>

#include "platform/Geometry.h"

namespace viewcore {

// Dialog result ids, as the Win32 message box returns them.
enum MessageBoxId { kIdOk = 1, kIdCancel = 2, kIdAbort = 3, kIdRetry = 4, kIdIgnore = 5, kIdYes = 6, kIdNo = 7 };

// The caption buttons of a box, left to right.
struct MessageBoxButtons {
    int count = 0;
    const char* captions[3] = {};  // GBK captions, also the buttons' names
    int ids[3] = {};
    int focus = 0;  // index of the button that has the focus first
};

// Buttons from type & 0x0F, focus from (type >> 8) & 0x0F (the first button when out of range).
MessageBoxButtons ButtonsForType(unsigned type);
// Index of the button that Escape presses: cancel, else no; -1 when the box has neither.
int EscapeButton(const MessageBoxButtons& buttons);
// The id a caption button stands for, or 0 for a name that is no caption.
int IdOfCaption(const char* name);

// What the box measured of its text (and of the shown address, which counts as a line).
struct TextMetrics {
    int width = 0;       // widest line
    int height = 0;      // sum of (line height + 3)
    int lineHeight = 0;  // tallest line
    int lineCount = 0;   // text lines, the address not included
};

// Places in client coordinates; a RECT holds left, top, right, bottom.
struct MessageBoxLayout {
    int width = 0;
    int height = 0;
    RECT root{}, titleBar{}, banner{}, body{}, strip{}, closeButton{}, titleLabel{}, titleIcon{};
    RECT systemIcon{}, picture{}, link{};
    std::vector<RECT> lines;
    std::vector<RECT> buttons;
};

MessageBoxLayout LayoutMessageBox(const TextMetrics& text, int buttonCount);

// The countdown of the title, one step a second: the title shows the starting count for the
// first two steps, then counts down, and the step after the one that showed 1 closes the box.
class Countdown {
public:
    // A negative count is taken as none.
    explicit Countdown(long seconds) : m_seconds(seconds > 0 ? seconds : 0) {}
    long Seconds() const { return m_seconds; }
    // One timer step: false when the box is to close now, else true with the new title text.
    bool Tick(std::string& titleText, const char* title);
    // "%s (%ld秒)" of the title and a count.
    static std::string Format(const char* title, long seconds);

private:
    long m_seconds;
};

}  // namespace viewcore
