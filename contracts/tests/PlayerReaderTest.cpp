// The one reader of the player object: numbers with what an absent one gives, texts as copies
// cut whole at their cap, and the token's hexadecimal form.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "host/PlayerReader.h"
#include "testsupport/FakePlayer.h"

namespace {

// The numbers are written out a second time so that a changed constant fails here instead of
// quietly reading another attribute.
TEST(PlayerReader, IdsAreTheObjectsNumbers)
{
    const struct {
        WORD id;
        WORD number;
    } ids[] = {{UA_USERID, 0},       {UA_SILVER, 4},       {UA_POINTS, 5},      {UA_WINS, 7},
               {UA_LOSSES, 8},       {UA_DRAWS, 9},        {UA_SESSION, 10},    {UA_LEVEL_NAME, 14},
               {UA_LEVEL_SCORE, 15}, {UA_BALANCE2, 16},    {UA_PASSWORD, 24},   {UA_MOBILE, 32},
               {UA_LAST_ROOM, 80},   {UA_TOKEN_LOW, 254},  {UA_TOKEN_HIGH, 255}};
    for (const auto& row : ids) EXPECT_EQ(row.number, row.id);
}

TEST(PlayerReader, NumbersGiveTheirLowWordOrWhatAnAbsentOneGives)
{
    CFakePlayer player;
    player.SetValue(UA_SILVER, 12345);
    // The row for this id passes 0xFFFFFFFF as absent, so a reader that took a stored 0 for a
    // missing attribute would give that instead of 0.
    player.SetValue(UA_LAST_ROOM, 0);
    // The cast to DWORD stores 0xFFFFFFFE; a plain -2 would be sign-extended where DWORD_PTR has
    // 64 bits.
    player.SetValue(UA_LOSSES, static_cast<DWORD>(-2));
    const struct {
        const char* label;
        IGameObject* player;
        WORD id;
        DWORD absent;
        DWORD expected;
    } rows[] = {
        {"held", &player, UA_SILVER, 0, 12345},
        {"held 0 is no absence", &player, UA_LAST_ROOM, 0xFFFFFFFF, 0},
        {"a negative word", &player, UA_LOSSES, 0, 0xFFFFFFFE},
        {"not held", &player, UA_BALANCE2, 0, 0},
        {"not held, absent given", &player, UA_BALANCE2, 0xFFFFFFFF, 0xFFFFFFFF},
        {"no player", nullptr, UA_USERID, 0, 0},
        {"no player, absent given", nullptr, UA_USERID, 7, 7},
    };
    for (const auto& row : rows) EXPECT_EQ(row.expected, PlayerNumber(row.player, row.id, row.absent)) << row.label;
    // Only a 64-bit DWORD_PTR has a high half to lose: 0x1234567800000009 must read as 9.
    if (sizeof(DWORD_PTR) > sizeof(DWORD)) {
        player.SetValue(UA_POINTS, static_cast<DWORD_PTR>(0x1234567800000009ull));
        EXPECT_EQ(9u, PlayerNumber(&player, UA_POINTS)) << "the object's value is cut to its low word";
    }
}

TEST(PlayerReader, TextsAreCopiesOfWhatTheObjectHolds)
{
    CFakePlayer player;
    player.SetText(UA_LEVEL_NAME, "高手");
    player.SetText(UA_SESSION, "");
    // 12345 lies below kLowestAddress (65536), so PlayerText returns before it uses the value as
    // an address. That matters natively, where ReadableSpan accepts whatever address it gets.
    player.SetValue(UA_MOBILE, 12345);  // a number a server sent under a text's id
    player.SetValue(UA_PASSWORD, 0);
    const struct {
        const char* label;
        IGameObject* player;
        WORD id;
        const char* expected;
    } rows[] = {
        {"a text", &player, UA_LEVEL_NAME, "高手"},
        {"an empty text", &player, UA_SESSION, ""},
        {"a small number under a text's id", &player, UA_MOBILE, ""},
        {"0 under a text's id", &player, UA_PASSWORD, ""},
        {"not held", &player, UA_SILVER, ""},
        {"no player", nullptr, UA_LEVEL_NAME, ""},
    };
    for (const auto& row : rows) EXPECT_STREQ(row.expected, PlayerText(row.player, row.id)) << row.label;

    const CString before = PlayerText(&player, UA_LEVEL_NAME);
    // SetText assigns into the string already kept for this id, so a reader that had held on to
    // the object's pointer could not count on still seeing the old text.
    player.SetText(UA_LEVEL_NAME, "新手");
    EXPECT_STREQ("高手", before) << "a text read earlier is the reader's own";
    EXPECT_STREQ("新手", PlayerText(&player, UA_LEVEL_NAME));
}

TEST(PlayerReader, TextsAreCutAtTheirCapWithoutHalfACharacter)
{
    // 誠 is D5 5C: its second byte is a backslash, which a byte-wise cut would leave alone.
    CFakePlayer player;
    // Six bytes in GBK. With cap 3 no terminator is in reach, and WholeCharacters passes a and b,
    // then meets the lead byte D5 as the last byte allowed and stops at 2. Cap 4 takes in both
    // bytes of the character, and from cap 7 on the terminator itself is found at offset 6.
    player.SetText(UA_SESSION, "ab誠cd");
    const struct {
        size_t cap;
        const char* expected;
    } rows[] = {
        {0, ""}, {1, "a"}, {2, "ab"}, {3, "ab"}, {4, "ab誠"}, {5, "ab誠c"}, {6, "ab誠cd"}, {7, "ab誠cd"}, {4096, "ab誠cd"},
    };
    for (const auto& row : rows) EXPECT_STREQ(row.expected, PlayerText(&player, UA_SESSION, row.cap)) << row.cap;

    // Ten bytes over the cap puts the terminator out of reach, and single-byte characters leave
    // nothing to trim, so the length is exactly 4096.
    const std::string longText(kPlayerTextCap + 10, 'x');
    player.SetText(UA_SESSION, longText.c_str());
    EXPECT_EQ(static_cast<int>(kPlayerTextCap), PlayerText(&player, UA_SESSION).GetLength()) << "the default cap";
}

TEST(PlayerReader, TokenIsSixteenDigitsHighWordFirst)
{
    const struct {
        DWORD high, low;
        const char* hex;
    } rows[] = {
        {0, 0, "0000000000000000"},
        {1, 0xabc, "0000000100000abc"},
        {0x1, 0xABCDEF, "0000000100abcdef"},
        {0xf65d9d1d, 0x56853e54, "f65d9d1d56853e54"},
        {0xFFFFFFFF, 0, "ffffffff00000000"},
        {0xFFFFFFFFu, 0x12345678, "ffffffff12345678"},
        {0x00ABCDEF, 0x0000FFFF, "00abcdef0000ffff"},
    };
    // Each pair is formatted directly and again through a player, so reading the two token ids in
    // the wrong order fails on the rows whose halves differ.
    for (const auto& row : rows) {
        EXPECT_STREQ(row.hex, TokenHex(row.high, row.low));
        CFakePlayer player(10001, "s", row.high, row.low);
        EXPECT_STREQ(row.hex, PlayerTokenHex(&player));
    }

    // The high word falls back to PlayerNumber's default of 0; GAME_VALUE_NONE cut to 32 bits
    // would print as ffffffff instead.
    CFakePlayer lowOnly;
    lowOnly.SetValue(UA_TOKEN_LOW, 0x12);
    EXPECT_STREQ("0000000000000012", PlayerTokenHex(&lowOnly)) << "a word not held counts as 0";
    EXPECT_STREQ("0000000000000000", PlayerTokenHex(nullptr));
}

}  // namespace
