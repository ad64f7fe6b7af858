// What the room lists show of a game's rooms: the busy text of a room, the cut of a long room
// name, and which rows a game's group gets with which texts. Platform-free: the list controls
// carry the plan out (RoomContainer_win.h).
//   TRoomRecord, TRowFill, TRowPlan, RoomLoadText, CutRoomName, PlanRoomRows
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/Types.h"

// Row kinds.
enum : int {
    ROW_NONE = 0,         // a fresh row, and a name-only row (no kind is set for it)
    ROW_ORDINARY = 1,
    ROW_TIMED_MATCH = 2,
    ROW_DAILY_MATCH = 3,
};

// A room as the server tree lists it (the fields the lists read).
struct TRoomRecord {
    DWORD roomId = 0;
    std::string name;
    int listed = 0;          // 2: not listed
    BYTE kind = 0;           // 5: not listed, 4: a row of its name only
    DWORD capacity = 0;
    DWORD online = 0;
    BYTE matchState = 0;     // 2: timed match, 8: daily match
    std::string text2;       // the second column
    std::string text3;       // the third column
};

// One row's filling: the kind set first (ROW_NONE: none), then its texts. A text that is not
// given leaves its column as it is.
struct TRowFill {
    int index = 0;
    int kind = ROW_NONE;
    std::string name;
    DWORD roomId = 0;
    std::optional<std::string> text2, text3, text4;
    int buttonType = 0;  // 1: the button becomes "Look" (still "进入")
};

struct TRowPlan {
    int rowCount = 0;             // rows the group makes
    std::vector<TRowFill> fills;  // in filling order; only rows below rowCount
};

// "空闲" below a fifth of the capacity, "正常" below four fifths, else "繁忙" (unsigned integer
// arithmetic, truncating: a capacity of 4 is "正常" from 0 players on).
const char* RoomLoadText(DWORD online, DWORD capacity);

// A name longer than 14 bytes: its first 14 bytes, less a double-byte character that would be
// cut in two, followed by ".."; cut tells whether it was cut.
std::string CutRoomName(const std::string& name, bool& cut);

// The rows of a group for the rooms of a game in display order. Rooms that are not listed
// get no row; limit > 0 bounds the number of rows. Name-only rooms fill a row each but never end
// the filling, which stops once a room of another kind has filled the last row.
TRowPlan PlanRoomRows(const std::vector<TRoomRecord>& rooms, int limit);
