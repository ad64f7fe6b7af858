#include "SideRecords.h"

#include <algorithm>
#include <cstring>

#include "platform/Gbk.h"

namespace roompanels {

namespace {

constexpr size_t kOwnRankOffset = 12;
constexpr size_t kOwnScoreOffset = 20;
constexpr size_t kOwnMoneyOffset = 24;

// Little-endian words, whatever the host's order.
uint32_t ReadU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

int32_t ReadI32(const uint8_t* p) { return static_cast<int32_t>(ReadU32(p)); }

// A NUL-padded text field: up to its first NUL, and a double-byte character cut in two at the
// field's end is dropped rather than shown as half a character.
std::string TextField(const uint8_t* p, size_t size)
{
    const void* nul = std::memchr(p, 0, size);
    const size_t length = nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - p) : size;
    size_t kept = 0;
    while (kept < length) {
        if (platform::IsLeadByte(p[kept])) {
            if (kept + 1 >= length) break;
            kept += 2;
        } else {
            ++kept;
        }
    }
    return std::string(reinterpret_cast<const char*>(p), kept);
}

// The shape of each form after the head.
struct FormShape {
    size_t leadBytes;    // bytes before the own result
    size_t minLength;    // a length above this carries more than the head
};

FormShape ShapeOf(MatchForm form)
{
    // The knock-out form has a word and a reserved word before its own result, and a length of
    // up to 8 says nothing beyond the head.
    return form == MatchForm::kKnockOut ? FormShape{8, 8} : FormShape{0, 0};
}

}  // namespace

size_t MatchInfoDeclaredSize(const uint8_t* record) { return kMatchInfoHeadSize + record[kMatchInfoLengthOffset]; }

bool ReadMatchInfo(const uint8_t* data, size_t size, MatchForm form, MatchInfo& out)
{
    if (!data || size < kMatchInfoHeadSize) return false;
    MatchInfo info;
    info.roomId = ReadU32(data);
    info.firstProgress = ReadI32(data + 12);
    info.secondProgress = ReadI32(data + 20);
    info.length = data[kMatchInfoLengthOffset];
    info.matchId = TextField(data + 25, kMatchIdSize);

    const FormShape shape = ShapeOf(form);
    // What may be read after the head: the declared length, cut by the bytes there are.
    const size_t body = std::min<size_t>(info.length, size - kMatchInfoHeadSize);
    if (info.length > shape.minLength) {
        info.replacesList = true;
        const uint8_t* own = data + kMatchInfoHeadSize + shape.leadBytes;
        const size_t resultEnd = shape.leadBytes + kOwnResultSize;
        if (body >= resultEnd) {
            info.hasOwnResult = true;
            info.own.rank = ReadI32(own + kOwnRankOffset);
            info.own.score = ReadI32(own + kOwnScoreOffset);
            info.own.money = ReadI32(own + kOwnMoneyOffset);
            const size_t count = std::min<size_t>((body - resultEnd) / kRankEntrySize, kMaxRankEntries);
            const uint8_t* entry = own + kOwnResultSize;
            for (size_t i = 0; i < count; ++i, entry += kRankEntrySize)
                info.entries.push_back({TextField(entry, kRankNameSize), ReadI32(entry + kRankNameSize)});
        }
    }
    out = std::move(info);
    return true;
}

bool ReadRoomStatus(const uint8_t* data, size_t size, RoomStatus& out)
{
    if (!data || size < kRoomStatusSize) return false;
    for (int i = 0; i < 5; ++i) out.words[i] = ReadI32(data + 4 * i);
    return true;
}

bool ReadGameRecord(const uint8_t* data, size_t size, GameRecord& out)
{
    if (!data || size < kGameRecordSize) return false;
    GameRecord record;
    record.roomId = ReadU32(data);
    const uint8_t* block = data + 25;
    for (RecordPeriod& period : record.periods) {
        period.rank = ReadI32(block);
        period.totalRate = ReadI32(block + 4);
        period.landlordRate = ReadI32(block + 8);
        period.farmerRate = ReadI32(block + 12);
        block += 16;
    }
    out = record;
    return true;
}

}  // namespace roompanels
