// libFuzzer target over the readers of the records a room's module hands the side views: the
// match record in both forms, the room status and the game record, and the texts made from
// what they read. Each reader gets exactly the input's bytes, so a read past them trips the
// address sanitizer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "RoomKinds.h"
#include "SideRecords.h"
#include "SideText.h"

using namespace roompanels;

namespace {

void ReadMatch(const uint8_t* data, size_t size, MatchForm form)
{
    MatchInfo info;
    if (!ReadMatchInfo(data, size, form, info)) return;
    if (info.entries.size() > static_cast<size_t>(kMaxRankEntries)) std::abort();
    if (info.hasOwnResult && !info.replacesList) std::abort();
    if (info.matchId.size() > kMatchIdSize) std::abort();
    for (size_t row = 0; row < info.entries.size(); ++row) {
        if (info.entries[row].name.size() > kRankNameSize) std::abort();
        if (RankOfRow(static_cast<int>(row), 6) < 1) std::abort();
    }
    RankDigits(info.own.rank, 280);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy of exactly size bytes on the heap, so the sanitizer sees its end.
    std::vector<uint8_t> bytes(data, data + size);
    const uint8_t* p = bytes.empty() ? nullptr : bytes.data();
    ReadMatch(p, size, MatchForm::kMatchRoom);
    ReadMatch(p, size, MatchForm::kKnockOut);

    RoomStatus status;
    ReadRoomStatus(p, size, status);

    GameRecord record;
    if (ReadGameRecord(p, size, record)) {
        for (int column = 0; column < kPeriodCount; ++column) {
            const RecordPeriod& now = record.periods[kPeriodCurrent];
            const RecordPeriod& then = record.periods[column];
            RecordCellFor(column, now.rank, then.rank, false);
            RecordCellFor(column, now.totalRate, then.totalRate, true);
            RecordCellFor(column, now.landlordRate, then.landlordRate, true);
            RecordCellFor(column, now.farmerRate, then.farmerRate, true);
        }
    }
    return 0;
}
