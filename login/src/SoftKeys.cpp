/*
 * Maps between keyboard slots, table cells and characters, and applies a typed character to a
 * text. A slot number equals the key code: SoftKeySlot turns a slot into a row and column, and
 * TSoftKey::Set turns these back into the code. Characters are looked up from row and column on
 * demand, so a key stores its place and shifted flag, not its text.
 */
#include "SoftKeys.h"

#include "platform/Gbk.h"

namespace {

// Row 0 and 1: the digits and punctuation; rows 2 and 3: the letters A-M and N-Z.
const TSoftKeyChars kPunctuation[2][SOFTKEY_COLUMNS] = {
    {{'~', '`'}, {'!', '1'}, {'@', '2'}, {'#', '3'}, {'$', '4'}, {'%', '5'}, {'^', '6'}, {'&', '7'}, {'*', '8'},
     {'(', '9'}, {')', '0'}, {0, 0}, {0, 0}},
    {{'+', '='}, {'_', '-'}, {'{', '['}, {'}', ']'}, {'|', '\\'}, {':', ';'}, {'"', '\''}, {'<', ','}, {'>', '.'},
     {'?', '/'}, {0, 0}, {0, 0}, {0, 0}},
};

// Indexed by the column of row 4, in step with kFunctionCodes. The on-screen keyboard's Notify
// compares these exact texts, so a name changed here must change there too.
const char* const kFunctionNames[3] = {"Back", "Shift", "Caps"};
const int kFunctionCodes[3] = {SOFTKEY_BACK, SOFTKEY_SHIFT, SOFTKEY_CAPS};

// First code of each character row: the slot of its column 0.
const int kRowCodeBase[SOFTKEY_ROWS] = {0, 12, 24, 37};

}  // namespace

TSoftKeyChars SoftKeyTable(int row, int column)
{
    if (column < 0 || column >= SOFTKEY_COLUMNS) return {0, 0};
    if (row == 0 || row == 1) return kPunctuation[row][column];
    if (row == 2 || row == 3) {
        // Row 3, column 12 gives 'A' + 13 + 12 = 'Z'.
        const char upper = static_cast<char>('A' + (row - 2) * SOFTKEY_COLUMNS + column);
        return {upper, static_cast<char>(upper - 'A' + 'a')};
    }
    return {0, 0};
}

bool TSoftKey::Set(int newRow, int newColumn)
{
    if (newRow == 4) {
        if (newColumn < 0 || newColumn > 2) return false;
        code = kFunctionCodes[newColumn];
    } else {
        // Empty cells and rows outside 0-3 are refused here, which also keeps the index below in
        // range; a refusal leaves the key unchanged.
        if (SoftKeyTable(newRow, newColumn).unshifted == 0) return false;
        // Row 1, column 9 gives 12 + 9 = 21; codes 11, 22 and 23 fall to no character.
        code = kRowCodeBase[newRow] + newColumn;
    }
    row = newRow;
    column = newColumn;
    shifted = false;
    return true;
}

void TSoftKey::ToggleShift()
{
    if (code < 0 || IsFunction()) return;
    shifted = !shifted;
}

char TSoftKey::Char() const
{
    if (code < 0 || IsFunction()) return 0;
    const TSoftKeyChars chars = SoftKeyTable(row, column);
    return shifted ? chars.shifted : chars.unshifted;
}

char TSoftKey::MainChar() const { return Char(); }

char TSoftKey::SmallChar() const
{
    if (code < 0 || IsFunction() || row >= 2) return 0;
    const TSoftKeyChars chars = SoftKeyTable(row, column);
    return shifted ? chars.unshifted : chars.shifted;
}

const char* TSoftKey::Name() const
{
    for (int i = 0; i < 3; ++i)
        if (code == kFunctionCodes[i]) return kFunctionNames[i];
    return nullptr;
}

bool SoftKeySlot(int slot, TSoftKeySlot& place)
{
    auto character = [&place](int row, int column) {
        // Slot 13 is row 1, column 1, so it lands at (31, 30); the 26-pixel step leaves 2 pixels
        // between keys.
        place = TSoftKeySlot{5 + 26 * column, 5 + 25 * row, 24, 24, row, column};
        return true;
    };
    if (slot < 0 || slot >= SOFTKEY_SLOTS) return false;
    if (slot <= 10) return character(0, slot);
    if (slot == SOFTKEY_BACK) {
        place = TSoftKeySlot{293, 5, 48, 24, 4, 0};
        return true;
    }
    if (slot <= 21) return character(1, slot - 12);
    if (slot == SOFTKEY_SHIFT) {
        place = TSoftKeySlot{265, 30, 36, 24, 4, 1};
        return true;
    }
    if (slot == SOFTKEY_CAPS) {
        place = TSoftKeySlot{305, 30, 36, 24, 4, 2};
        return true;
    }
    if (slot <= 36) return character(2, slot - 24);
    return character(3, slot - 37);
}

bool ApplySoftKeyInput(std::string& text, char c)
{
    if (c == 8) {
        if (text.empty()) return false;
        // GBK characters can take two bytes, so dropping one byte blindly could leave half a
        // character; SafeCut picks the length to keep.
        const int kept = platform::SafeCut(text.data(), static_cast<int>(text.size()), static_cast<int>(text.size()) - 1);
        text.resize(static_cast<size_t>(kept));
        return true;
    }
    // The limit counts bytes; a full text can still be shortened, since backspace is handled
    // above.
    if (c == 0 || text.size() >= SOFTKEY_MAX_PASSWORD) return false;
    text += c;
    return true;
}
