// The web addresses the match views open: match-list pages, the rules page and the share
// pages. Match ids go into addresses URL-escaped. Platform-free.
//   SideSites, MatchListAddress, RulesPageAddress, ShareAddress
#pragma once

#include <cstdint>
#include <string>

namespace roompanels {

// The two sites of the service the views open pages on, each a scheme and host (and port)
// without a final "/": the public web site (match lists) and the client-page site (rules and
// share pages).
struct SideSites {
    std::string publicSite;
    std::string clientPageSite;
};

// The match list of the room's game on the public site. Games 201, 217, 259, 266, 268 and 301
// have their own list in every match view, 354 and 357 only in the knock-out view; any other
// game gets the site's index page.
std::string MatchListAddress(const std::string& publicSite, uint32_t roomId, const std::string& matchId,
                             bool knockOut);

// The rules page "/game/<room id><last character of the match id in lower case>.html" on the
// client-page site; empty for an empty match id (the page then stays as it is).
std::string RulesPageAddress(const std::string& clientPageSite, uint32_t roomId, const std::string& matchId);

// The share page of share kind 1 to 4 for the own rank, on the client-page site.
std::string ShareAddress(const std::string& clientPageSite, int kind, int32_t rank, uint32_t roomId);

}  // namespace roompanels
