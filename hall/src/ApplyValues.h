// The attribute packet of the apply-service link (command 5) as the hall reads it: a u16 (not
// used), the user id, a numeric part of (u16 id, u32 value) pairs, then a text part of (u16 id,
// string) pairs. Strings are a u16 length and the bytes (GBK, no terminator); numbers are
// little-endian.
//   THallPlayerValues, ReadHallPlayerValues, IsHallNumericId, IsHallTextId
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "platform/Types.h"

// What one packet holds, in the order it came. Made on the network thread and handed to the
// user-interface thread, which writes it into the player object.
struct THallPlayerValues {
    bool userRead = false;  // the body held a user id
    DWORD userId = 0;
    std::vector<std::pair<WORD, DWORD>> numbers;
    std::vector<std::pair<WORD, std::string>> texts;
};

// The hall's 16 numeric and 9 text attribute ids.
bool IsHallNumericId(WORD id);
bool IsHallTextId(WORD id);

enum class PlayerValuesStatus {
    Complete,    // the body was read to its end (or to an id that ends it)
    NoUser,      // too short for the u16 and the user id: nothing was read
    CutShort,    // a value or string ends inside the body; what came before it is kept
};

// Reads the body into out (which holds what was read also when the body is cut). The numeric
// part ends at the first text id; the text part at the first numeric id or at the end. An id in
// neither table has its 4-byte value skipped, in either part, so the values after it are still
// read. The end of the body between pairs ends the reading well.
PlayerValuesStatus ReadHallPlayerValues(const BYTE* body, size_t length, THallPlayerValues& out);
