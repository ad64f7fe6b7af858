/*
 * Checks the readers that turn raw bytes into match, room status and game records. Most records
 * are laid out by hand at fixed offsets, with PutWord and MatchRecord; the last test builds them
 * from the declared structures, so the two descriptions of the layout are held against each other.
 * A reader is told how many bytes it may read, while a match record also states its own length,
 * and the tests vary both to see which parts are then reported. Input too short for the fixed part
 * is refused and leaves the output as it was.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "SideRecords.h"
#include "roompanels/SideMessages.h"

using namespace roompanels;

namespace {

// Writes the lowest byte first. Signed values are cast by the caller and keep their bit pattern,
// so -2 becomes FE FF FF FF. The four bytes must lie inside the vector; nothing here checks that.
void PutWord(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// One line of a match's ranking as MatchRecord writes it: ten bytes of name, then four of score.
struct Entry {
    std::string name;
    int32_t score;
};

// A match record of exactly its declared size (39 + length bytes), so reading one byte past it
// trips the sanitizer natively. Own result (rank, score, money) and entries are written where
// the length leaves room for them.
std::vector<uint8_t> MatchRecord(MatchForm form, uint8_t length, uint32_t roomId, const std::string& matchId,
                                 MatchOwnResult own = {}, const std::vector<Entry>& entries = {})
{
    // The filler 0xEE makes a field that was never written stand out, where zeros could pass for a
    // valid value.
    std::vector<uint8_t> bytes(kMatchInfoHeadSize + length, 0xEE);
    PutWord(bytes, 0, roomId);
    PutWord(bytes, 12, 3);   // first progress counter
    PutWord(bytes, 20, 0);   // second
    // The length byte at 24 counts only what follows the head. The match id takes the 14 bytes
    // from 25, which ends the head at 39.
    bytes[24] = length;
    std::memset(&bytes[25], 0, 14);
    // An id of 14 bytes fills its field with no NUL after it, a case the reader has to cope with.
    std::memcpy(&bytes[25], matchId.data(), std::min<size_t>(matchId.size(), 14));
    // The knock-out form has 8 more bytes between the head and the own result, which therefore
    // starts at 47 and not at 39.
    const size_t ownAt = kMatchInfoHeadSize + (form == MatchForm::kKnockOut ? 8 : 0);
    // The own result is written only when all its 36 bytes fit. In the match room form a length of
    // 35 gives 74 bytes where 75 are needed, so the filler stays.
    if (bytes.size() >= ownAt + 36) {
        PutWord(bytes, ownAt + 12, static_cast<uint32_t>(own.rank));
        PutWord(bytes, ownAt + 20, static_cast<uint32_t>(own.score));
        PutWord(bytes, ownAt + 24, static_cast<uint32_t>(own.money));
    }
    size_t at = ownAt + 36;
    for (const Entry& e : entries) {
        // Stops at the first entry that does not fit whole. At length 49 the record has 88 bytes
        // and the first entry would end at 89, so none is written. Without room for an own result
        // this also ends the loop at once.
        if (at + 14 > bytes.size()) break;
        std::memset(&bytes[at], 0, 10);
        std::memcpy(&bytes[at], e.name.data(), std::min<size_t>(e.name.size(), 10));
        PutWord(bytes, at + 10, static_cast<uint32_t>(e.score));
        at += 14;
    }
    return bytes;
}

// Names count up from p1 and scores fall by ten from 1000, so entry i can be checked from its
// index alone and a swapped or skipped entry shows.
std::vector<Entry> Entries(int n)
{
    std::vector<Entry> entries;
    for (int i = 0; i < n; ++i) entries.push_back({"p" + std::to_string(i + 1), 1000 - 10 * i});
    return entries;
}

}  // namespace

TEST(MatchInfoReader, FixedVectorOfTheMatchRoomForm)
{
    // Room 259001, counters 1 and -2, match "20140101A", own rank 7, score 1500, money -30,
    // one entry "abcdefghij" (ten bytes, no NUL) with score 88: length 36 + 14 = 50.
    const std::vector<uint8_t> record = {
        0xB9, 0xF3, 0x03, 0x00,                                      // room id 259001
        0, 0, 0, 0, 0, 0, 0, 0,                                      // reserved
        0x01, 0x00, 0x00, 0x00,                                      // first counter
        0, 0, 0, 0,                                                  // reserved
        0xFE, 0xFF, 0xFF, 0xFF,                                      // second counter
        50,                                                          // length
        '2', '0', '1', '4', '0', '1', '0', '1', 'A', 0, 0, 0, 0, 0,  // match id
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                          // own result +0
        0x07, 0, 0, 0, 0, 0, 0, 0,                                   // +12 rank
        0xDC, 0x05, 0, 0,                                            // +20 score
        0xE2, 0xFF, 0xFF, 0xFF,                                      // +24 money
        0, 0, 0, 0, 0, 0, 0, 0,                                      // +28
        'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 0x58, 0, 0, 0,
    };
    // The head's 39 bytes and the stated length of 50 make 89, so the size in hand and the
    // declared size agree.
    ASSERT_EQ(89u, record.size());
    ASSERT_EQ(record.size(), MatchInfoDeclaredSize(record.data()));
    MatchInfo info;
    ASSERT_TRUE(ReadMatchInfo(record.data(), record.size(), MatchForm::kMatchRoom, info));
    EXPECT_EQ(259001u, info.roomId);
    // The game id is the room id without its last three digits: 259001 gives 259.
    EXPECT_EQ(259u, info.GameId());
    EXPECT_EQ(1, info.firstProgress);
    EXPECT_EQ(-2, info.secondProgress);
    EXPECT_EQ("20140101A", info.matchId);
    EXPECT_TRUE(info.replacesList);
    ASSERT_TRUE(info.hasOwnResult);
    EXPECT_EQ(7, info.own.rank);
    EXPECT_EQ(1500, info.own.score);
    EXPECT_EQ(-30, info.own.money);
    ASSERT_EQ(1u, info.entries.size());
    EXPECT_EQ("abcdefghij", info.entries[0].name) << "a name of ten bytes is shown whole";
    EXPECT_EQ(88, info.entries[0].score);
}

TEST(MatchInfoReader, LengthsOfBothForms)
{
    // A record replaces the list once its length goes past the form's fixed start, 0 bytes for the
    // match room and 8 for knock-out. The own result needs 36 bytes more and each entry another
    // 14. So knock-out length 58 is 8 + 36 + 14, one entry, and match room length 204 is 36 + 12 *
    // 14, twelve entries of which ten are read.
    const struct {
        const char* label;
        MatchForm form;
        int length;
        bool replacesList;
        bool hasOwnResult;
        size_t entries;
    } cases[] = {
        {"match room, length 0: the head only", MatchForm::kMatchRoom, 0, false, false, 0},
        {"match room, length 1: no own result yet", MatchForm::kMatchRoom, 1, true, false, 0},
        {"match room, length 35: one byte short of the own result", MatchForm::kMatchRoom, 35, true, false, 0},
        {"match room, length 36: own result, no entries", MatchForm::kMatchRoom, 36, true, true, 0},
        {"match room, length 49: a partial entry is not read", MatchForm::kMatchRoom, 49, true, true, 0},
        {"match room, length 50: one entry", MatchForm::kMatchRoom, 50, true, true, 1},
        {"match room, length 64: two entries", MatchForm::kMatchRoom, 64, true, true, 2},
        {"match room, length 176: ten entries", MatchForm::kMatchRoom, 176, true, true, 10},
        {"match room, length 204: twelve entries, ten read", MatchForm::kMatchRoom, 204, true, true, 10},
        {"match room, length 255", MatchForm::kMatchRoom, 255, true, true, 10},
        {"knock-out, length 0", MatchForm::kKnockOut, 0, false, false, 0},
        {"knock-out, length 8: the head only", MatchForm::kKnockOut, 8, false, false, 0},
        {"knock-out, length 9: no own result yet", MatchForm::kKnockOut, 9, true, false, 0},
        {"knock-out, length 43: one byte short of the own result", MatchForm::kKnockOut, 43, true, false, 0},
        {"knock-out, length 44: own result, no entries", MatchForm::kKnockOut, 44, true, true, 0},
        {"knock-out, length 57: a partial entry is not read", MatchForm::kKnockOut, 57, true, true, 0},
        {"knock-out, length 58: one entry", MatchForm::kKnockOut, 58, true, true, 1},
        {"knock-out, length 72: two entries", MatchForm::kKnockOut, 72, true, true, 2},
        {"knock-out, length 212: twelve entries, ten read", MatchForm::kKnockOut, 212, true, true, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Twelve entries are offered for every length and MatchRecord writes those that fit, so
        // the expected count depends on the length alone.
        const auto record = MatchRecord(c.form, static_cast<uint8_t>(c.length), 8001, "M1", {4, 50, 60}, Entries(12));
        MatchInfo info;
        ASSERT_TRUE(ReadMatchInfo(record.data(), MatchInfoDeclaredSize(record.data()), c.form, info));
        EXPECT_EQ(8001u, info.roomId) << "the head is read whatever the length";
        EXPECT_EQ("M1", info.matchId);
        EXPECT_EQ(3, info.firstProgress);
        EXPECT_EQ(c.replacesList, info.replacesList);
        EXPECT_EQ(c.hasOwnResult, info.hasOwnResult);
        // An own result that is not there leaves its fields at 0, not at the filler bytes.
        EXPECT_EQ(c.hasOwnResult ? 4 : 0, info.own.rank);
        EXPECT_EQ(c.hasOwnResult ? 60 : 0, info.own.money);
        ASSERT_EQ(c.entries, info.entries.size());
        for (size_t i = 0; i < info.entries.size(); ++i) {
            EXPECT_EQ("p" + std::to_string(i + 1), info.entries[i].name);
            EXPECT_EQ(1000 - 10 * static_cast<int>(i), info.entries[i].score);
        }
    }
}

TEST(MatchInfoReader, ReadsNothingPastWhatMayBeRead)
{
    // A length of 64 (two entries) in a record cut after every prefix: the reader never reads
    // past the size it is given (the sanitizer watches), and what it reads shrinks with it.
    const auto whole = MatchRecord(MatchForm::kMatchRoom, 64, 201001, "ABC", {1, 2, 3}, Entries(2));
    for (size_t size = 0; size <= whole.size(); ++size) {
        SCOPED_TRACE(size);
        // Copied into a vector of exactly this size, so that a read past the end leaves the
        // allocation and does not land in the rest of the whole record.
        std::vector<uint8_t> cut(whole.begin(), whole.begin() + size);
        MatchInfo info;
        // A marker to show that a refused read writes nothing: below the 39 bytes of the head the
        // reader returns false and 77 has to survive.
        info.roomId = 77;
        const bool read = ReadMatchInfo(cut.data(), cut.size(), MatchForm::kMatchRoom, info);
        if (size < kMatchInfoHeadSize) {
            EXPECT_FALSE(read);
            EXPECT_EQ(77u, info.roomId) << "untouched";
            continue;
        }
        ASSERT_TRUE(read);
        EXPECT_EQ(size >= kMatchInfoHeadSize + 36, info.hasOwnResult);
        // The stated length stays 64 throughout, so here the given size sets the limit: the first
        // entry appears at 39 + 50 = 89 bytes and the second at 39 + 64 = 103, the whole record.
        EXPECT_EQ(size < kMatchInfoHeadSize + 50 ? 0u : size < kMatchInfoHeadSize + 64 ? 1u : 2u, info.entries.size());
    }
    MatchInfo info;
    // A null record is refused even when the size given with it would be enough.
    EXPECT_FALSE(ReadMatchInfo(nullptr, 100, MatchForm::kKnockOut, info));
}

TEST(MatchInfoReader, TextFields)
{
    // The ids and names of the second and the last case fill their fields of 14 and 10 bytes
    // exactly. In the last case the final byte opens a two-byte GBK character that has no room for
    // its second byte; the reader drops it, so no broken character is shown.
    const struct {
        const char* label;
        std::string matchId;
        std::string name;
        std::string shownId;
        std::string shownName;
    } cases[] = {
        {"plain", "A1", "bob", "A1", "bob"},
        {"fourteen bytes without NUL", "ABCDEFGHIJKLMN", "0123456789", "ABCDEFGHIJKLMN", "0123456789"},
        {"GBK kept whole", "赛事", "张三丰", "赛事", "张三丰"},
        // Nine ASCII bytes and the lead byte of a character whose trail byte is cut off.
        {"half a character at the field's end is dropped", "ABCDEFGHIJKLM\xD5", "abcdefghi\xD5", "ABCDEFGHIJKLM",
         "abcdefghi"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto record = MatchRecord(MatchForm::kMatchRoom, 50, 1000, c.matchId, {}, {{c.name, 5}});
        MatchInfo info;
        ASSERT_TRUE(ReadMatchInfo(record.data(), record.size(), MatchForm::kMatchRoom, info));
        EXPECT_EQ(c.shownId, info.matchId);
        ASSERT_EQ(1u, info.entries.size());
        EXPECT_EQ(c.shownName, info.entries[0].name);
    }
}

TEST(RoomStatusReader, FiveWordsWithinTwentyBytes)
{
    // Five words, lowest byte first: 1, 2, 12, 300 (0x2C + 0x01 * 256) and -5. The third, fourth
    // and fifth are the ones with accessors.
    const std::vector<uint8_t> bytes = {1, 0, 0, 0, 2, 0, 0, 0, 12, 0, 0, 0, 0x2C, 0x01, 0, 0, 0xFB, 0xFF, 0xFF, 0xFF};
    RoomStatus status;
    ASSERT_TRUE(ReadRoomStatus(bytes.data(), bytes.size(), status));
    EXPECT_EQ(12, status.Ready());
    EXPECT_EQ(300, status.Playing());
    EXPECT_EQ(-5, status.BaseScore());
    EXPECT_EQ(1, status.words[0]);
    RoomStatus untouched;
    // Set once before the loop: each size from 0 to 19 has to be refused without touching the
    // record, and the check after the loop covers them all.
    untouched.words[2] = 9;
    for (size_t size = 0; size < bytes.size(); ++size) {
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + size);
        EXPECT_FALSE(ReadRoomStatus(cut.data(), cut.size(), untouched)) << size;
    }
    EXPECT_EQ(9, untouched.Ready());
}

TEST(GameRecordReader, FourPeriodBlocksAfterTheRoomId)
{
    std::vector<uint8_t> bytes(kGameRecordSize, 0xAA);  // the 21 unread bytes stay as they are
    PutWord(bytes, 0, 54012);
    const int32_t values[4][4] = {{12, 5234, 4000, -1234}, {15, 5000, 4100, 100}, {9, 0, 0, 0}, {1, 10000, 1, -1}};
    // Period p starts at byte 25 + 16 * p and holds four words. The last word, p = 3 and f = 3,
    // starts at 25 + 48 + 12 = 85 and ends at 89.
    for (int p = 0; p < 4; ++p)
        for (int f = 0; f < 4; ++f) PutWord(bytes, 25 + 16 * p + 4 * f, static_cast<uint32_t>(values[p][f]));
    GameRecord record;
    ASSERT_TRUE(ReadGameRecord(bytes.data(), bytes.size(), record));
    EXPECT_EQ(54012u, record.roomId);
    EXPECT_EQ(54u, record.GameId());
    for (int p = 0; p < 4; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(values[p][0], record.periods[p].rank);
        EXPECT_EQ(values[p][1], record.periods[p].totalRate);
        EXPECT_EQ(values[p][2], record.periods[p].landlordRate);
        EXPECT_EQ(values[p][3], record.periods[p].farmerRate);
    }
    // One byte short, and the record is refused as a whole: not even the room id, which lies well
    // inside the remaining bytes, is taken over.
    std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 1);
    GameRecord untouched;
    EXPECT_FALSE(ReadGameRecord(cut.data(), cut.size(), untouched));
    EXPECT_EQ(0u, untouched.roomId);
}

TEST(SideRecordLayouts, PublicRecordsMatchTheReaders)
{
    // A knock-out record built from the declared structures: head, a word and a reserved word,
    // the own result, two entries.
    std::vector<uint8_t> bytes(sizeof(tagMatchInfoHead) + 8 + sizeof(tagMatchOwnResult) + 2 * sizeof(tagMatchRankEntry));
    tagMatchInfoHead head{};
    head.dwRoomID = 354001;
    head.lFirstProgress = 0;
    head.lSecondProgress = 2;
    // The length leaves out the head: 8 + 36 + 2 * 14 = 72. The check on 72 further down fails if
    // a declared structure gains padding or a field.
    head.cbLength = static_cast<uint8_t>(bytes.size() - sizeof head);
    std::memcpy(head.szMatchID, "K1", 2);
    tagMatchOwnResult own{};
    own.lRank = 3;
    own.lScore = -4;
    own.lMoney = 500;
    tagMatchRankEntry entries[2] = {};
    std::memcpy(entries[0].szName, "first", 5);
    entries[0].lScore = 90;
    std::memcpy(entries[1].szName, "second", 6);
    entries[1].lScore = 80;
    std::memcpy(&bytes[0], &head, sizeof head);
    // The 8 bytes between the head and the own result stay zero; the knock-out form has them and
    // the match room form does not.
    std::memcpy(&bytes[sizeof head + 8], &own, sizeof own);
    std::memcpy(&bytes[sizeof head + 8 + sizeof own], entries, sizeof entries);
    EXPECT_EQ(72, head.cbLength);

    MatchInfo info;
    ASSERT_TRUE(ReadMatchInfo(bytes.data(), MatchInfoDeclaredSize(bytes.data()), MatchForm::kKnockOut, info));
    EXPECT_EQ(354001u, info.roomId);
    EXPECT_EQ(2, info.secondProgress);
    EXPECT_EQ("K1", info.matchId);
    ASSERT_TRUE(info.hasOwnResult);
    EXPECT_EQ(3, info.own.rank);
    EXPECT_EQ(-4, info.own.score);
    EXPECT_EQ(500, info.own.money);
    ASSERT_EQ(2u, info.entries.size());
    EXPECT_EQ("second", info.entries[1].name);
    EXPECT_EQ(80, info.entries[1].score);

    tagGameRecord record{};
    record.dwRoomID = 54001;
    // Just one period field is set and the rest are zero, so the value comes back only if the
    // structure and the reader agree on its offset.
    record.periods[kPeriodMonth].lLandlordRate = 4321;
    GameRecord read;
    ASSERT_TRUE(ReadGameRecord(reinterpret_cast<const uint8_t*>(&record), sizeof record, read));
    EXPECT_EQ(54001u, read.roomId);
    EXPECT_EQ(4321, read.periods[kPeriodMonth].landlordRate);

    // The five words differ, so the 5 read back as the base score can only come from the last one.
    tagRoomStatus status{{1, 2, 3, 4, 5}};
    RoomStatus words;
    ASSERT_TRUE(ReadRoomStatus(reinterpret_cast<const uint8_t*>(&status), sizeof status, words));
    EXPECT_EQ(5, words.BaseScore());
}
