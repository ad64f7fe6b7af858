/*
 * Holds the account list popup and the two toggle buttons to exact pixels: the frame for a number
 * of rows, the parts of one row, the row under a point and the button zones. Rectangles exclude
 * their right and bottom edges, so neighbouring rows share a coordinate without overlapping.
 */
#include "PopupGeometry.h"

#include <gtest/gtest.h>

namespace {

TEST(PopupGeometry, ListFrameGrowsByTwentyEightPerRow)
{
    // The window is 28 * rows + 2 high, so 3 rows give 86. The top and bottom strips take two
    // pixels each and the middle fills what lies between them.
    const struct {
        int rows;
        TAccountListFrame frame;
    } cases[] = {
        {1, {{0, 0, 214, 30}, {0, 0, 214, 2}, {0, 28, 214, 30}, {0, 2, 214, 28}}},
        {3, {{0, 0, 214, 86}, {0, 0, 214, 2}, {0, 84, 214, 86}, {0, 2, 214, 84}}},
        {16, {{0, 0, 214, 450}, {0, 0, 214, 2}, {0, 448, 214, 450}, {0, 2, 214, 448}}},
    };
    for (const auto& c : cases) {
        const TAccountListFrame frame = AccountListFrame(c.rows);
        EXPECT_TRUE(frame.window == c.frame.window) << c.rows;
        EXPECT_TRUE(frame.top == c.frame.top) << c.rows;
        EXPECT_TRUE(frame.bottom == c.frame.bottom) << c.rows;
        EXPECT_TRUE(frame.middle == c.frame.middle) << c.rows;
    }
}

TEST(PopupGeometry, RowsAndTheirParts)
{
    // Row n starts at 1 + 28 * n: row 2 runs from 57 to 85.
    EXPECT_TRUE(AccountRowRect(0) == (TRect{0, 1, 214, 29}));
    EXPECT_TRUE(AccountRowRect(2) == (TRect{0, 57, 214, 85}));
    const TAccountRowParts parts = AccountRowParts(AccountRowRect(1));
    EXPECT_TRUE(parts.highlight == (TRect{2, 33, 212, 55}));
    EXPECT_TRUE(parts.deleteButton == (TRect{192, 36, 207, 51}));
    EXPECT_EQ(15, parts.deleteButton.Width());
    // The label's right edge is free to change as long as the text stays clear of the delete
    // button.
    EXPECT_EQ(2, parts.label.left);
    EXPECT_EQ(36, parts.label.top);
    EXPECT_LE(parts.label.right, parts.deleteButton.left);
}

// The most recent entry is the top row; y / 28 picks the row, clamped only for the highlight.
TEST(PopupGeometry, RowUnderAPoint)
{
    // With 3 rows, y = 84 is the first pixel past the end: -1 unclamped, row 2 clamped. In C++ -1
    // / 28 is 0, so a negative y needs its own check. With no rows even clamping gives -1.
    const struct {
        int y, rows;
        bool clamp;
        int visual;
    } cases[] = {
        {0, 3, false, 0},   {27, 3, false, 0}, {28, 3, false, 1}, {83, 3, false, 2},
        {84, 3, false, -1}, {84, 3, true, 2},  {-1, 3, false, -1}, {-1, 3, true, 0},
        {10, 0, true, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(c.visual, AccountRowAt(c.y, c.rows, c.clamp)) << c.y << "/" << c.rows;
    // Entries are stored oldest first and shown newest first, so of 3 entries row 0 is entry 3 - 1
    // - 0 = 2.
    EXPECT_EQ(2, AccountEntryOfRow(0, 3));
    EXPECT_EQ(0, AccountEntryOfRow(2, 3));
}

// A press anywhere on a toggle button keeps its popup; the arrow's zone covers the whole
// 18 x 28 button (a zone three pixels high could not be hit in practice).
TEST(PopupGeometry, ToggleButtonZones)
{
    // Points sit on both sides of the edges: the arrow zone takes x 300 to 317 and y 205 to 232,
    // while 318 and 233 are already outside.
    const struct {
        const TZone& zone;
        int x, y;
        bool inside;
    } cases[] = {
        {kArrowButtonZone, 300, 205, true},  {kArrowButtonZone, 317, 232, true},
        {kArrowButtonZone, 309, 228, true},  {kArrowButtonZone, 309, 212, true},
        {kArrowButtonZone, 318, 220, false}, {kArrowButtonZone, 309, 233, false},
        {kArrowButtonZone, 299, 220, false}, {kSoftKeyboardButtonZone, 300, 238, true},
        {kSoftKeyboardButtonZone, 315, 253, true}, {kSoftKeyboardButtonZone, 316, 245, false},
        {kSoftKeyboardButtonZone, 307, 237, false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.inside, c.zone.Contains(c.x, c.y)) << c.x << "," << c.y;
}

}  // namespace
