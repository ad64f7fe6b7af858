// The window messages of the side views: those the caller sends to a view, those the views send
// among their own windows, and those the fetch workers send back, and the records the caller's
// messages carry. Records are packed little-endian byte layouts; texts are GBK and NUL-padded;
// numbers are 32-bit. They belong to the sender and are read while the message is handled, so
// the caller sends them (a posted record must stay alive until the view has handled it).
// "player" is the host's IGameObject*, which must outlive the view. Platform-free.
//   WM_SIDE_* message numbers, tagMatchInfoHead, tagMatchOwnResult, tagMatchRankEntry,
//   tagRoomStatus, tagRecordPeriod, tagGameRecord
#pragma once

#include <cstdint>

// From the caller (wParam, lParam as noted).
#define WM_SIDE_ROOM_STATUS     0x415  // player or null, five words of room status
#define WM_SIDE_GAME_RECORD     0x417  // game record, 0
#define WM_SIDE_REWARD_URL      0x41B  // player, base address of the reward service
#define WM_SIDE_TASK_URL        0x41E  // player, base address of the task web API
#define WM_SIDE_TASK_PUSH       0x41F  // JSON text of a task push, 0
#define WM_SIDE_MATCH_INFO      0x44E  // match record, 0
// The anti-cheat room's chat messages, which the anti-cheat view accepts and drops (result 1).
#define WM_SIDE_CHAT_FIRST      0x408
#define WM_SIDE_CHAT_SECOND     0x409
#define WM_SIDE_CHAT_THIRD      0x40A
#define WM_SIDE_CHAT_FOURTH     0x410
#define WM_SIDE_CHAT_FIFTH      0x412

// Among the anti-cheat view's windows.
#define WM_SIDE_STRIP_STATUS    0x416  // 0, five words of room status (to the room strip)
#define WM_SIDE_RECORD_PAGE     0x418  // 0, game record (to the record page)
#define WM_SIDE_RECORD_TAB      0x41C  // tab 0 reward, 1 task, 2 record (to the record area)
#define WM_SIDE_PLAYER_CARD     0x41D  // player, 0 (to the player card)

// From the fetch workers and the task box (to the view or record area that holds the panels).
#define WM_SIDE_TASK_NOTICE     0x420  // reply text of a task claim, 0 (to the caller's window)
#define WM_SIDE_TASKS_LOADED    0x421  // task list (CTaskList*), TRUE when the fetch succeeded
#define WM_SIDE_REWARDS_LOADED  0x422  // totals record, array of item records (0 on failure)
#define WM_SIDE_TASK_DOT        0x423  // TRUE when a task can be claimed, 0

#pragma pack(push, 1)

// The head of a match record; the length byte counts the bytes after it. In the match-room form
// (room kinds 2 and 6) the own result follows at once and then (length - 36) / 14 rank entries;
// in the knock-out form (kind 8) a word and a reserved word come first, then the own result and
// (length - 44) / 14 entries.
struct tagMatchInfoHead {
    uint32_t dwRoomID;         // the game id is the room id / 1000
    uint8_t cbReserved1[8];
    int32_t lFirstProgress;    // either counter above 0: the full ranking shows its update image
    uint8_t cbReserved2[4];
    int32_t lSecondProgress;
    uint8_t cbLength;
    char szMatchID[14];        // up to the first NUL
};
static_assert(sizeof(tagMatchInfoHead) == 39, "match record head");

struct tagMatchOwnResult {
    uint8_t cbReserved1[12];
    int32_t lRank;
    uint8_t cbReserved2[4];
    int32_t lScore;
    int32_t lMoney;
    uint8_t cbReserved3[8];
};
static_assert(sizeof(tagMatchOwnResult) == 36, "own result");

struct tagMatchRankEntry {
    char szName[10];           // a name of ten bytes has no NUL
    int32_t lScore;
};
static_assert(sizeof(tagMatchRankEntry) == 14, "rank entry");

struct tagRoomStatus {
    int32_t lWords[5];         // 2 players ready, 3 players in game, 4 base score
};
static_assert(sizeof(tagRoomStatus) == 20, "room status");

// Rates in hundredths of a percent.
struct tagRecordPeriod {
    int32_t lRank;
    int32_t lTotalRate;
    int32_t lLandlordRate;
    int32_t lFarmerRate;
};
static_assert(sizeof(tagRecordPeriod) == 16, "record period");

struct tagGameRecord {
    uint32_t dwRoomID;
    uint8_t cbReserved[21];
    tagRecordPeriod periods[4];  // current, week, month, year
};
static_assert(sizeof(tagGameRecord) == 89, "game record");

#pragma pack(pop)
