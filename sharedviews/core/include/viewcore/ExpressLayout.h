// The emoticon picker's geometry: three tabs, one per sheet, over a grid of 9 x 6 faces of 26
// pixels; hit testing and the tab image cells. Platform-free.
//   ExpressLayout, LayoutExpress, kExpressHitTab, kExpressHitCell, ExpressHitTest, ExpressCellFrame,
//   ExpressTabSourceX, MayUseSheet
#pragma once

#include "platform/Geometry.h"

namespace viewcore {

constexpr int kExpressColumns = 9;
constexpr int kExpressRows = 6;
constexpr int kExpressCell = 26;
constexpr int kExpressSheets = 3;

struct ExpressLayout {
    RECT tabs{};        // the three tabs side by side
    int tabWidth = 0;
    int tabHeight = 0;
    POINT gridOrigin{};  // top-left of the face grid
    RECT grid{};         // 234 x 156
};

// From the tab image's size (three cells side by side): tabs at (8, 8), the grid 2 pixels
// right of the tabs' left edge and 2 below them.
ExpressLayout LayoutExpress(int tabImageWidth, int tabImageHeight);

constexpr int kExpressHitTab = 0x100;
constexpr int kExpressHitCell = 0x200;

// 0x200 | cell (row x 9 + column) inside the grid, 0x100 | tab inside the tabs, else 0.
int ExpressHitTest(const ExpressLayout& layout, POINT point);
// The 26 x 26 frame of a cell.
RECT ExpressCellFrame(const ExpressLayout& layout, int cell);
// The x of tab's cell in the tab image: selected 2 x width, hovered 0, otherwise width.
int ExpressTabSourceX(const ExpressLayout& layout, int tab, int selected, int hovered);
// A member of level may use the sheets up to its level (level 0 sheet 0 only).
inline bool MayUseSheet(int memberLevel, int sheet) { return memberLevel >= sheet; }

}  // namespace viewcore
