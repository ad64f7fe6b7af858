/*
 * Computes popup list rectangles and maps a vertical position back to a row, in integer arithmetic
 * with no stored state.
 */
#include "PopupGeometry.h"

TAccountListFrame AccountListFrame(int rows)
{
    if (rows < 0) rows = 0;
    // Two pixels go to the frame: 3 rows give 86, with the middle from 2 to 84.
    const int height = ACCOUNT_ROW_HEIGHT * rows + 2;
    TAccountListFrame frame;
    frame.window = TRect{0, 0, ACCOUNT_LIST_WIDTH, height};
    frame.top = TRect{0, 0, ACCOUNT_LIST_WIDTH, 2};
    frame.bottom = TRect{0, height - 2, ACCOUNT_LIST_WIDTH, height};
    frame.middle = TRect{0, 2, ACCOUNT_LIST_WIDTH, height - 2};
    return frame;
}

TRect AccountRowRect(int visual)
{
    const int top = ACCOUNT_ROW_HEIGHT * visual + 1;
    return TRect{0, top, ACCOUNT_LIST_WIDTH, top + ACCOUNT_ROW_HEIGHT};
}

TAccountRowParts AccountRowParts(const TRect& row)
{
    // The row's inner rectangle: 2 pixels in left and right, 4 at the top, 2 at the bottom.
    const TRect inner{row.left + 2, row.top + 4, row.right - 2, row.bottom - 2};
    TAccountRowParts parts;
    parts.highlight = inner;
    // A 15 x 15 square; for the row 0, 1, 214, 29 it is 192, 8, 207, 23.
    parts.deleteButton = TRect{inner.right - 20, inner.top + 3, inner.right - 5, inner.top + 18};
    parts.label = TRect{row.left + 2, row.top + 7, parts.deleteButton.left, inner.bottom};
    return parts;
}

int AccountRowAt(int y, int rows, bool clamp)
{
    if (rows <= 0) return -1;
    // Division truncates toward zero, so -5 / 28 would give row 0; negative y is caught first.
    const int visual = y < 0 ? -1 : y / ACCOUNT_ROW_HEIGHT;
    if (visual >= 0 && visual < rows) return visual;
    if (!clamp) return -1;
    return visual < 0 ? 0 : rows - 1;
}
