// The reward panel: one box per reward type with the type's waiting items as rows, each with a
// claim button; a click accepts the item (asking for a remark first where the type wants one).
//   CRewardPanel, CRewardBox
//
// The view creates the panel, gives it the player and the reward service's base address, sets
// its state before a fetch (1) and hands it the fetch's result (Fill). Acceptances run their
// exchange on a worker; the panel applies the reply when it comes, if the row is still there.
#pragma once

#include <windows.h>

#include <deque>
#include <memory>

#include "PanelRows.h"
#include "RewardRecords.h"
#include "RowBox_win.h"
#include "ServicePanel_win.h"
#include "common/ArrayTemplate.h"

class CRewardPanel;

class CRewardBox : public CRowBox<tagRewardItem> {
public:
    // Background of a reward box.
    static constexpr COLORREF kBackground = RGB(231, 231, 231);
    // Pixels between the box's edge and its rows, and between two rows.
    static constexpr int kMargin = 12;

    CRewardBox() : CRowBox({kMargin, 0, "RECV_REWARD_A", 5}) {}

    void DrawBody(CDC* dc) override;

    // Takes the totals entry's type: total, cid, accept and remark type, award name, unit,
    // prompt; sets the title.
    void SetEntry(const sRewardTotal& entry);
    // Appends an item as a row and grows the box by the row's text.
    void AddRow(const sRewardItem& item);
    // Takes an accepted row away: its amount off the total, the row removed, the box collapsed
    // when it was the last one.
    void RemoveAcceptedRow(int row);
    // "%s奖励总计:%s%s" of the award name, the amount and the unit (also the window text).
    void UpdateTitle();

    int m_nIndex = -1;           // index in the panel's array
    int m_nAmount = 0;           // the type's total
    int m_nCid = 0;
    int m_nAcceptType = 0;
    int m_nRemarkType = 0;
    CString m_strAward;
    CString m_strUnit;
    CString m_strTitle;          // the remark dialog's prompt

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void DrawContent(CDC* dc, const RECT& client) override;
    COLORREF Background() const override { return kBackground; }
    // Rows of accept type 1 take no click (and show no button).
    bool TakesClaimClick(const tagRewardItem& row) const override;

private:
    // The right edge of a row's text: further in when the row shows a button.
    int TextRight(const tagRewardItem& row, const RECT& inner) const;
    int MeasureRow(const tagRewardItem& row);
    CRewardPanel* Panel() const;

    CString m_strWindowText;  // the title as last set, so an unchanged one costs no call
};

// A service panel whose service is the reward service.
class CRewardPanel : public CServicePanel {
public:
    CRewardPanel();

    // A full fetch's result (WM_SIDE_REWARDS_LOADED): a totals count of 255 shows the failure
    // and answers 0; otherwise one box per type with items, in the items' order, and 1. The
    // records stay the caller's: the panel copies what it shows.
    LRESULT Fill(const sGetTotalResponse* totals, const CArrayTemplate<sGetItemResponse*>* items);

    // A click on a row's claim button (from the box): asks for a remark where the type wants
    // one, then accepts the item on a worker (PendingExchanges counts it until it is answered).
    void Accept(int boxIndex, int row);

    CArrayTemplate<CRewardBox*> m_Boxes;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void ForgetBoxes() override;

private:
    struct Acceptance;
    // A new box of the type, appended; null when its window could not be made.
    CRewardBox* AddBox(const sRewardTotal& entry);
    // The answer of an acceptance's worker (on the user-interface thread).
    void OnAccepted(const Acceptance& acceptance);
    // Shows the replies that came, one box at a time.
    void ShowReplies();

    std::deque<std::pair<CString, CString>> m_replies;  // message and page of answered acceptances
    bool m_bShowing = false;
    // Held by the panel alone: code that ran a modal loop checks it still lives before going on.
    std::shared_ptr<int> m_life = std::make_shared<int>(0);
};
