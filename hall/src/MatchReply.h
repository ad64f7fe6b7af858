// The match rows' web API: the address of a row's request and the reading of its reply.
// Platform-free; the reading runs on the request's worker thread and lets no exception out.
//   MatchRequestPath, TMatchReply, ReadMatchReply, DailyColumnText
//
// A reply is UTF-8 JSON: {"len": n, "items": [...]}. matchs (timed matches) lists
// {"froomid": room id, "fdatebeginChar": "start"}; matchsToday (daily matches) gives
// {"userNum": "players signed up"} first. Every value's type is checked before it is taken,
// "len" counts no more items than the array holds, and texts come back in GBK.
#pragma once

#include <optional>
#include <string>

#include "platform/Types.h"

// The path and query of a row's request (after the web API's base): the timed matches of the
// game kind G = room id / 1000 ("/pub/g%d.php?act=matchs"), or a daily match's sign-ups
// ("...act=matchsToday&roomId=%d", "&uid=%ld" with a logged-in user).
std::string MatchRequestPath(bool daily, DWORD roomId, bool loggedIn, DWORD userId);

struct TMatchReply {
    // Read: the reply is a JSON object; the other fields say what it held. Ignored: one byte
    // or less (a failed exchange). Unreadable: not JSON, or not an object.
    enum Status { Ignored, Unreadable, Read } status = Ignored;
    // Daily matches: the match is over ("len" 0 or less; a reply without a number there
    // counts as 0).
    bool ended = false;
    // Daily matches: items[0]."userNum" (a text, or a whole number written out).
    std::optional<std::string> signedUp;
    // Timed matches: "fdatebeginChar" of the first item whose "froomid" is the row's room.
    std::optional<std::string> start;
};

// Reads a reply for a row of that kind (daily or timed) and room. Never throws.
TMatchReply ReadMatchReply(bool daily, DWORD roomId, const std::string& utf8);

// The fourth column of a daily-match row after a reply: "比赛已结束", "%s人报名", or nothing
// when the reply says neither.
std::optional<std::string> DailyColumnText(const TMatchReply& reply);
