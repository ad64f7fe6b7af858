// The one reader of the host's player object (host/GameObject.h), by the ids of
// host/AttributeIds.h: numbers, texts and the logon token's hexadecimal form, for the libraries
// the host loads and the stand-ins around them. Every function takes a null player, and whatever
// the object holds, none of them may end the program: an attribute the object does not hold
// reads as absent, and a text attribute whose value is no readable text (a number a server sent
// under a text's id) reads as no text. A text is a copy, never the host's pointer. Platform-free.
//   kPlayerTextCap, PlayerNumber, PlayerText, TokenHex, PlayerTokenHex
#pragma once

#include <cstddef>

#include "host/AttributeIds.h"
#include "host/GameObject.h"
#include "platform/CString.h"

// The most bytes of a text attribute that a reader takes.
constexpr size_t kPlayerTextCap = 4096;

// A number attribute (its low 32 bits); absent without a player or when the object holds none.
DWORD PlayerNumber(IGameObject* player, WORD id, DWORD absent = 0);
// A copy of a text attribute up to its terminator, at most maxBytes and never half of a
// double-byte character; "" without a player, when the object holds none, or when its value is
// no readable text.
CString PlayerText(IGameObject* player, WORD id, size_t maxBytes = kPlayerTextCap);
// The token words as the web APIs take them: 16 lower-case hexadecimal digits, high word first.
CString TokenHex(DWORD high, DWORD low);
// The player's token (UA_TOKEN_HIGH, UA_TOKEN_LOW) as TokenHex gives it, a word the object
// does not hold (or no player) counting as 0.
CString PlayerTokenHex(IGameObject* player);
