// Where a room list puts its groups, a group its title and rows, and a row its parts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RoomListLayout.h"

namespace {

// Checks the room list's layout arithmetic without a window: plain rectangles go in, and the
// places that come back are turned into strings and compared with literals. The tests work from
// the outside in: groups within a list, then the title bar and rows within a group, then the parts
// within a row. Rectangles are written as position and size, both in the input built here and in
// the expected text.
RECT Box(int x, int y, int cx, int cy) { return RECT{x, y, x + cx, y + cy}; }

std::string Text(const RECT& r)
{
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
           std::to_string(r.bottom - r.top) + ")";
}

// One word per group: "-" hidden, its rectangle, "!" after an overflowed one.
std::string Places(const std::vector<TGroupPlace>& places)
{
    std::string text;
    for (const TGroupPlace& place : places)
        text += (place.visible ? Text(place.rect) : std::string("-")) + (place.overflowed ? "!" : "") + " ";
    return text;
}

TEST(RoomListLayout, GroupsStackAndTheLastSitsAtTheBottom)
{
    // A group is 28 high for its title plus 32 per row while open, so three rows give 124. It
    // starts 7 left of the list and 5 below its top, and 10 separates it from the next. When
    // several groups fit, the last moves down to the list's bottom: 140 + 573 - 92 = 621.
    const struct {
        const char* label;
        RECT list;
        std::vector<TGroupInput> groups;
        const char* places;
    } rows[] = {
        {"the main list of the design size: two groups, the second at the bottom",
         Box(321, 140, 531, 573), {{3, true}, {2, true}}, "(314,145 544x124) (314,621 544x92) "},
        {"one group stays at the top", Box(321, 140, 531, 573), {{3, true}}, "(314,145 544x124) "},
        {"a closed group takes its title only", Box(0, 0, 100, 600), {{4, false}, {1, true}, {0, true}},
         "(-7,5 113x28) (-7,43 113x60) (-7,572 113x28) "},
        {"a group that does not fit is cut and hides the rest", Box(10, 0, 100, 200), {{3, true}, {5, true}, {1, true}},
         "(3,5 113x124) (3,139 113x61)! - "},
        {"a group whose title does not fit is hidden and not counted", Box(10, 0, 100, 150),
         {{3, true}, {1, true}, {0, true}}, "(3,5 113x124) - - "},
        {"the second list (98 high) cuts its one group", Box(321, 618, 531, 98), {{3, true}, {1, true}},
         "(314,623 544x93)! - "},
        {"no groups", Box(0, 0, 100, 100), {}, ""},
    };
    for (const auto& row : rows) EXPECT_EQ(row.places, Places(LayOutGroups(row.list, row.groups))) << row.label;
}

// One word per row: "-" hidden, its rectangle, "*" for the last.
std::string Rows(const TGroupParts& parts)
{
    std::string text;
    for (const TRowPlace& row : parts.rows) text += (row.visible ? Text(row.rect) : std::string("-")) + (row.last ? "*" : "") + " ";
    return text;
}

TEST(RoomListLayout, GroupPartsAndRowsFillTheHeight)
{
    TGroupParts open = LayOutGroupParts(Box(314, 145, 544, 124), true, 60, 3);
    EXPECT_EQ("(324,145 524x28)", Text(open.titleBar));
    EXPECT_TRUE(open.titleBarOpen);
    EXPECT_EQ("(339,145 60x28)", Text(open.title));
    EXPECT_EQ("(439,146 50x28)", Text(open.rulesLink));
    EXPECT_EQ(818, open.arrow.x);
    EXPECT_EQ(155, open.arrow.y);
    EXPECT_EQ(0, open.arrowSourceX);
    // Rows start under the title, 145 + 28 = 173, and take the group's full width, while the title
    // bar is 10 in from each side.
    EXPECT_EQ("(314,173 544x32) (314,205 544x32) (314,237 544x32)* ", Rows(open));

    const TGroupParts closed = LayOutGroupParts(Box(314, 145, 544, 28), false, 60, 3);
    EXPECT_FALSE(closed.titleBarOpen);
    EXPECT_EQ(10, closed.arrowSourceX);
    // Hidden rows keep their entries, and none of them is marked last.
    EXPECT_EQ("- - - ", Rows(closed));
    // Cut by the list's bottom: the rows that fit, the last of them marked.
    EXPECT_EQ("(314,651 544x32) (314,683 544x32)* - ", Rows(LayOutGroupParts(Box(314, 623, 544, 93), true, 60, 3)));
    EXPECT_EQ("", Rows(LayOutGroupParts(Box(314, 623, 544, 93), true, 60, 0)));
}

TEST(RoomListLayout, RowParts)
{
    // The division drops a remainder of 4. Column 2 is 3a = 135 wide and column 4 is 2a = 90.
    const TRowParts parts = LayOutRowParts(Box(314, 173, 544, 32));  // a = (544 - 315) / 5 = 45
    EXPECT_EQ("(324,173 524x32)", Text(parts.background));
    EXPECT_EQ("(325,173 522x31)", Text(parts.highlight));
    EXPECT_EQ("(339,172 100x32)", Text(parts.name));
    EXPECT_EQ("(439,172 135x32)", Text(parts.column2));
    EXPECT_EQ("(574,172 93x32)", Text(parts.column3));
    // Column 3 ends at 667, so these two rectangles overlap by 9.
    EXPECT_EQ("(658,172 90x32)", Text(parts.column4));
    EXPECT_EQ("(744,176 88x22)", Text(parts.button));
    // The highlight is 31 high, which leaves the row's bottom line, 173 + 31 = 204, to the
    // separator.
    EXPECT_EQ("(339,204 487x1)", Text(parts.separator));
}

}  // namespace
