/*
 * Checks the panels' layout arithmetic with plain numbers, without opening a window: the height of
 * stacked boxes, scroll positions for bar and wheel, and the placing of the centred state text.
 * Scroll results are held between 0 and the total less the client height. The text cases count
 * bytes and rely on Chinese characters taking two bytes each.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "PanelLayout.h"

namespace {

using namespace roompanels;

TEST(PanelLayout, TotalHeightCountsAGapAroundEveryBox)
{
    const int heights[] = {100, 0, 36};
    // One gap of 4 on top, then each box with a gap below it: 4 + 104 + 4 + 40 = 152. A box of
    // height 0 still adds its gap.
    EXPECT_EQ(PanelTotalHeight(heights, 3), 4 + 104 + 4 + 40);
    EXPECT_EQ(PanelTotalHeight(nullptr, 0), 4);
}

TEST(PanelLayout, Scrolling)
{
    // A line is 10 and a page is the client height, so page down from 50 gives 250, and from 250
    // it stops at 300 instead of 450. Only the thumb requests use the thumb value.
    const struct {
        const char* label;
        ScrollRequest request;
        int position;
        int thumb;
        int expected;
    } cases[] = {
        // total 500, client 200: positions 0 to 300
        {"line down", ScrollRequest::LineDown, 0, 0, 10},
        {"line up at the top", ScrollRequest::LineUp, 5, 0, 0},
        {"page down", ScrollRequest::PageDown, 50, 0, 250},
        {"page down past the end", ScrollRequest::PageDown, 250, 0, 300},
        {"page up", ScrollRequest::PageUp, 250, 0, 50},
        {"thumb track", ScrollRequest::ThumbTrack, 0, 123, 123},
        {"thumb past the end", ScrollRequest::ThumbPosition, 0, 480, 300},
        {"top", ScrollRequest::Top, 170, 0, 0},
        {"bottom", ScrollRequest::Bottom, 0, 0, 300},
        {"end of scrolling", ScrollRequest::End, 170, 0, 170},
    };
    for (const auto& c : cases) EXPECT_EQ(ScrollTo(c.request, c.position, c.thumb, 500, 200), c.expected) << c.label;
    // Content shorter than the panel never scrolls.
    EXPECT_EQ(ScrollTo(ScrollRequest::Bottom, 0, 0, 150, 200), 0);
}

TEST(PanelLayout, Wheel)
{
    // A notch of 120 moves 60, and forward means up: 30 - 60 is held at 0.
    EXPECT_EQ(WheelScroll(30, 120, 500, 200), 0) << "a notch forward at 30";
    EXPECT_EQ(WheelScroll(100, 120, 500, 200), 40);
    EXPECT_EQ(WheelScroll(100, -120, 500, 200), 160);
    EXPECT_EQ(WheelScroll(280, -240, 500, 200), 300);
    EXPECT_EQ(WheelScroll(0, -120, 100, 200), 0);
}

TEST(PanelLayout, StateTexts)
{
    tagStateLine lines[2];
    // Inner rectangle (4, 4), 200 x 300: centre x 104, half height 154.
    const char* busy = "系统繁忙，请稍后再试！";
    // Eleven characters at two bytes; the assertion fails first if the literals are compiled in
    // another encoding.
    ASSERT_EQ(std::strlen(busy), 22u);
    ASSERT_EQ(StateTextLines(busy, 4, 4, 200, 300, true, lines), 1);
    EXPECT_EQ(lines[0].length, 22);
    // Half of the 22 bytes at 7 pixels each: 104 - 77 = 27.
    EXPECT_EQ(lines[0].x, 104 - 11 * 7);
    EXPECT_EQ(lines[0].y, 154);

    const char* empty = "暂无可领取的奖品！建议您参与我们的活动或比赛！";
    ASSERT_EQ(std::strlen(empty), 46u);
    ASSERT_EQ(StateTextLines(empty, 4, 4, 200, 300, true, lines), 2);
    EXPECT_EQ(lines[0].offset, 0);
    EXPECT_EQ(lines[0].length, 18);
    EXPECT_EQ(lines[0].x, 104 - 9 * 7);
    // With two lines the first moves up by 17 and the second keeps the place of a single line.
    EXPECT_EQ(lines[0].y, 154 - 17);
    EXPECT_EQ(lines[1].offset, 18);
    EXPECT_EQ(lines[1].length, 28);
    EXPECT_EQ(lines[1].x, 104 - 14 * 7);
    EXPECT_EQ(lines[1].y, 154);

    // The task panel keeps one line whatever the length.
    ASSERT_EQ(StateTextLines(empty, 4, 4, 200, 300, false, lines), 1);
    EXPECT_EQ(lines[0].length, 46);

    EXPECT_EQ(StateTextLines("", 4, 4, 200, 300, true, lines), 0);
    EXPECT_EQ(StateTextLines(nullptr, 4, 4, 200, 300, true, lines), 0);
}

TEST(PanelLayout, TheFirstLineNeverEndsInHalfACharacter)
{
    tagStateLine lines[2];
    // One ASCII byte first, so the 18th byte is a lead byte.
    const char* text = "a暂无可领取的奖品！建议您参与我们的活动";
    ASSERT_EQ(StateTextLines(text, 0, 0, 100, 100, true, lines), 2);
    // The ASCII byte and eight whole characters make 1 + 16 = 17; an 18th byte would split the
    // ninth.
    EXPECT_EQ(lines[0].length, 17);
    EXPECT_EQ(lines[1].offset, 17);
}

}  // namespace
