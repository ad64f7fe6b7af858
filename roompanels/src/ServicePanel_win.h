// What the reward and task panels share: the player and the base address of the service that
// fills them, the state text shown instead of their boxes, and the exchanges they run on
// workers, whose answers come back through the panel's token.
//   CServicePanel
//
// An exchange counts as pending from its start until its answer comes (the wait cursor shows
// meanwhile). Its answer carries the panel's generation at its start: every clear (so every
// fill) counts a new one, and an answer of an older generation changes no box.
#pragma once

#include <windows.h>

#include <memory>

#include "SideWorker_win.h"
#include "TaskPanel_win.h"
#include "host/GameObject.h"
#include "platform/CString.h"

class CServicePanel : public CTaskPanel {
public:
    // What the panel shows.
    enum State { kBoxes = 0, kLoading = 1, kFailed = 2, kEmpty = 3 };

    ~CServicePanel() override;

    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) override;

    // The player object (it outlives the panel) and the service's base address.
    void SetSource(IGameObject* player, const char* base);
    IGameObject* GetPlayer() const { return m_pPlayer; }
    const CString& GetBase() const { return m_strBase; }
    void SetState(int state);
    int GetState() const { return m_nState; }
    // Removes every box (before a fetch); their windows are kept hidden for the next fill.
    void Clear();
    // Exchanges started and not yet answered.
    int PendingExchanges() const { return m_nPending; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;

protected:
    // The state texts are the same in both panels but the empty one; a text too long for one
    // line takes two when twoLines (else it stays on one).
    CServicePanel(const char* emptyText, bool twoLines);

    // What every answer carries besides its reply.
    struct tagAnswer {
        unsigned generation = 0;  // the panel's when the exchange started
        BOOL exchanged = FALSE;   // the exchange got a reply
    };

    // Empties the derived panel's own list of its boxes (Clear keeps their windows).
    virtual void ForgetBoxes() = 0;
    bool PaintInsteadOfBoxes(CDC* dc, const RECT& inner) override;
    bool BoxesShown() const override;

    // A box for a fill: one retired earlier, emptied, or else a new one; null when its window
    // could not be made.
    template <class Box>
    Box* NewBox();
    // Runs exchange(*answer) on a worker, which then sends message (lParam: the answer, read
    // during the call) through token; counts the exchange as pending. False when no worker
    // could be started.
    template <class Answer, class Exchange>
    bool StartExchange(const roompanels::ViewToken& token, UINT message, std::shared_ptr<Answer> answer,
                       Exchange exchange);
    // An answer came: one exchange fewer pending. Whether the exchange got a reply.
    bool TakeAnswer(const tagAnswer& answer);
    // Whether the answer is for the boxes the panel holds now.
    bool IsCurrent(const tagAnswer& answer) const { return answer.generation == m_nGeneration; }
    // Null before the window is made and after it went.
    roompanels::ViewToken Token() const { return m_token.Get(); }

    IGameObject* m_pPlayer = nullptr;
    CString m_strBase;

private:
    const char* const m_emptyText;
    const bool m_bTwoLines;
    int m_nState = kBoxes;
    int m_nPending = 0;
    unsigned m_nGeneration = 0;  // counts clears
    roompanels::CViewTokenHolder m_token;
};

template <class Box>
Box* CServicePanel::NewBox()
{
    if (auto* spare = static_cast<Box*>(TakeSpareBox())) {
        spare->Reset();
        return spare;
    }
    auto* box = new Box;
    if (!box->Create(this, 0, "", 0)) {
        delete box;
        return nullptr;
    }
    return box;
}

template <class Answer, class Exchange>
bool CServicePanel::StartExchange(const roompanels::ViewToken& token, UINT message, std::shared_ptr<Answer> answer,
                                  Exchange exchange)
{
    answer->generation = m_nGeneration;
    const bool started = roompanels::StartSideWorker([token, message, answer, exchange] {
        exchange(*answer);
        token->Send(message, 0, reinterpret_cast<LPARAM>(answer.get()));
    });
    if (started) ++m_nPending;
    return started;
}
