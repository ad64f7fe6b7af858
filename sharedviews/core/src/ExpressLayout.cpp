/*
 * Places the picker's tabs and grid from the tab image's size, then answers hit tests and frame
 * requests from that one layout. Cells are numbered row by row, and hit testing and frames share
 * this numbering, so a hit cell's number can go straight to ExpressCellFrame.
 */
#include "viewcore/ExpressLayout.h"

namespace viewcore {
namespace {

// Right and bottom edges are outside, which keeps the computed column, row and tab below their
// counts.
bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace

ExpressLayout LayoutExpress(int tabImageWidth, int tabImageHeight)
{
    ExpressLayout l;
    l.tabWidth = tabImageWidth / kExpressSheets;
    l.tabHeight = tabImageHeight;
    l.tabs = RECT{8, 8, 8 + kExpressSheets * l.tabWidth, 8 + l.tabHeight};
    l.gridOrigin = POINT{l.tabs.left + 2, l.tabs.bottom + 2};
    l.grid = RECT{l.gridOrigin.x, l.gridOrigin.y, l.gridOrigin.x + kExpressColumns * kExpressCell,
                  l.gridOrigin.y + kExpressRows * kExpressCell};
    return l;
}

int ExpressHitTest(const ExpressLayout& layout, POINT point)
{
    if (Inside(layout.grid, point)) {
        const int column = (point.x - layout.grid.left) / kExpressCell;
        const int row = (point.y - layout.grid.top) / kExpressCell;
        // With the grid at (10, 30), point (63, 57) is column 2, row 1: 0x200 | 11. Cells end at
        // 53, so the number never touches the flag bits.
        return kExpressHitCell | (row * kExpressColumns + column);
    }
    // An image narrower than three pixels gives tab width 0, which must not reach the division.
    if (layout.tabWidth > 0 && Inside(layout.tabs, point)) {
        return kExpressHitTab | ((point.x - layout.tabs.left) / layout.tabWidth);
    }
    return 0;
}

RECT ExpressCellFrame(const ExpressLayout& layout, int cell)
{
    const int x = layout.grid.left + (cell % kExpressColumns) * kExpressCell;
    const int y = layout.grid.top + (cell / kExpressColumns) * kExpressCell;
    return RECT{x, y, x + kExpressCell, y + kExpressCell};
}

int ExpressTabSourceX(const ExpressLayout& layout, int tab, int selected, int hovered)
{
    if (tab == selected) return 2 * layout.tabWidth;
    if (tab == hovered) return 0;
    return layout.tabWidth;
}

}  // namespace viewcore
