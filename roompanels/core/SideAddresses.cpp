/*
 * Builds page addresses by joining a site, a fixed path and values taken from the room and match.
 * The caller supplies the site, and nothing is opened or fetched here. Match id text is escaped
 * before it is joined.
 */
#include "SideAddresses.h"

#include <cstdio>

#include "common/StringUtils.h"
#include "hall/RoomId.h"
#include "platform/Gbk.h"

namespace roompanels {

namespace {

std::string Escaped(const std::string& text) { return CStringUtils::URLEncode(text.c_str()).GetString(); }

std::string Unsigned(uint32_t value) { return std::to_string(value); }

// The last character of a GBK text: one byte, or the two of a double-byte character.
std::string LastCharacter(const std::string& text)
{
    // The walk starts at the front because a GBK trail byte can have the value of an ASCII letter,
    // so the last byte alone does not tell where its character begins. A lead byte with nothing
    // after it counts as one byte.
    size_t pos = 0, last = 0;
    while (pos < text.size()) {
        last = pos;
        pos += platform::IsLeadByte(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size() ? 2 : 1;
    }
    return text.substr(last);
}

}  // namespace

std::string MatchListAddress(const std::string& publicSite, uint32_t roomId, const std::string& matchId,
                             bool knockOut)
{
    const std::string id = Escaped(matchId);
    const auto list = [&](const char* folder) { return publicSite + "/" + folder + "/list.php?matchid=" + id; };
    const auto lobbyList = [&](const char* folder) {
        return publicSite + "/" + folder + "/list.php?lobby=1&matchid=" + id + "&roomId=" + Unsigned(roomId);
    };
    switch (CRoomId(roomId).Kind()) {
    case 201: return list("sarpmatch");
    case 217: return list("tovymatch");
    case 259: return list("peltmatch");
    case 266: return list("dilvmatch");
    case 268: return list("wenbmatch");
    case 301: return list("2013matchs");
    case 354:
        // Outside the knock-out view the break leads to the index page below.
        if (knockOut) return lobbyList("game354");
        break;
    case 357:
        if (knockOut) return lobbyList("game357");
        break;
    default:
        break;
    }
    return publicSite + "/indexs/index.html";
}

std::string RulesPageAddress(const std::string& clientPageSite, uint32_t roomId, const std::string& matchId)
{
    if (matchId.empty()) return std::string();
    std::string last = LastCharacter(matchId);
    // The size test keeps double-byte characters unchanged. A match id ending in "B" for room 77
    // gives "/game/77b.html".
    if (last.size() == 1 && last[0] >= 'A' && last[0] <= 'Z') last[0] = static_cast<char>(last[0] - 'A' + 'a');
    return clientPageSite + "/game/" + Unsigned(roomId) + Escaped(last) + ".html";
}

std::string ShareAddress(const std::string& clientPageSite, int kind, int32_t rank, uint32_t roomId)
{
    // The fixed text has 40 characters and the numbers take at most 11, 11 and 10, so 96 bytes
    // hold the query and its terminator.
    char query[96];
    std::snprintf(query, sizeof query, "/index/2013trans.html?kind=%d&&rank=%d&&gid=%u", kind, static_cast<int>(rank),
                  static_cast<unsigned>(CRoomId(roomId).GameId()));
    return clientPageSite + query;
}

}  // namespace roompanels
