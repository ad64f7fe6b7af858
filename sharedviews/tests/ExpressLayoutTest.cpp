// The emoticon picker's tabs and face grid.
#include <gtest/gtest.h>

#include "viewcore/ExpressLayout.h"

namespace {

using namespace viewcore;

// Pins the picker's geometry for a tab image of 159 by 21 pixels. LayoutExpress turns the image
// size into rectangles, ExpressHitTest maps a point back to a tab or a cell, and ExpressCellFrame
// and ExpressTabSourceX give the places used for drawing. Each test builds the same layout, so the
// numbers can be compared across them.
TEST(ExpressLayoutTest, TabsAndGridFromTheTabImage)
{
    const ExpressLayout l = LayoutExpress(159, 21);
    // The tab width is a third of the image width: 159 / 3 = 53.
    EXPECT_EQ(l.tabWidth, 53);
    EXPECT_EQ(l.tabHeight, 21);
    EXPECT_EQ(CRect(l.tabs), CRect(8, 8, 167, 29));
    EXPECT_EQ(l.gridOrigin.x, 10);
    EXPECT_EQ(l.gridOrigin.y, 31);
    // Nine columns and six rows of 26-pixel cells: 10 + 9 * 26 = 244 and 31 + 6 * 26 = 187.
    EXPECT_EQ(CRect(l.grid), CRect(10, 31, 244, 187));
}

TEST(ExpressLayoutTest, HitTable)
{
    const ExpressLayout l = LayoutExpress(159, 21);
    struct Case {
        const char* label;
        POINT point;
        // 0x200 marks a cell and 0x100 a tab, with the index in the low bits; 0 means nothing was
        // hit.
        int hit;
    };
    const Case cases[] = {
        {"first cell", {10, 31}, 0x200 | 0},
        {"last pixel of the first cell", {35, 56}, 0x200 | 0},
        {"second column", {36, 31}, 0x200 | 1},
        {"row 1 column 7: cell 16", {10 + 7 * 26 + 3, 31 + 26 + 3}, 0x200 | 16},
        {"last cell", {243, 186}, 0x200 | 53},
        {"right of the grid", {244, 100}, 0},
        {"below the grid", {100, 187}, 0},
        {"first tab", {8, 8}, 0x100 | 0},
        {"second tab", {61, 20}, 0x100 | 1},
        {"third tab's last pixel", {166, 28}, 0x100 | 2},
        {"between tabs and grid", {100, 30}, 0},
        {"left of the tabs", {7, 10}, 0},
        {"far away", {-5, -5}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(ExpressHitTest(l, c.point), c.hit);
    }
}

TEST(ExpressLayoutTest, CellFramesAndTabCells)
{
    const ExpressLayout l = LayoutExpress(159, 21);
    EXPECT_EQ(CRect(ExpressCellFrame(l, 0)), CRect(10, 31, 36, 57));
    EXPECT_EQ(CRect(ExpressCellFrame(l, 53)), CRect(218, 161, 244, 187));
    // Every cell's frame hits back to that cell.
    for (int cell = 0; cell < 54; ++cell) {
        // Right and bottom are exclusive, so the last pixel inside is one less on both axes.
        const RECT f = ExpressCellFrame(l, cell);
        EXPECT_EQ(ExpressHitTest(l, POINT{f.left, f.top}), 0x200 | cell);
        EXPECT_EQ(ExpressHitTest(l, POINT{f.right - 1, f.bottom - 1}), 0x200 | cell);
    }
    EXPECT_EQ(ExpressTabSourceX(l, 1, 1, 1), 106);  // selected wins over hovered
    // Image frames are 53 apart: 0 for the hovered tab, 53 for neither state, 106 for the selected
    // one.
    EXPECT_EQ(ExpressTabSourceX(l, 0, 1, 0), 0);
    EXPECT_EQ(ExpressTabSourceX(l, 2, 1, 0), 53);
}

}  // namespace
