// The attribute packet (command 5) read with both views' id tables: one table of packets, the
// expected values for the login view's table and for the hall's, and every cut of a packet.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "host/AttributeIds.h"
#include "hostlink/PlayerValues.h"

namespace {

typedef std::vector<BYTE> Bytes;
typedef std::vector<std::pair<WORD, DWORD>> Numbers;
// Vectors of pairs compare element by element, so an expected list checks the order of the values
// as well as their content.
typedef std::vector<std::pair<WORD, std::string>> Texts;

// Both writers put the lowest byte first, as the reader expects: U16 of 12345 appends 39 30, U32
// of 10001 appends 11 27 00 00.
void U16(Bytes& b, unsigned v) { b.insert(b.end(), {BYTE(v), BYTE(v >> 8)}); }
void U32(Bytes& b, unsigned v) { b.insert(b.end(), {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)}); }

// A packet body built pair by pair.
struct Body {
    Bytes bytes;
    explicit Body(unsigned user = 10001)
    {
        // The spare word is not zero, so a reader that took it for part of the user id would fail
        // the checks.
        U16(bytes, 0xBEEF);
        U32(bytes, user);
    }
    // Adds six bytes, Num(4, 1) being 04 00 01 00 00 00. Returning *this lets a packet be written
    // as one chain.
    Body& Num(unsigned id, unsigned value)
    {
        U16(bytes, id);
        U32(bytes, value);
        return *this;
    }
    // The string has its length in front and no terminator: Text(10, "S1") adds 0A 00 02 00 53 31.
    Body& Text(unsigned id, const std::string& text)
    {
        U16(bytes, id);
        U16(bytes, static_cast<unsigned>(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }
    // For broken tails that Num and Text cannot make, such as a length without its bytes.
    Body& Raw(std::initializer_list<BYTE> raw)
    {
        bytes.insert(bytes.end(), raw);
        return *this;
    }
};

struct Expected {
    PlayerValuesStatus status;
    Numbers numbers;
    Texts texts;
};

// One body with two expectations, since the two tables may give different numbers for the same
// bytes.
struct Row {
    const char* label;
    Bytes body;
    Expected logon;
    Expected hall;
};

// Rows must be built with Body's default user, because 10001 is expected here for each of them.
void Check(const Bytes& body, const TAttributeTable& table, const Expected& expected)
{
    TPlayerValues values;
    EXPECT_EQ(expected.status, ReadPlayerValues(body.data(), body.size(), table, values));
    EXPECT_TRUE(values.userRead);
    EXPECT_EQ(10001u, values.userId);
    EXPECT_EQ(expected.numbers, values.numbers);
    EXPECT_EQ(expected.texts, values.texts);
}

// Runs each packet through both tables. The lists differ only in the row with id 29, which the
// hall does not know; elsewhere the two views must agree, also on where a broken packet stops.
TEST(PlayerValues, BothViewsReadTheSamePacketInTheSameOrder)
{
    const auto complete = PlayerValuesStatus::Complete;
    const auto cut = PlayerValuesStatus::CutShort;
    // In the broken rows the pair 4, 1 must survive. The bytes 10, 0, 0xFF, 0xFF, 'a' announce a
    // text of 65535 bytes with one left, so the text is dropped whole. Id 77 with two of its four
    // value bytes is cut short as well, though its value would only be skipped. A single byte 4 is
    // half an id and therefore a good end.
    const Row rows[] = {
        {"numbers then texts", Body().Num(4, 12345).Num(16, 678).Num(80, 12003).Text(10, "S1").Text(32, "\xb5\xe7").bytes,
         {complete, {{4, 12345}, {16, 678}, {80, 12003}}, {{10, "S1"}, {32, "\xb5\xe7"}}},
         {complete, {{4, 12345}, {16, 678}, {80, 12003}}, {{10, "S1"}, {32, "\xb5\xe7"}}}},
        {"only the user", Body().bytes, {complete, {}, {}}, {complete, {}, {}}},
        // 29 is the login view's own number; the hall skips it with its value, whose bytes
        // would otherwise read as the ids 16 and 16.
        {"the login view's own number", Body().Num(4, 1).Num(29, 0x00100010).Num(16, 2).bytes,
         {complete, {{4, 1}, {29, 0x00100010}, {16, 2}}, {}},
         {complete, {{4, 1}, {16, 2}}, {}}},
        {"unknown ids in both parts", Body().Num(4, 1).Num(77, 5).Num(16, 2).Text(24, "pw").Num(255, 9).Text(32, "m").bytes,
         {complete, {{4, 1}, {16, 2}}, {{24, "pw"}, {32, "m"}}},
         {complete, {{4, 1}, {16, 2}}, {{24, "pw"}, {32, "m"}}}},
        // The login view used to go on reading numbers after the texts; both end here now.
        {"a number after the texts ends the packet", Body().Num(4, 1).Text(10, "a").Num(16, 2).Text(14, "b").bytes,
         {complete, {{4, 1}}, {{10, "a"}}},
         {complete, {{4, 1}}, {{10, "a"}}}},
        {"texts only", Body().Text(10, "a").Text(14, "").bytes,
         {complete, {}, {{10, "a"}, {14, ""}}},
         {complete, {}, {{10, "a"}, {14, ""}}}},
        {"a length that passes the end", Body().Num(4, 1).Raw({10, 0, 0xFF, 0xFF, 'a'}).bytes,
         {cut, {{4, 1}}, {}},
         {cut, {{4, 1}}, {}}},
        {"an unknown id without its value", Body().Num(4, 1).Raw({77, 0, 1, 2}).bytes,
         {cut, {{4, 1}}, {}},
         {cut, {{4, 1}}, {}}},
        {"a dangling byte after a pair", Body().Num(4, 1).Raw({4}).bytes,
         {complete, {{4, 1}}, {}},
         {complete, {{4, 1}}, {}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        {
            // The inner block ends this trace, so a failure in the hall's check is not labelled
            // with the login view.
            SCOPED_TRACE("login view");
            Check(row.body, kLogonAttributeTable, row.logon);
        }
        {
            SCOPED_TRACE("hall");
            Check(row.body, kHallAttributeTable, row.hall);
        }
    }
}

// Every prefix of a packet, with both tables: what was whole before the cut is kept, a cut
// inside a value or a string says so, a cut between pairs or inside an id is a good end.
TEST(PlayerValues, EveryCutKeepsWhatCameBeforeIt)
{
    // The head takes bytes 0 to 5 and each pair here six more, 30 in all. The bytes are copied out
    // of the chain, so they outlive the temporary Body.
    const Bytes body = Body(9).Num(4, 1).Num(29, 2).Text(24, "pw").Num(16, 3).bytes;
    // Pairs end at 12 (4), 18 (29), 24 (24); the number after the texts is not read.
    for (const TAttributeTable* table : {&kLogonAttributeTable, &kHallAttributeTable}) {
        // The full length is included, so the uncut packet is checked too.
        for (size_t n = 0; n <= body.size(); ++n) {
            SCOPED_TRACE(std::string(table == &kHallAttributeTable ? "hall " : "login view ") + std::to_string(n));
            TPlayerValues values;
            const PlayerValuesStatus status = ReadPlayerValues(body.data(), n, *table, values);
            // The spare word and the user id need six bytes; below that nothing else in values is
            // worth checking.
            if (n < 6) {
                EXPECT_EQ(PlayerValuesStatus::NoUser, status);
                EXPECT_FALSE(values.userRead);
                continue;
            }
            // At 12 a pair has just ended and at 13 half an id is left, both good ends. At 14 the
            // id 29 is whole but its value is missing, which is a cut for the hall too, as it
            // cannot skip four bytes. From 24 on the text is in; at 26 the id 16 can be read, and
            // as a number after the texts it ends the packet, so the missing value no longer
            // matters.
            const bool betweenPairs = n <= 7 || n == 12 || n == 13 || n == 18 || n == 19 || n >= 24;
            EXPECT_EQ(betweenPairs ? PlayerValuesStatus::Complete : PlayerValuesStatus::CutShort, status);
            // Each comparison counts as 0 or 1: n = 15 gives 1, n = 18 gives 2. The hall never
            // counts the second, which is id 29.
            const size_t logonNumbers = (n >= 12) + (n >= 18);
            EXPECT_EQ(table == &kHallAttributeTable ? size_t(n >= 12) : logonNumbers, values.numbers.size());
            EXPECT_EQ(n >= 24 ? 1u : 0u, values.texts.size());
        }
    }
}

// Ties the names in AttributeIds.h to the tables. An id moved between the parts would change how
// many bytes the reader takes for it, and with that the reading of whatever follows.
TEST(PlayerValues, TheNamedIdsAndTheTables)
{
    // The login view has the hall's 16 numbers and two of its own, so a number added for both
    // views changes both counts.
    EXPECT_EQ(16u, kHallAttributeTable.numericCount);
    EXPECT_EQ(18u, kLogonAttributeTable.numericCount);
    for (WORD id : {UA_SILVER, UA_POINTS, UA_WINS, UA_LOSSES, UA_DRAWS, UA_LEVEL_SCORE, UA_BALANCE2, UA_LAST_ROOM})
        EXPECT_TRUE(kHallAttributeTable.IsNumeric(id) && kLogonAttributeTable.IsNumeric(id)) << id;
    for (WORD id : {UA_SESSION, UA_LEVEL_NAME, UA_PASSWORD, UA_MOBILE})
        EXPECT_TRUE(kHallAttributeTable.IsText(id) && kLogonAttributeTable.IsText(id)) << id;
    // Ids in neither part, which the hall skips with four bytes. Only the hall's table is asked,
    // because 29 and 35 are numbers in the login view's.
    for (WORD id : {UA_USERID, UA_TOKEN_LOW, UA_TOKEN_HIGH, WORD(29), WORD(35)}) {
        EXPECT_FALSE(kHallAttributeTable.IsNumeric(id) || kHallAttributeTable.IsText(id)) << id;
    }
    EXPECT_TRUE(kLogonAttributeTable.IsNumeric(29) && kLogonAttributeTable.IsNumeric(35));
}

TEST(PlayerValues, NullOrShortBodyHasNoUser)
{
    TPlayerValues values;
    // The length of 20 must not count when there is no data.
    EXPECT_EQ(PlayerValuesStatus::NoUser, ReadPlayerValues(nullptr, 20, kHallAttributeTable, values));
    // Five bytes hold the spare word and three of the user id's four. The temporary Body lives
    // until the call has returned, so the pointer stays valid for it.
    EXPECT_EQ(PlayerValuesStatus::NoUser, ReadPlayerValues(Body().bytes.data(), 5, kLogonAttributeTable, values));
    EXPECT_FALSE(values.userRead);
}

TEST(PlayerValues, PeekTakesTheUserOfTheHeadOnly)
{
    // Four different bytes show a wrong byte order or offset, and the top bit is set to show a
    // mistake with the sign.
    const Bytes body = Body(0x89ABCDEF).Num(4, 1).bytes;
    for (size_t n = 0; n <= body.size(); ++n) {
        // 7 is a marker set anew for each length, so any write by a failed call shows up.
        DWORD user = 7;
        const bool found = PeekPlayerValuesUser(body.data(), n, user);
        EXPECT_EQ(n >= 6, found) << n;
        EXPECT_EQ(n >= 6 ? 0x89ABCDEFu : 7u, user) << n << ": a short head leaves the user as it was";
    }
    DWORD user = 7;
    // The length would be enough for a head, so it is the null pointer alone that makes this fail.
    EXPECT_FALSE(PeekPlayerValuesUser(nullptr, 6, user));
    EXPECT_EQ(7u, user);
}

}  // namespace
