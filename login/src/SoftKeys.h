// The on-screen keyboard's keys, free of windows: the character table, the place and code of
// each of the 50 key slots, a key's shifted state, and the password edit's rules for what the
// keyboard types.
//   SoftKeyTable, TSoftKey, TSoftKeySlot, SoftKeySlot, ApplySoftKeyInput
#pragma once

#include <string>

// Codes of the function keys in row 4 (the slots they sit in).
constexpr int SOFTKEY_BACK = 11;
constexpr int SOFTKEY_SHIFT = 22;
constexpr int SOFTKEY_CAPS = 23;
constexpr int SOFTKEY_SLOTS = 50;
constexpr int SOFTKEY_ROWS = 4;     // character rows
constexpr int SOFTKEY_COLUMNS = 13;
// The soft keyboard appends while the password is shorter than this.
constexpr size_t SOFTKEY_MAX_PASSWORD = 21;

// The (shifted, unshifted) characters of a character cell; both 0 where the row has no key.
struct TSoftKeyChars {
    char shifted;
    char unshifted;
};
// The cell at row 0-3, column 0-12; {0, 0} outside the table.
TSoftKeyChars SoftKeyTable(int row, int column);

// One key: what SetKey made of it.
struct TSoftKey {
    int code = -1;  // -1 until set
    int row = 0;
    int column = 0;
    bool shifted = false;

    // Rows 0-3 take the columns of the table that hold a key; row 4 the function keys 0
    // ("Back"), 1 ("Shift"), 2 ("Caps"). Anything else is refused and leaves the key as it was.
    bool Set(int row, int column);
    bool IsFunction() const { return code == SOFTKEY_BACK || code == SOFTKEY_SHIFT || code == SOFTKEY_CAPS; }
    // Flips between the unshifted and the shifted character; function keys stay as they are.
    void ToggleShift();
    // 0 for a function key or an unset one; the shifted character while shifted.
    char Char() const;
    // What the key shows: the main (large) character and the small one beside it (0: none;
    // letters show one). Function keys show their name instead.
    char MainChar() const;
    char SmallChar() const;
    const char* Name() const;  // "Back", "Shift", "Caps", or null
};

// Where slot 0-49 sits in the keyboard window (client pixels) and which key it is.
struct TSoftKeySlot {
    int x, y, width, height;
    int row, column;  // for SetKey
};
bool SoftKeySlot(int slot, TSoftKeySlot& place);

// The password as the soft keyboard changes it: 8 ("Back") takes the last character off
// (both bytes of a double-byte one), nothing for an empty text; any other character is
// appended while the text is shorter than SOFTKEY_MAX_PASSWORD. True when the text changed.
bool ApplySoftKeyInput(std::string& text, char c);
