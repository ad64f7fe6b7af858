/*
 * Pure arithmetic that turns a list's rectangle into rectangles for its groups, a group's parts
 * and a row's parts. The functions keep no state and work from the outside in: a rectangle from
 * LayOutGroups suits LayOutGroupParts, and the row rectangles made there suit LayOutRowParts.
 */
#include "RoomListLayout.h"

namespace {

RECT Box(int x, int y, int cx, int cy) { return RECT{x, y, x + cx, y + cy}; }

// Vertical room of one group's title and of the gap after it.
constexpr int kGroupStep = 38;
// A group is shown only when this much of it fits.
constexpr int kGroupMinimum = 60;

}  // namespace

std::vector<TGroupPlace> LayOutGroups(const RECT& list, const std::vector<TGroupInput>& groups)
{
    const int T = list.top, B = list.bottom, L = list.left, W = list.right - list.left;
    std::vector<TGroupPlace> places(groups.size());
    int rowsBefore = 0, placed = 0, lastHeight = 0;
    bool overflowed = false;
    for (size_t i = 0; i < groups.size(); ++i) {
        if (overflowed) continue;
        // With the list's top at 0 and a first group of 3 open rows, that group starts at 5 and is
        // 124 high; the second starts at 96 + 38 + 5 = 139, which leaves a gap of 10.
        const int y = T + ROOM_ROW_HEIGHT * rowsBefore + kGroupStep * placed + 5;
        // A skipped group advances neither counter, so the later ones get the same y and stay
        // hidden too.
        if (y + kGroupMinimum > B) continue;
        const int rows = groups[i].expanded ? groups[i].rowCount : 0;
        int height = ROOM_ROW_HEIGHT * rows + ROOM_TITLE_HEIGHT;
        if (y + height > B) {
            height = B - y;
            overflowed = true;
            places[i].overflowed = true;
        }
        places[i].visible = true;
        places[i].rect = Box(L - 7, y, W + 13, height);
        ++placed;
        rowsBefore += rows;
        lastHeight = height;
    }
    // A visible last group was also the last one placed, so lastHeight is its own. A cut group
    // already ends at B and does not move.
    if (places.size() > 1 && places.back().visible) places.back().rect = Box(L - 7, B - lastHeight, W + 13, lastHeight);
    return places;
}

TGroupParts LayOutGroupParts(const RECT& group, bool expanded, int titleWidth, int rowCount)
{
    const int left = group.left, top = group.top, width = group.right - group.left, height = group.bottom - group.top;
    TGroupParts parts{};
    parts.titleBar = Box(left + 10, top, width - 20, ROOM_TITLE_HEIGHT);
    parts.titleBarOpen = expanded;
    parts.title = Box(left + 25, top, titleWidth, ROOM_TITLE_HEIGHT);
    parts.rulesLink = Box(left + 125, top + 1, 50, ROOM_TITLE_HEIGHT);
    parts.arrow = POINT{group.right - 40, top + 10};
    parts.arrowSourceX = expanded ? 0 : 10;
    // The index of the last row that fits (-1: none). Negative heights divide towards zero:
    // a group of its title alone shows no row.
    const int last = (height - ROOM_TITLE_HEIGHT) / ROOM_ROW_HEIGHT - 1;
    // A negative count would turn into a huge size_t, so it gives no rows.
    parts.rows.resize(static_cast<size_t>(rowCount > 0 ? rowCount : 0));
    for (int i = 0; i < rowCount; ++i) {
        TRowPlace& row = parts.rows[static_cast<size_t>(i)];
        row.visible = i <= last;
        // No row is marked when the height has room for more rows than rowCount.
        row.last = i == last;
        if (row.visible) row.rect = Box(left, top + ROOM_TITLE_HEIGHT + ROOM_ROW_HEIGHT * i, width, ROOM_ROW_HEIGHT);
    }
    return parts;
}

TRowParts LayOutRowParts(const RECT& row)
{
    const int left = row.left, top = row.top, right = row.right, bottom = row.bottom;
    const int width = right - left, height = bottom - top;
    // A width of 515 gives a = 40: column 2 is 120 wide and column 3 is 83.
    const int a = (width - 315) / 5;
    TRowParts parts{};
    parts.background = Box(left + 10, top, width - 20, height);
    parts.highlight = Box(left + 11, top, width - 22, height - 1);
    parts.name = Box(left + 25, top - 1, 100, height);
    parts.column2 = Box(left + 125, top - 1, 3 * a, height);
    parts.column3 = Box(left + 125 + 3 * a, top - 1, 2 * a + 3, height);
    parts.column4 = Box(right - 200, top - 1, 90, height);
    parts.button = Box(right - 114, top + 3, 88, 22);
    parts.separator = Box(left + 25, bottom - 1, width - 57, 1);
    return parts;
}
