// The message box's buttons, size, places and countdown.
#include <gtest/gtest.h>

#include <string>

#include "viewcore/MessageBoxLayout.h"

namespace {

using namespace viewcore;

// Checks the message box's arithmetic without opening a window. ButtonsForType turns the type bits
// into captions, ids and a focused index, and LayoutMessageBox turns measured text and a button
// count into the box's size and the rectangles inside it. Countdown steps the title text and
// reports when to close. The expected values are plain pixel numbers, so a changed margin shows up
// in several tests at once.
struct ButtonCase {
    const char* label;
    unsigned type;
    std::vector<std::string> captions;
    std::vector<int> ids;
    int focus;
    // Index of the button Escape presses, or -1 when Escape has none, as with OK alone.
    int escape;
};

TEST(MessageBoxLayoutTest, ButtonsByType)
{
    // The low four bits choose the buttons and the next-but-one hex digit the default. 0x203 is
    // set 3 with index 2; 0x204 asks for index 2 of two buttons and falls back to 0.
    const ButtonCase cases[] = {
        {"MB_OK", 0x0, {"确定"}, {kIdOk}, 0, -1},
        {"MB_OKCANCEL", 0x1, {"确定", "取消"}, {kIdOk, kIdCancel}, 0, 1},
        {"MB_ABORTRETRYIGNORE", 0x2, {"中止", "重试", "忽略"}, {kIdAbort, kIdRetry, kIdIgnore}, 0, -1},
        {"MB_YESNOCANCEL | MB_DEFBUTTON3", 0x203, {"是", "否", "取消"}, {kIdYes, kIdNo, kIdCancel}, 2, 2},
        {"MB_YESNO | MB_DEFBUTTON2", 0x104, {"是", "否"}, {kIdYes, kIdNo}, 1, 1},
        {"MB_YESNO | MB_DEFBUTTON3 is out of range", 0x204, {"是", "否"}, {kIdYes, kIdNo}, 0, 1},
        {"MB_RETRYCANCEL | MB_DEFBUTTON2", 0x105, {"重试", "取消"}, {kIdRetry, kIdCancel}, 1, 1},
        {"6 to 15 are OK", 0x6, {"确定"}, {kIdOk}, 0, -1},
        {"15 with a default past the end", 0xF0F, {"确定"}, {kIdOk}, 0, -1},
        {"icon bits do not change the buttons", 0x44, {"是", "否"}, {kIdYes, kIdNo}, 0, 1},
    };
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(c.label);
        const MessageBoxButtons b = ButtonsForType(c.type);
        // Stops the test on a wrong count, because the loop indexes the expected lists by it.
        ASSERT_EQ(b.count, static_cast<int>(c.captions.size()));
        for (int i = 0; i < b.count; ++i) {
            EXPECT_EQ(b.captions[i], c.captions[i]);
            EXPECT_EQ(b.ids[i], c.ids[i]);
            // The id can be found again from the caption alone, so captions and ids must stay
            // paired.
            EXPECT_EQ(IdOfCaption(b.captions[i]), c.ids[i]);
        }
        EXPECT_EQ(b.focus, c.focus);
        EXPECT_EQ(EscapeButton(b), c.escape);
    }
    // An unknown name and a null pointer both give 0, which is none of the button ids.
    EXPECT_EQ(IdOfCaption("closebtn"), 0);
    EXPECT_EQ(IdOfCaption(nullptr), 0);
}

struct SizeCase {
    const char* label;
    TextMetrics text;
    int buttons;
    int width;
    int height;
};

