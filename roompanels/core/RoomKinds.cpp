/*
 * Maps a room's kind to its side view and a list row to the rank shown there.
 */
#include "RoomKinds.h"

namespace roompanels {

SideViewKind SideViewForRoomKind(int roomKind)
{
    switch (roomKind) {
    case 2:
    case 6:
        return {SideViewClass::kMatch, 1506};
    case 8:
        return {SideViewClass::kKnockOut, 1506};
    case 0:
    case 3:
    case 4:
    case 7:
        return {SideViewClass::kAntiCheat, 1507};
    default:
        return {};
    }
}

// Integer division makes the pairs: rows 0 and 1 give 2 / 2 and 3 / 2, both 1, and row 2 gives 2.
int RankOfRow(int row, int roomKind) { return roomKind == 6 ? (row + 2) / 2 : row + 1; }

}  // namespace roompanels
