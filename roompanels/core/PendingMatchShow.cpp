#include "PendingMatchShow.h"

#include <utility>

namespace roompanels {

bool PendingMatchShow::Add(const MatchInfo& info)
{
    const bool first = !m_pending;
    m_pending = true;
    if (info.replacesList) {
        m_show.replaceList = true;
        m_show.entries = info.entries;
    }
    // The rules page keeps its page for an empty match id, so the latest one with an id counts.
    if (!info.matchId.empty()) {
        m_show.setRules = true;
        m_show.matchId = info.matchId;
        m_show.roomId = info.roomId;
    }
    return first;
}

PendingMatchShow::Show PendingMatchShow::Take()
{
    Show show = std::move(m_show);
    m_show = Show();
    m_pending = false;
    return show;
}

}  // namespace roompanels
