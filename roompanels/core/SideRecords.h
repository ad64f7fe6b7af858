// The records a room's outside module hands the side views: the match record in its two forms,
// the room status and the game record. Each reader takes the record's bytes and how many of
// them it may read, and reads nothing past that. Platform-free.
//   MatchForm, MatchRankEntry, MatchOwnResult, MatchInfo, MatchInfoDeclaredSize, ReadMatchInfo,
//   RoomStatus, ReadRoomStatus, RecordPeriod, GameRecord, ReadGameRecord
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "hall/RoomId.h"

namespace roompanels {

// Match-room form (room kinds 2 and 6) or knock-out form (room kind 8).
enum class MatchForm { kMatchRoom, kKnockOut };

// The fixed head of a match record: room id, counters, the length byte and the match id.
constexpr size_t kMatchInfoHeadSize = 39;
// The length byte's offset; it counts the bytes after the head.
constexpr size_t kMatchInfoLengthOffset = 24;
constexpr size_t kMatchIdSize = 14;
constexpr size_t kOwnResultSize = 36;
constexpr size_t kRankEntrySize = 14;
constexpr size_t kRankNameSize = 10;
// At most this many rank entries are read and shown.
constexpr int kMaxRankEntries = 10;
constexpr size_t kRoomStatusSize = 20;
constexpr size_t kGameRecordSize = 89;

struct MatchRankEntry {
    std::string name;  // GBK, at most 10 bytes, no half character at its end
    int32_t score = 0;
};

struct MatchOwnResult {
    int32_t rank = 0;
    int32_t score = 0;
    int32_t money = 0;
};

// What one match record says. The head is always there; the own result and the rank list only
// when the record's length carries them.
struct MatchInfo {
    uint32_t roomId = 0;
    int32_t firstProgress = 0;
    int32_t secondProgress = 0;
    uint8_t length = 0;
    std::string matchId;         // up to the first NUL, at most 14 bytes
    bool replacesList = false;   // the rank list is replaced by entries (perhaps none)
    bool hasOwnResult = false;   // own holds the record's own result
    MatchOwnResult own;
    std::vector<MatchRankEntry> entries;  // at most kMaxRankEntries

    uint32_t GameId() const { return CRoomId(roomId).GameId(); }
};

// The number of bytes the record declares: its head and the length byte's count after it.
// record holds at least kMatchInfoHeadSize bytes.
size_t MatchInfoDeclaredSize(const uint8_t* record);

// Reads a match record of which size bytes may be read (callers pass the declared size; a
// shorter size cuts the record there). False, with out untouched, when size is below the head.
//
// The length byte decides the rest. Match-room form: 0 carries nothing more; 36 and above the
// own result; entries (length - 36) / 14 from 50 on. Knock-out form: 8 or less carries nothing
// more; 44 and above the own result; entries (length - 44) / 14 from 58 on. A length between
// carries no own result (the one shown stays) but still replaces the list (by none).
bool ReadMatchInfo(const uint8_t* data, size_t size, MatchForm form, MatchInfo& out);

// The five words of the room status; the strip shows words 2 to 4.
struct RoomStatus {
    int32_t words[5] = {};
    int32_t Ready() const { return words[2]; }
    int32_t Playing() const { return words[3]; }
    int32_t BaseScore() const { return words[4]; }
};

// False, with out untouched, when fewer than kRoomStatusSize bytes may be read.
bool ReadRoomStatus(const uint8_t* data, size_t size, RoomStatus& out);

// One period of the game record; rates in hundredths of a percent.
struct RecordPeriod {
    int32_t rank = 0;
    int32_t totalRate = 0;
    int32_t landlordRate = 0;
    int32_t farmerRate = 0;
};

enum RecordPeriodIndex { kPeriodCurrent = 0, kPeriodWeek = 1, kPeriodMonth = 2, kPeriodYear = 3, kPeriodCount = 4 };

struct GameRecord {
    uint32_t roomId = 0;
    RecordPeriod periods[kPeriodCount];

    uint32_t GameId() const { return CRoomId(roomId).GameId(); }
};

// False, with out untouched, when fewer than kGameRecordSize bytes may be read.
bool ReadGameRecord(const uint8_t* data, size_t size, GameRecord& out);

}  // namespace roompanels
