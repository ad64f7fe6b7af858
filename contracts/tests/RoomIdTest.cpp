// Room ids read as game kind, server index, game or match, and the game the room list shows.
#include <gtest/gtest.h>

#include "hall/RoomId.h"

namespace {

TEST(RoomId, KindIndexAndListedKind)
{
    const struct {
        DWORD id;
        int kind, index, listed;  // listed 0 for a kind of its own: a match
    } rows[] = {
        {0, 0, 0, 0},
        {999, 0, 999, 0},
        {1000, 1, 0, 1},
        {12003, 12, 3, 12},
        {54001, 54, 1, 54},
        {100999, 100, 999, 100},  // kind 100 is still a game of its own
        {101000, 101, 0, 0},      // match kinds are listed under game 0
        {150001, 150, 1, 0},
        {201999, 201, 999, 0},
        {0xFFFFFFFF, 4294967, 295, 0},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.id, CRoomId::Of(static_cast<DWORD>(row.kind), static_cast<DWORD>(row.index)).Value());
        const CRoomId id(row.id);
        EXPECT_EQ(row.id, id.Value()) << row.id;
        EXPECT_EQ(row.kind, id.Kind()) << row.id;
        EXPECT_EQ(static_cast<DWORD>(row.kind), id.GameId()) << row.id;
        EXPECT_EQ(row.index, id.Index()) << row.id;
        EXPECT_EQ(row.listed, id.ListedKind()) << row.id;
        EXPECT_EQ(row.kind > 0 && row.listed == 0, id.IsMatch()) << row.id;
    }
}

}  // namespace
