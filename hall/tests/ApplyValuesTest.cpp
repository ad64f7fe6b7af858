// The hall's reading of the attribute packet (command 5), byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ApplyValues.h"

namespace {

typedef std::vector<BYTE> Bytes;

void U16(Bytes& b, unsigned v) { b.insert(b.end(), {BYTE(v), BYTE(v >> 8)}); }
void U32(Bytes& b, unsigned v) { b.insert(b.end(), {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)}); }
void Num(Bytes& b, unsigned id, unsigned v) { U16(b, id); U32(b, v); }
void Text(Bytes& b, unsigned id, const std::string& t)
{
    U16(b, id);
    U16(b, static_cast<unsigned>(t.size()));
    b.insert(b.end(), t.begin(), t.end());
}
Bytes Head(unsigned user)
{
    Bytes b;
    U16(b, 0xBEEF);
    U32(b, user);
    return b;
}

TEST(ApplyValues, TheHallsTables)
{
    for (WORD id : {11, 4, 5, 16, 12, 7, 8, 9, 21, 15, 80, 81, 85, 86, 87, 88}) EXPECT_TRUE(IsHallNumericId(id)) << id;
    for (WORD id : {10, 14, 27, 28, 20, 23, 26, 24, 32}) EXPECT_TRUE(IsHallTextId(id)) << id;
    // The login view's own extra ids are not the hall's.
    for (WORD id : {0, 29, 35, 254, 255}) EXPECT_FALSE(IsHallNumericId(id) || IsHallTextId(id)) << id;
}

TEST(ApplyValues, NumbersThenTextsAreReadInOrder)
{
    Bytes b = Head(10001);
    Num(b, 4, 12345);
    Num(b, 16, 678);
    Num(b, 80, 12003);
    Text(b, 10, "S10001");
    Text(b, 32, "\xb5\xe7\xbb\xb0");  // GBK bytes pass unchanged
    THallPlayerValues v;
    EXPECT_EQ(PlayerValuesStatus::Complete, ReadHallPlayerValues(b.data(), b.size(), v));
    EXPECT_EQ(10001u, v.userId);
    ASSERT_EQ(3u, v.numbers.size());
    EXPECT_EQ(std::make_pair(WORD(4), DWORD(12345)), v.numbers[0]);
    EXPECT_EQ(std::make_pair(WORD(16), DWORD(678)), v.numbers[1]);
    EXPECT_EQ(std::make_pair(WORD(80), DWORD(12003)), v.numbers[2]);
    ASSERT_EQ(2u, v.texts.size());
    EXPECT_EQ("S10001", v.texts[0].second);
    EXPECT_EQ("\xb5\xe7\xbb\xb0", v.texts[1].second);
}

TEST(ApplyValues, AnUnknownIdSkipsItsFourBytesSoTheNextValuesStillCount)
{
    Bytes b = Head(7);
    Num(b, 4, 100);
    Num(b, 29, 0x00100010);  // not the hall's: its value would read as ids 16 and 16
    Num(b, 16, 200);
    Num(b, 255, 1);  // unknown in the text part too
    Text(b, 32, "13800000000");
    THallPlayerValues v;
    EXPECT_EQ(PlayerValuesStatus::Complete, ReadHallPlayerValues(b.data(), b.size(), v));
    ASSERT_EQ(2u, v.numbers.size());
    EXPECT_EQ(std::make_pair(WORD(16), DWORD(200)), v.numbers[1]);
    ASSERT_EQ(1u, v.texts.size());
    EXPECT_EQ(std::make_pair(WORD(32), std::string("13800000000")), v.texts[0]);
}

TEST(ApplyValues, ANumberAfterTheTextsEndsThePacket)
{
    Bytes b = Head(7);
    Text(b, 10, "a");
    Num(b, 4, 5);
    Text(b, 14, "b");
    THallPlayerValues v;
    EXPECT_EQ(PlayerValuesStatus::Complete, ReadHallPlayerValues(b.data(), b.size(), v));
    EXPECT_TRUE(v.numbers.empty());
    ASSERT_EQ(1u, v.texts.size());
}

// Every prefix of a good body: what was whole before the cut is kept, and a cut inside a value
// or a string says so; a cut between pairs (or inside an id) is a good end.
TEST(ApplyValues, EveryPrefixKeepsWhatCameBeforeTheCut)
{
    Bytes b = Head(9);
    Num(b, 4, 1);        // ends at 12
    Num(b, 77, 2);       // unknown, ends at 18
    Text(b, 24, "pw");   // ends at 24
    for (size_t n = 0; n <= b.size(); ++n) {
        THallPlayerValues v;
        const PlayerValuesStatus status = ReadHallPlayerValues(b.data(), n, v);
        SCOPED_TRACE(n);
        if (n < 6) {
            EXPECT_EQ(PlayerValuesStatus::NoUser, status);
            continue;
        }
        const bool betweenPairs = n == 6 || n == 7 || n == 12 || n == 13 || n == 18 || n == 19 || n == 24;
        EXPECT_EQ(betweenPairs ? PlayerValuesStatus::Complete : PlayerValuesStatus::CutShort, status);
        EXPECT_EQ(n >= 12 ? 1u : 0u, v.numbers.size());
        EXPECT_EQ(n >= 24 ? 1u : 0u, v.texts.size());
    }
}

TEST(ApplyValues, NullOrEmptyBodyHasNoUser)
{
    THallPlayerValues v;
    EXPECT_EQ(PlayerValuesStatus::NoUser, ReadHallPlayerValues(nullptr, 20, v));
    EXPECT_EQ(PlayerValuesStatus::NoUser, ReadHallPlayerValues(reinterpret_cast<const BYTE*>(""), 0, v));
}

}  // namespace
