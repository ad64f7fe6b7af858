// The attribute packet (command 5) that the host's link brings the login view and the hall:
// a u16 (not used), the u32 user id, a numeric part of (u16 id, u32 value) pairs, then a text
// part of (u16 id, string) pairs; strings are a u16 length and the bytes (GBK, no terminator);
// numbers are little-endian. One bounded reader for both views, each with its id table.
// Platform-free: the values are written into the player object by PlayerWriter_win.h, on the
// user-interface thread.
//   APPLY_CMD_ATTRIBUTES, TPlayerValues, PlayerValuesStatus, PeekPlayerValuesUser, ReadPlayerValues
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "hostlink/AttributeTables.h"
#include "platform/Types.h"

// The command of the attribute packet, on the logon link and on the apply-service link.
constexpr DWORD APPLY_CMD_ATTRIBUTES = 5;

// What one packet holds, in the order it came.
struct TPlayerValues {
    bool userRead = false;  // the body held a user id
    DWORD userId = 0;
    std::vector<std::pair<WORD, DWORD>> numbers;
    std::vector<std::pair<WORD, std::string>> texts;
};

enum class PlayerValuesStatus {
    Complete,  // read to the end of the body, or to an id that ends the packet
    NoUser,    // too short for the u16 and the user id: nothing was read
    CutShort,  // a value or a string ends inside the body; what came before it is kept
};

// The user id a body names (after its spare u16), left as it was when the body is too short for
// it: false then.
bool PeekPlayerValuesUser(const BYTE* body, size_t length, DWORD& userId);

// Reads body into out, which keeps what was read also when the body is cut short. The ids of
// table's numeric part are read until the first text id; from there on texts, and a numeric id
// met after the texts ends the packet. An id in neither part is skipped with its four-byte
// value wherever it stands, so the values after it are still read. The end of the body between
// pairs (or inside an id) is a good end.
PlayerValuesStatus ReadPlayerValues(const BYTE* body, size_t length, const TAttributeTable& table,
                                    TPlayerValues& out);
