// The rank list of a match view: rank, name and score of up to ten players, drawn by its own
// rows on the skinned list.
//   CRoomRankList
#pragma once

#include <vector>

#include "SideRecords.h"
#include "zephyrlocket/SkinListCtrl.h"

class CRoomRankList : public CSkinListCtrl {
public:
    // The list with its three columns and colours, and the shared header's skin.
    BOOL Create(CWnd* parent, UINT id);
    // Replaces every row: rank (numbered by the room kind), name and score.
    void SetEntries(const std::vector<roompanels::MatchRankEntry>& entries, int roomKind);

    void DrawItem(LPDRAWITEMSTRUCT item) override;

    // How often the rows were replaced (read by tests).
    int Rewrites() const { return m_nRewrites; }

    // Rows are this high; the parent answers the list's measure request with it.
    static constexpr int kRowHeight = 20;

private:
    int m_nRewrites = 0;
};
