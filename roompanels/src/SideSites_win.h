// The service's sites the side views open pages on, from App.config beside the library.
//   ReadSideSites
#pragma once

#include "SideAddresses.h"

namespace roompanels {

// <configuration><Provider><MatchSite Url="http://host"/><ClientPageSite Url="http://host"/>
// in the App.config of the library's folder; each missing one (or one that is not a web
// address) is "http://127.0.0.1:8080". A final "/" is dropped: paths are appended with theirs.
SideSites ReadSideSites();

}  // namespace roompanels
