// The named attribute ids of the host's player object (the ids of IGameObject, host/GameObject.h)
// that the login view, the hall, the side panels and the modules around them read or write. The
// attribute packet's id tables, which list every id a view takes from the server, are the host
// link's (hostlink/AttributeTables.h). Platform-free.
//   UA_* ids
#pragma once

#include "platform/Types.h"

constexpr WORD UA_USERID = 0;       // the user id (folders, tickets, web calls, the user-id packet)
constexpr WORD UA_SILVER = 4;       // the first money value the user-info module shows
constexpr WORD UA_POINTS = 5;       // the points the anti-cheat view's player card shows
constexpr WORD UA_WINS = 7;         // the player card's wins
constexpr WORD UA_LOSSES = 8;       // the player card's losses
constexpr WORD UA_DRAWS = 9;        // the player card's draws
constexpr WORD UA_SESSION = 10;     // text: the session of the reward requests
constexpr WORD UA_LEVEL_NAME = 14;  // text: the player card's level name
constexpr WORD UA_LEVEL_SCORE = 15; // the player card's level score
constexpr WORD UA_BALANCE2 = 16;    // the second money value the user-info module shows
constexpr WORD UA_PASSWORD = 24;    // text: the password of the logon
constexpr WORD UA_MOBILE = 32;      // text: the bound mobile number (11 characters when bound)
constexpr WORD UA_LAST_ROOM = 80;   // the last room, entered again when the hall starts
constexpr WORD UA_TOKEN_LOW = 254;  // the logon token's low 32 bits
constexpr WORD UA_TOKEN_HIGH = 255; // the logon token's high 32 bits
