#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TextWrap.h"

namespace {

using namespace roompanels;

// Seven pixels a byte, as the panels' 14-pixel font gives.
int Measure(const char*, int count) { return 7 * count; }

struct Placed {
    std::string bytes;
    int x;
    int y;
};

tagWrapArea Area(int width, int height, int gap)
{
    tagWrapArea area;
    area.left = 10;
    area.top = 20;
    area.right = 10 + width;
    area.bottom = 20 + height;
    area.lineHeight = 14;
    area.lineGap = gap;
    return area;
}

std::vector<Placed> Draw(const std::vector<char>& text, const tagWrapArea& area, int* height)
{
    std::vector<Placed> placed;
    *height = WrapText(text.data(), static_cast<int>(text.size()), area, Measure,
                       [&placed](const char* bytes, int count, int x, int y) {
                           placed.push_back({std::string(bytes, count), x, y});
                       });
    return placed;
}

std::vector<char> Bytes(const std::string& text) { return std::vector<char>(text.begin(), text.end()); }

TEST(TextWrap, BreaksBeforeTheCharacterThatPassesTheEdgeNeverInsideOne)
{
    int height = 0;
    // 35 pixels hold five bytes: "ab" and one character, then the next character goes down.
    const auto placed = Draw(Bytes("ab赢得比赛"), Area(35, 1000, 8), &height);
    ASSERT_EQ(placed.size(), 6u);
    EXPECT_EQ(placed[2].bytes, "赢");
    EXPECT_EQ(placed[2].x, 24);
    EXPECT_EQ(placed[2].y, 20);
    EXPECT_EQ(placed[3].bytes, "得");
    EXPECT_EQ(placed[3].x, 10);
    EXPECT_EQ(placed[3].y, 20 + 14 + 8);
    EXPECT_EQ(placed[5].y, 20 + 2 * 22);
    EXPECT_EQ(height, 2 * 22 + 14);
}

TEST(TextWrap, MeasuringDrawsNothingAndGivesTheSameHeight)
{
    const auto text = Bytes("ab赢得比赛");
    int drawn = 0;
    Draw(text, Area(35, 1000, 4), &drawn);
    EXPECT_EQ(WrapText(text.data(), static_cast<int>(text.size()), Area(35, 1000, 4), Measure), drawn);
    EXPECT_EQ(WrapText("", 0, Area(35, 1000, 4), Measure), 0);
    EXPECT_EQ(WrapText(nullptr, 5, Area(35, 1000, 4), Measure), 0);
}

TEST(TextWrap, ALeadByteAtTheEndStandsAlone)
{
    // The text ends in the first half of a character (a cut text); its buffer has no byte after
    // it, so reading a second byte would be caught by the address checks.
    std::vector<char> text = Bytes("ab赢");
    text.pop_back();
    int height = 0;
    const auto placed = Draw(text, Area(200, 1000, 8), &height);
    ASSERT_EQ(placed.size(), 3u);
    EXPECT_EQ(placed[2].bytes.size(), 1u);
    EXPECT_EQ(height, 14);
}

TEST(TextWrap, StopsBeforeALineThatWouldPassTheBottom)
{
    int height = 0;
    // Two lines of 14 with a gap of 8 need 36 pixels; 40 hold two, not three.
    const auto placed = Draw(Bytes("aaaaaaaaaaaa"), Area(28, 40, 8), &height);
    EXPECT_EQ(placed.size(), 8u);
    EXPECT_EQ(height, 36);
    EXPECT_EQ(Draw(Bytes("a"), Area(28, 10, 8), &height).size(), 0u);
    EXPECT_EQ(height, 0);
}

TEST(TextWrap, ACharacterWiderThanTheLineTakesALineOfItsOwn)
{
    int height = 0;
    const auto placed = Draw(Bytes("赢赢"), Area(10, 1000, 4), &height);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0].y, 20);
    EXPECT_EQ(placed[1].y, 38);
    EXPECT_EQ(height, 32);
}

TEST(TextWrap, Byte0x80IsASingleByte)
{
    int height = 0;
    const auto placed = Draw(Bytes("\x80" "a"), Area(200, 1000, 8), &height);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0].bytes, "\x80");
}

}  // namespace
