// Which side view a room kind gets. Platform-free.
//   SideViewClass, SideViewKind, SideViewForRoomKind, RankOfRow
#pragma once

namespace roompanels {

enum class SideViewClass { kNone, kMatch, kKnockOut, kAntiCheat };

struct SideViewKind {
    SideViewClass viewClass = SideViewClass::kNone;
    int controlId = 0;  // the view window's id; 0 with no view
};

// 2 and 6: match view (id 1506); 8: knock-out view (1506); 0, 3, 4, 7: anti-cheat view (1507);
// any other kind: none.
SideViewKind SideViewForRoomKind(int roomKind);

// The rank a match view shows in row (from 0): 1, 2, 3, ... and in rooms of kind 6 pairs
// 1, 1, 2, 2, 3, 3, ...
int RankOfRow(int row, int roomKind);

}  // namespace roompanels
