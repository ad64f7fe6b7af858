/*
 * Works out a message box without touching a window: flags become button ids and captions, and
 * measured text plus the button count become rectangles. One caption table serves both directions,
 * so a button's name can be turned back into its id. The countdown keeps its own state and is
 * driven by the caller's timer.
 */
#include "viewcore/MessageBoxLayout.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace viewcore {
namespace {

struct Caption {
    const char* text;
    int id;
};

// Captions are compared byte for byte, so a name passed to IdOfCaption must be in the same
// encoding as these literals.
const Caption kCaptions[] = {
    {"确定", kIdOk}, {"取消", kIdCancel}, {"是", kIdYes}, {"否", kIdNo},
    {"重试", kIdRetry}, {"中止", kIdAbort}, {"忽略", kIdIgnore},
};

const char* CaptionOf(int id)
{
    for (const Caption& caption : kCaptions)
        if (caption.id == id) return caption.text;
    return "";
}

RECT At(int x, int y, int cx, int cy) { return RECT{x, y, x + cx, y + cy}; }

}  // namespace

MessageBoxButtons ButtonsForType(unsigned type)
{
    static const int kTable[6][3] = {
        {kIdOk, 0, 0},                        // MB_OK
        {kIdOk, kIdCancel, 0},                // MB_OKCANCEL
        {kIdAbort, kIdRetry, kIdIgnore},      // MB_ABORTRETRYIGNORE
        {kIdYes, kIdNo, kIdCancel},           // MB_YESNOCANCEL
        {kIdYes, kIdNo, 0},                   // MB_YESNO
        {kIdRetry, kIdCancel, 0},             // MB_RETRYCANCEL
    };
    const unsigned kind = type & 0x0F;
    // An unknown kind falls back to the single OK button, so a box is never left without one.
    const int* row = kTable[kind < 6 ? kind : 0];
    MessageBoxButtons buttons;
    for (int i = 0; i < 3 && row[i] != 0; ++i) {
        buttons.ids[i] = row[i];
        buttons.captions[i] = CaptionOf(row[i]);
        buttons.count = i + 1;
    }
    const int focus = static_cast<int>((type >> 8) & 0x0F);
    // Type 0x104 is yes/no with focus on index 1, no; 0x201 asks for index 2 of two buttons and
    // gets the first.
    buttons.focus = focus < buttons.count ? focus : 0;
    return buttons;
}

int EscapeButton(const MessageBoxButtons& buttons)
{
    // The wanted id is the outer loop, so cancel wins over a no that stands before it:
    // yes/no/cancel gives 2.
    for (int wanted : {kIdCancel, kIdNo})
        for (int i = 0; i < buttons.count; ++i)
            if (buttons.ids[i] == wanted) return i;
    return -1;
}

int IdOfCaption(const char* name)
{
    if (!name) return 0;
    for (const Caption& caption : kCaptions)
        if (std::strcmp(caption.text, name) == 0) return caption.id;
    return 0;
}

MessageBoxLayout LayoutMessageBox(const TextMetrics& text, int buttonCount)
{
    MessageBoxLayout l;
    const int n = buttonCount;
    // The widest need wins: text 100 wide with two buttons gives max(234, 250, 230) = 250.
    const int w = std::max({text.width + 134, 108 * n + 34, 230});
    const int h = text.height + 121;
    l.width = w;
    l.height = h;
    l.root = RECT{-1, -1, w, h};
    l.titleBar = At(0, 0, w - 1, 33);
    l.banner = At(1, 1, 245, 32);
    l.body = At(0, 32, w - 1, h - 33);
    l.strip = At(-1, 32, w + 1, 6);
    l.closeButton = At(w - 32, 1, 30, 29);
    l.titleLabel = At(34, 7, 72, 33);
    l.titleIcon = At(7, 4, 24, 24);
    // Centres the row of 98-pixel buttons with gaps of 10: for width 250 and two buttons, 25 / 2 +
    // 9 = 21, so they start at 21 and 129.
    const int firstButton = ((w + 1 - 98 * n - 10 * (n + 1)) / 2) + 9;
    for (int i = 0; i < n; ++i) l.buttons.push_back(At(firstButton + 108 * i, h - 43, 98, 28));
    int y = 57;
    for (int i = 0; i < text.lineCount; ++i) {
        l.lines.push_back(At(93, y, w - 92, text.lineHeight));
        y += text.lineHeight + 3;
    }
    // y has moved past the last text line, so the link takes the next line's place; text.height
    // must already count it.
    l.link = At(93, y, w - 92, text.lineHeight);
    l.systemIcon = At(46, text.height / 2 + 41, 32, 32);
    l.picture = At(46, text.height / 2 + 37, 35, 38);
    return l;
}

bool Countdown::Tick(std::string& titleText, const char* title)
{
    // From 3, the steps show 3, 2 and 1, and the fourth returns false leaving titleText as it was;
    // a count of 0 closes at the first step.
    if (m_seconds == 0) return false;
    titleText = Format(title, m_seconds);
    --m_seconds;
    return true;
}

std::string Countdown::Format(const char* title, long seconds)
{
    char text[256];
    std::snprintf(text, sizeof text, "%s (%ld秒)", title ? title : "", seconds);
    return text;
}

}  // namespace viewcore