TEST(MessageBoxLayoutTest, SizeFollowsTextAndButtons)
{
    // Width is the largest of text width + 134, 108 per button + 34, and 230; height is text
    // height + 121. So 97 + 134 = 231 just passes the minimum, and three buttons need 3 * 108 + 34
    // = 358.
    const SizeCase cases[] = {
        {"empty text", {0, 0, 0, 0}, 1, 230, 121},
        {"narrow line keeps the least width", {96, 23, 20, 1}, 1, 230, 144},
        {"a line one pixel too wide", {97, 23, 20, 1}, 1, 231, 144},
        {"three buttons need 358", {50, 46, 20, 2}, 3, 358, 167},
        {"wide text wins over three buttons", {400, 69, 20, 3}, 3, 534, 190},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.label);
        const MessageBoxLayout l = LayoutMessageBox(c.text, c.buttons);
        EXPECT_EQ(l.width, c.width);
        EXPECT_EQ(l.height, c.height);
        EXPECT_EQ(l.root.right, c.width);
        EXPECT_EQ(l.root.bottom, c.height);
    }
}

TEST(MessageBoxLayoutTest, PlacesButtonsLinesAndIcons)
{
    // Two lines of height 20 and a shown address: text height 3 x 23.
    const TextMetrics text{150, 69, 20, 2};
    const MessageBoxLayout l = LayoutMessageBox(text, 2);
    ASSERT_EQ(l.width, 284);
    ASSERT_EQ(l.height, 190);
    ASSERT_EQ(l.buttons.size(), 2u);
    // ((284 + 1 - 196 - 30) / 2) + 9 = 38, then 108 further right; 43 above the bottom.
    EXPECT_EQ(l.buttons[0].left, 38);
    EXPECT_EQ(l.buttons[1].left, 146);
    EXPECT_EQ(l.buttons[1].right - l.buttons[1].left, 98);
    // 190 - 43 = 147, and the button is 28 pixels tall.
    EXPECT_EQ(l.buttons[0].top, 147);
    EXPECT_EQ(l.buttons[0].bottom, 175);
    ASSERT_EQ(l.lines.size(), 2u);
    EXPECT_EQ(l.lines[0].left, 93);
    EXPECT_EQ(l.lines[0].top, 57);
    // Each line takes its height plus 3 pixels: 57 + 23 = 80.
    EXPECT_EQ(l.lines[1].top, 80);
    EXPECT_EQ(l.lines[1].right, 284 - 92 + 93);
    // The address takes the slot after the two text lines: 57 + 2 * 23 = 103.
    EXPECT_EQ(l.link.top, 103);
    EXPECT_EQ(l.link.bottom, 123);
    // Both icons move down by half the text height, in whole pixels: 69 / 2 = 34, so 75 here and
    // 71 for the picture.
    EXPECT_EQ(l.systemIcon.top, 69 / 2 + 41);
    EXPECT_EQ(l.picture.top, 69 / 2 + 37);
    EXPECT_EQ(l.picture.right - l.picture.left, 35);
    EXPECT_EQ(l.closeButton.left, 284 - 32);
    EXPECT_EQ(l.body.bottom, 32 + 190 - 33);
    EXPECT_EQ(l.strip.left, -1);
    EXPECT_EQ(l.strip.right, 284);
    // Three buttons in the least width (358): ((359 - 294 - 40) / 2) + 9 = 21, 10 pixels apart.
    const MessageBoxLayout three = LayoutMessageBox(TextMetrics{}, 3);
    EXPECT_EQ(three.buttons[0].left, 21);
    EXPECT_EQ(three.buttons[2].left, 21 + 216);
}

TEST(MessageBoxLayoutTest, CountdownShowsTheStartTwiceThenCloses)
{
    // Tick writes the current count and then lowers it, so a start of 3 gives three labels and the
    // fourth call returns false.
    Countdown countdown(3);
    std::string shown;
    std::vector<std::string> seen;
    while (countdown.Tick(shown, "提示消息")) seen.push_back(shown);
    const std::vector<std::string> expected = {"提示消息 (3秒)", "提示消息 (2秒)", "提示消息 (1秒)"};
    // The label starts with the count 3 before the first step: 3, 3, 2, 1, then closing.
    EXPECT_EQ(Countdown::Format("提示消息", 3), expected[0]);
    EXPECT_EQ(seen, expected);
    // A start of zero or below closes on the first step.
    EXPECT_FALSE(Countdown(0).Tick(shown, "t"));
    EXPECT_FALSE(Countdown(-5).Tick(shown, "t"));
}

}  // namespace
