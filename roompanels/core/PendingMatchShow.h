// The match records a view has taken but not shown yet, collapsed into what the screen needs:
// the rank entries of the latest record that replaced the list, and the rules page of the
// latest record with a match id. Records that arrive faster than the screen shows them cost one
// showing, of the latest. Platform-free.
//   PendingMatchShow
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "SideRecords.h"

namespace roompanels {

class PendingMatchShow {
public:
    // What one showing does.
    struct Show {
        bool replaceList = false;              // the list takes entries
        std::vector<MatchRankEntry> entries;
        bool setRules = false;                 // the rules page turns to matchId of roomId
        std::string matchId;
        uint32_t roomId = 0;
    };

    // Takes a record. True when nothing was pending before it: the caller then asks for one
    // showing (the records after it join that one).
    bool Add(const MatchInfo& info);
    // What to show now; nothing is pending afterwards.
    Show Take();
    bool Pending() const { return m_pending; }

private:
    Show m_show;
    bool m_pending = false;
};

}  // namespace roompanels
