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

#include "FetchWorkers_win.h"
#include "PanelRows.h"
#include "RewardRecords.h"
#include "TaskPanel_win.h"
#include "common/ArrayTemplate.h"
#include "host/GameObject.h"

class CRewardPanel;

class CRewardBox : public CTaskBox {
public:
    // Background of a reward box.
    static constexpr COLORREF kBackground = RGB(231, 231, 231);
    // Pixels between the box's edge and its rows, and between two rows.
    static constexpr int kMargin = 12;

    CRewardBox() = default;

    void DrawCaption(CDC* dc) override;
    void DrawBody(CDC* dc) override;

    // Empties a box the panel fills again (no rows, content height 0, expanded).
    void Reset();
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
    CRewardRows m_Items;

    // The row under a point of the box (client coordinates) whose claim area holds it; -1 when
    // none does. Rows of accept type 1 have none.
    int HitClaimButton(POINT point) const;
    // A row's claim button, in client coordinates.
    RECT ClaimRect(int row) const;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void DrawContent(CDC* dc, const RECT& client) override;
    COLORREF Background() const override { return kBackground; }

private:
    // The right edge of a row's text: further in when the row shows a button.
    int TextRight(const tagRewardItem& row, const RECT& inner) const;
    RECT InnerRect() const;
    int MeasureRow(const tagRewardItem& row);
    CRewardPanel* Panel() const;

    CString m_strWindowText;  // the title as last set, so an unchanged one costs no call
};

class CRewardPanel : public CTaskPanel {
public:
    // What the panel shows.
    enum State { kBoxes = 0, kLoading = 1, kFailed = 2, kEmpty = 3 };

    CRewardPanel();
    ~CRewardPanel() override;

    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) override;

    // The player object (it outlives the panel) and the reward service's base address.
    void SetSource(IGameObject* player, const char* base);
    IGameObject* GetPlayer() const { return m_pPlayer; }
    const CString& GetBase() const { return m_strBase; }
    void SetState(int state);
    int GetState() const { return m_nState; }

    // A full fetch's result (WM_SIDE_REWARDS_LOADED): a totals count of 255 shows the failure
    // and answers 0; otherwise one box per type with items, in the items' order, and 1. The
    // records stay the caller's: the panel copies what it shows.
    LRESULT Fill(const sGetTotalResponse* totals, const CArrayTemplate<sGetItemResponse*>* items);
    // Removes every box (before a fetch); their windows are kept hidden for the next fill.
    void Clear();

    // A click on a row's claim button (from the box): asks for a remark where the type wants
    // one, then accepts the item on a worker.
    void Accept(int boxIndex, int row);
    // Acceptances started and not yet answered.
    int PendingAcceptances() const { return m_nPending; }

    CArrayTemplate<CRewardBox*> m_Boxes;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;

protected:
    bool PaintInsteadOfBoxes(CDC* dc, const RECT& inner) override;
    bool BoxesShown() const override;

private:
    struct Acceptance;
    // A new box of the type, appended; null when its window could not be made.
    CRewardBox* AddBox(const sRewardTotal& entry);
    // The answer of an acceptance's worker (on the user-interface thread).
    void OnAccepted(const Acceptance& acceptance);
    // Shows the replies that came, one box at a time.
    void ShowReplies();

    IGameObject* m_pPlayer = nullptr;
    CString m_strBase;
    int m_nState = kBoxes;
    int m_nPending = 0;
    unsigned m_nGeneration = 0;  // counts fills and clears: answers for older boxes are dropped
    roompanels::CViewTokenHolder m_token;
    std::deque<std::pair<CString, CString>> m_replies;  // message and page of answered acceptances
    bool m_bShowing = false;
    // Held by the panel alone: code that ran a modal loop checks it still lives before going on.
    std::shared_ptr<int> m_life = std::make_shared<int>(0);
};
