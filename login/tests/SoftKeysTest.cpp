/*
 * Covers the on-screen keyboard from the slot on the board to the character typed. SoftKeySlot
 * turns a slot number into a position and a table place, TSoftKey::Set picks the key at that
 * place, the key's shift state decides its character, and ApplySoftKeyInput applies that character
 * to the password text. Refused places and characters must leave the key or the text unchanged.
 */
#include "SoftKeys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Follows the two steps a slot goes through, slot to table place and place to key, and returns a
// fresh key without shift. A failed check here is recorded but does not stop the caller.
TSoftKey KeyAt(int slot)
{
    TSoftKeySlot place;
    EXPECT_TRUE(SoftKeySlot(slot, place)) << slot;
    TSoftKey key;
    EXPECT_TRUE(key.Set(place.row, place.column)) << slot;
    return key;
}

// Every slot holds the key whose code is the slot's number, at its place on the board.
TEST(SoftKeys, EachSlotIsTheKeyOfItsCodeAtItsPlace)
{
    // The samples sit at the ends of the board's four lines, where the layout changes. Ordinary
    // keys are 26 pixels apart, so slot 10 is at 5 + 10 * 26 = 265, while the wider function keys
    // have positions of their own.
    const struct {
        int slot;
        int x, y, width;
        char unshifted;
        const char* name;
    } rows[] = {
        {0, 5, 5, 24, '`', nullptr},   {10, 265, 5, 24, '0', nullptr},  {11, 293, 5, 48, 0, "Back"},
        {12, 5, 30, 24, '=', nullptr}, {21, 239, 30, 24, '/', nullptr}, {22, 265, 30, 36, 0, "Shift"},
        {23, 305, 30, 36, 0, "Caps"},  {24, 5, 55, 24, 'a', nullptr},   {36, 317, 55, 24, 'm', nullptr},
        {37, 5, 80, 24, 'n', nullptr}, {49, 317, 80, 24, 'z', nullptr},
    };
    for (const auto& row : rows) {
        TSoftKeySlot place;
        ASSERT_TRUE(SoftKeySlot(row.slot, place));
        EXPECT_EQ(row.x, place.x) << row.slot;
        EXPECT_EQ(row.y, place.y) << row.slot;
        EXPECT_EQ(row.width, place.width) << row.slot;
        EXPECT_EQ(24, place.height) << row.slot;
        TSoftKey key = KeyAt(row.slot);
        EXPECT_EQ(row.slot, key.code);
        EXPECT_EQ(row.unshifted, key.Char()) << row.slot;
        EXPECT_STREQ(row.name, key.Name()) << row.slot;
    }
    // A set drops duplicates, so 50 codes from 50 slots means no key appears twice and none is
    // missing.
    std::set<int> codes;
    for (int slot = 0; slot < SOFTKEY_SLOTS; ++slot) codes.insert(KeyAt(slot).code);
    EXPECT_EQ(50u, codes.size());
    TSoftKeySlot place;
    EXPECT_FALSE(SoftKeySlot(-1, place));
    EXPECT_FALSE(SoftKeySlot(SOFTKEY_SLOTS, place));
}

// Only places of the table take a key: one column past a row (which would read the next row
// or past the table) and a fourth function key are refused, and the key stays as it was.
TEST(SoftKeys, PlacesOutsideTheTableAreRefused)
{
    // The table's rows hold 11, 10, 13, 13 and 3 keys, 50 in all. Each row is tried at its last
    // column and one past it.
    const struct {
        int row, column;
        bool taken;
    } rows[] = {
        {0, 10, true},  {0, 11, false}, {1, 9, true},  {1, 10, false}, {2, 12, true}, {2, 13, false},
        {3, 12, true},  {3, 13, false}, {4, 2, true},  {4, 3, false},  {5, 0, false}, {0, -1, false},
        {-1, 0, false},
    };
    for (const auto& row : rows) {
        TSoftKey key;
        // Starts from a known key, 'a', so that a refusal which still altered the key would show.
        ASSERT_TRUE(key.Set(2, 0));
        EXPECT_EQ(row.taken, key.Set(row.row, row.column)) << row.row << "," << row.column;
        if (!row.taken) {
            EXPECT_EQ('a', key.Char()) << "unchanged after a refusal";
        }
    }
}

TEST(SoftKeys, ShiftShowsTheOtherCharacterAndLeavesFunctionKeys)
{
    TSoftKey one = KeyAt(1);
    EXPECT_EQ('1', one.MainChar());
    EXPECT_EQ('!', one.SmallChar());
    // Shift swaps the two characters: '!' becomes the main one and '1' the small one, and a second
    // toggle restores them.
    one.ToggleShift();
    EXPECT_EQ('!', one.Char());
    EXPECT_EQ('1', one.SmallChar());
    one.ToggleShift();
    EXPECT_EQ('1', one.Char());

    TSoftKey a = KeyAt(24);
    EXPECT_EQ(0, a.SmallChar()) << "letters show one character";
    a.ToggleShift();
    EXPECT_EQ('A', a.Char());

    // Function keys ignore the toggle altogether and give 0 as their character, which
    // ApplySoftKeyInput refuses.
    for (int slot : {SOFTKEY_BACK, SOFTKEY_SHIFT, SOFTKEY_CAPS}) {
        TSoftKey function = KeyAt(slot);
        function.ToggleShift();
        EXPECT_FALSE(function.shifted) << slot;
        EXPECT_EQ(0, function.Char()) << slot;
    }
    TSoftKey unset;
    EXPECT_EQ(0, unset.Char());
}

TEST(SoftKeys, InputStopsAtTwentyOneCharactersAndBackTakesOneCharacter)
{
    // One below the limit: the 21st character is taken, the 22nd is refused and the text stays as
    // it was.
    std::string text(20, 'x');
    EXPECT_TRUE(ApplySoftKeyInput(text, 'y'));
    EXPECT_EQ(21u, text.size());
    EXPECT_FALSE(ApplySoftKeyInput(text, 'z')) << "the 22nd character";
    EXPECT_EQ(std::string(20, 'x') + "y", text);

    std::string empty;
    EXPECT_FALSE(ApplySoftKeyInput(empty, 8)) << "Back on an empty password";
    std::string ascii = "ab";
    // Code 8 is Back, handled as a deletion and not as a character to append. The result says
    // whether the text changed, hence false on an empty one.
    EXPECT_TRUE(ApplySoftKeyInput(ascii, 8));
    EXPECT_EQ("a", ascii);
    // A double-byte character goes whole, never one half of it.
    std::string mixed = "a\xB0\xA1";
    EXPECT_TRUE(ApplySoftKeyInput(mixed, 8));
    EXPECT_EQ("a", mixed);
    EXPECT_FALSE(ApplySoftKeyInput(mixed, 0));
}

}  // namespace
