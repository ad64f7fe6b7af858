// The player object's attributes as the side views read them: numbers, texts and the ticket
// value, none of which may end the program whatever the object holds.
#pragma once

#include <windows.h>

#include "host/GameObject.h"
#include "platform/CString.h"

namespace roompanels {

// The attributes the views read.
enum PlayerAttribute : DWORD {
    kUserId = 0,
    kPoints = 5,
    kWins = 7,
    kLosses = 8,
    kDraws = 9,
    kSession = 10,
    kLevelName = 14,
    kLevelScore = 15,
    kTokenLow = 254,
    kTokenHigh = 255,
};

// A number attribute; 0 without a player or when the object does not hold it.
DWORD PlayerNumber(IGameObject* player, DWORD id);
// A text attribute; "" without a player, when the object does not hold it, or when its value
// is no readable text (a number stored under a text's id). At most maxBytes are taken.
CString PlayerText(IGameObject* player, DWORD id, size_t maxBytes = 4096);
// The "athentic" value of the player's ticket words: 16 hexadecimal digits.
CString PlayerAthentic(IGameObject* player);

}  // namespace roompanels
