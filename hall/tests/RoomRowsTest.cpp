// The room lists' rows: busy texts, the cut of long names, and which rows a game's rooms fill.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RoomRows.h"

namespace {

// Checks the rules that turn a game's rooms into list rows, on plain records and without a window:
// the busy text from online and capacity, the shortening of names, and the plan of which room goes
// into which row with what texts and button. The plan tests build their rooms with one helper, so
// a case names just the fields that matter to it.
TEST(RoomRows, LoadTextFollowsTheShareOfTheCapacity)
{
    // Both limits are whole-number divisions: below capacity / 5 is idle, from capacity * 4 / 5 on
    // is busy. For a capacity of 4 they are 0 and 3; for 0 both are 0, which makes an empty room
    // busy. In 32 bits the product for 4000000000 would wrap and give a limit of 623019622, so the
    // last row would come out busy.
    const struct {
        DWORD online, capacity;
        const char* text;
    } rows[] = {
        {19, 100, "空闲"}, {20, 100, "正常"}, {79, 100, "正常"}, {80, 100, "繁忙"}, {100, 100, "繁忙"},
        {0, 4, "正常"},  // 4 / 5 is 0: no room is ever idle
        {3, 4, "繁忙"},  {0, 0, "繁忙"},
        // Four times the capacity is more than 32 bits hold.
        {2000000000u, 4000000000u, "正常"},
    };
    for (const auto& row : rows)
        EXPECT_STREQ(row.text, RoomLoadText(row.online, row.capacity)) << row.online << " of " << row.capacity;
}

TEST(RoomRows, LongNamesAreCutAtACharacterBoundary)
{
    // A name of up to 14 bytes stays whole. A longer one keeps at most 14 and gets two dots; a
    // two-byte character that would straddle the limit is dropped whole, leaving 13.
    const struct {
        const char* name;
        const char* shown;
        bool cut;
    } rows[] = {
        {"新手场", "新手场", false},
        {"abcdefghijklmn", "abcdefghijklmn", false},            // 14 bytes
        {"abcdefghijklmno", "abcdefghijklmn..", true},          // 15 bytes
        {"一二三四五六七八", "一二三四五六七..", true},         // 16 bytes: 14 end between characters
        {"a一二三四五六七", "a一二三四五六..", true},           // 15 bytes: byte 14 starts a character
        {"", "", false},
    };
    for (const auto& row : rows) {
        // Starts as the wrong answer, so a call that leaves the flag alone fails.
        bool cut = !row.cut;
        EXPECT_EQ(row.shown, CutRoomName(row.name, cut)) << row.name;
        EXPECT_EQ(row.cut, cut) << row.name;
    }
}

// The default 50 online of 100 gives an ordinary row the middle busy text.
TRoomRecord Room(DWORD id, const char* name, BYTE kind = 0, BYTE matchState = 0, int listed = 0)
{
    TRoomRecord room;
    room.roomId = id;
    room.name = name;
    room.kind = kind;
    room.matchState = matchState;
    room.listed = listed;
    room.capacity = 100;
    room.online = 50;
    room.text2 = "T2";
    room.text3 = "T3";
    return room;
}

// index:roomId per fill, in filling order.
std::string Fills(const TRowPlan& plan)
{
    std::string text;
    for (const TRowFill& fill : plan.fills) text += std::to_string(fill.index) + ":" + std::to_string(fill.roomId) + " ";
    return text;
}

TEST(RoomRows, WhichRoomsFillWhichRows)
{
    const TRoomRecord a = Room(12001, "A"), b = Room(12002, "B"), c = Room(12003, "C"), d = Room(12004, "D"),
                      e = Room(12005, "E");
    const TRoomRecord n1 = Room(12011, "N1", 4), n2 = Room(12012, "N2", 4);
    // A listed value of 2 or a kind of 5 keeps a room out of both the fills and the row count.
    const TRoomRecord hidden = Room(12021, "H", 0, 0, 2), unlisted = Room(12022, "U", 5);
    const struct {
        const char* label;
        std::vector<TRoomRecord> rooms;
        // 0 means no limit; otherwise the row count is the smaller of this and the number of
        // listed rooms.
        int limit;
        int rowCount;
        const char* fills;
    } rows[] = {
        {"no limit", {a, b, c}, 0, 3, "0:12001 1:12002 2:12003 "},
        {"limit of three, five rooms", {a, b, c, d, e}, 3, 3, "0:12001 1:12002 2:12003 "},
        {"limit above the rooms", {a, b}, 5, 2, "0:12001 1:12002 "},
        {"not listed rooms take no row", {a, hidden, unlisted, b}, 0, 2, "0:12001 1:12002 "},
        {"name-only rooms fill rows", {n1, a, b}, 0, 3, "0:12011 1:12001 2:12002 "},
        {"name-only rooms do not stop the filling", {n1, a, n2, b, c}, 3, 3, "0:12011 1:12001 2:12012 "},
        {"past the last row a name-only room changes nothing", {a, n1, n2, b}, 2, 2, "0:12001 1:12011 "},
        {"no rooms", {}, 0, 0, ""},
        {"no listed rooms", {hidden, unlisted}, 0, 0, ""},
    };
    for (const auto& row : rows) {
        const TRowPlan plan = PlanRoomRows(row.rooms, row.limit);
        EXPECT_EQ(row.rowCount, plan.rowCount) << row.label;
        EXPECT_EQ(row.fills, Fills(plan)) << row.label;
    }
}

TEST(RoomRows, EachKindGetsItsTexts)
{
    const std::vector<TRoomRecord> rooms = {Room(12001, "普通", 0, 0), Room(150001, "每日赛", 0, 8),
                                            Room(150002, "定时赛", 0, 2), Room(12011, "名字", 4)};
    const TRowPlan plan = PlanRoomRows(rooms, 0);
    // Must stop the test on a wrong count, because the loop below indexes four fills.
    ASSERT_EQ(4u, plan.fills.size());
    // Match rows begin with a placeholder in the column their web reply fills: the fourth for a
    // daily match, the third for a timed one.
    const struct {
        int kind;
        const char *text2, *text3, *text4;
        int button;
    } expected[] = {
        {ROW_ORDINARY, "T2", "T3", "正常", 0},
        {ROW_DAILY_MATCH, "T2", "T3", "载入失败", 1},
        {ROW_TIMED_MATCH, "T2", "载入失败", "到点开赛", 1},
        {ROW_NONE, nullptr, nullptr, nullptr, 1},
    };
    auto same = [](const std::optional<std::string>& text, const char* want) {
        // A null expectation demands that no text is set at all; an empty string would fail.
        return want ? text && *text == want : !text;
    };
    for (size_t i = 0; i < 4; ++i) {
        const TRowFill& fill = plan.fills[i];
        EXPECT_EQ(expected[i].kind, fill.kind) << i;
        EXPECT_TRUE(same(fill.text2, expected[i].text2)) << i;
        EXPECT_TRUE(same(fill.text3, expected[i].text3)) << i;
        EXPECT_TRUE(same(fill.text4, expected[i].text4)) << i;
        EXPECT_EQ(expected[i].button, fill.buttonType) << i;
        EXPECT_EQ(rooms[i].name, fill.name) << i;
    }
}

}  // namespace
