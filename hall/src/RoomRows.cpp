/*
 * Turns a game's room records into a plan of rows and texts without touching any control.
 * PlanRoomRows first counts the listed rooms to fix the number of rows, then walks them again to
 * make the fills. Names go into the plan whole; the row control shortens them with CutRoomName.
 */
#include "RoomRows.h"

#include "platform/Gbk.h"

namespace {

constexpr int kNameBytes = 14;

// Both passes of PlanRoomRows use this test, which keeps the row count and the row indexes in
// step.
bool IsListed(const TRoomRecord& room) { return room.listed != 2 && room.kind != 5; }

// The failure text stands in the column that the web reply fills later: the third for a timed
// match, the fourth for a daily one.
TRowFill MatchFill(const TRoomRecord& room, int index)
{
    TRowFill fill;
    fill.index = index;
    fill.name = room.name;
    fill.roomId = room.roomId;
    fill.text2 = room.text2;
    fill.buttonType = 1;
    if (room.matchState == 2) {
        fill.kind = ROW_TIMED_MATCH;
        fill.text3 = "载入失败";
        fill.text4 = "到点开赛";
    } else {
        fill.kind = ROW_DAILY_MATCH;
        fill.text3 = room.text3;
        fill.text4 = "载入失败";
    }
    return fill;
}

TRowFill OrdinaryFill(const TRoomRecord& room, int index)
{
    TRowFill fill;
    fill.index = index;
    fill.kind = ROW_ORDINARY;
    fill.name = room.name;
    fill.roomId = room.roomId;
    fill.text2 = room.text2;
    fill.text3 = room.text3;
    fill.text4 = RoomLoadText(room.online, room.capacity);
    return fill;
}

}  // namespace

const char* RoomLoadText(DWORD online, DWORD capacity)
{
    // 64-bit, so four times a large capacity does not wrap.
    const unsigned long long players = online, seats = capacity;
    // With a capacity of 100, 19 players give "空闲", 20 to 79 "正常" and 80 "繁忙". A capacity of 0
    // fails both tests and gives "繁忙".
    if (players < seats / 5) return "空闲";
    if (players < seats * 4 / 5) return "正常";
    return "繁忙";
}

std::string CutRoomName(const std::string& name, bool& cut)
{
    cut = name.size() > static_cast<size_t>(kNameBytes);
    if (!cut) return name;
    return name.substr(0, static_cast<size_t>(platform::SafeCut(name.data(), static_cast<int>(name.size()), kNameBytes))) +
           "..";
}

TRowPlan PlanRoomRows(const std::vector<TRoomRecord>& rooms, int limit)
{
    TRowPlan plan;
    for (const TRoomRecord& room : rooms)
        if (IsListed(room)) ++plan.rowCount;
    // A limit of 0 or less means no bound.
    if (limit > 0 && limit < plan.rowCount) plan.rowCount = limit;
    int j = 0;
    for (const TRoomRecord& room : rooms) {
        if (!IsListed(room)) continue;
        const bool nameOnly = room.kind == 4;
        TRowFill fill;
        if (nameOnly) {
            fill.index = j;
            fill.name = room.name;
            fill.roomId = room.roomId;
            fill.buttonType = 1;
        } else if (room.matchState == 2 || room.matchState == 8) {
            fill = MatchFill(room, j);
        } else {
            fill = OrdinaryFill(room, j);
        }
        // A fill past the last row changes nothing (the group has no such row).
        if (j < plan.rowCount) plan.fills.push_back(fill);
        ++j;
        if (!nameOnly && j >= plan.rowCount) break;
    }
    return plan;
}
