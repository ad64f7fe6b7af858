// The task panel: one box per task class with the class's tasks as rows, each with its state
// and, once done, a claim button; a click claims the task's reward. Pushes of the server update
// the rows.
//   CUserTaskPanel, CUserTaskBox
//
// The view creates the panel, gives it the player, the task API's base address and its room
// mode (2 in match views, 3 in the anti-cheat view), sets its state before a fetch (1) and hands
// it the fetch's result (OnTasksLoaded) and the pushes (ApplyPush). Claims and the task a push
// names are fetched on workers; their answers are applied when they come, to the rows that are
// still there.
#pragma once

#include <windows.h>

#include <memory>

#include "PanelRows.h"
#include "RowBox_win.h"
#include "ServicePanel_win.h"
#include "TaskRecords.h"
#include "common/ArrayTemplate.h"

class CUserTaskPanel;

class CUserTaskBox : public CRowBox<tagTaskItem> {
public:
    static constexpr COLORREF kBackground = RGB(221, 234, 242);
    // Pixels between the box's edge and its content, and between two rows.
    static constexpr int kMargin = 10;
    // The rows start this far below the top of the box's content (under the title).
    static constexpr int kTitleOffset = 25;

    // The claim button is the place of the row's state image.
    CUserTaskBox() : CRowBox({kMargin, kTitleOffset, "TASK_RECVA", kMargin}) {}

    // Appends the task as a row and grows the box by its two lines.
    void AddRow(const sTaskAttrib& task);

    DWORD m_nTaskClass = 0;
    CString m_strTitle;  // "[%s]" with the class name

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void DrawContent(CDC* dc, const RECT& client) override;
    COLORREF Background() const override { return kBackground; }
    // Only a row that is done and not claimed yet takes a click.
    bool TakesClaimClick(const tagTaskItem& row) const override;

private:
    int MeasureRow(const tagTaskItem& row);
    CUserTaskPanel* Panel() const;
};

// A service panel whose service is the task web API.
class CUserTaskPanel : public CServicePanel {
public:
    CUserTaskPanel();

    // 2 in match views; 3 in the anti-cheat view, whose claims send their reply text to the
    // caller's window (WM_SIDE_TASK_NOTICE).
    void SetRoomMode(int mode) { m_nRoomMode = mode; }
    int GetRoomMode() const { return m_nRoomMode; }

    // A task fetch's result (WM_SIDE_TASKS_LOADED): failure shows the busy text, an empty list
    // the empty text, else the tasks. The list stays the caller's. Answers 1.
    LRESULT OnTasksLoaded(const CTaskList* list, BOOL success);
    // One box per task class in the order the classes first come, each task a row of its box.
    void Fill(const CTaskList* list);
    // A task push (WM_SIDE_TASK_PUSH); FALSE when the text is not JSON.
    BOOL ApplyPush(const char* json);
    // Some row of some box is done and not claimed.
    BOOL AnyClaimable() const;

    // A click on a claim button (from the box): claims the task's reward on a worker
    // (PendingExchanges counts claims and push fetches until they are answered).
    void Claim(DWORD taskClass, DWORD taskId);
    // The box of a task class; null when there is none.
    CUserTaskBox* FindBox(DWORD taskClass) const;

    CArrayTemplate<CUserTaskBox*> m_Boxes;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void ForgetBoxes() override;

private:
    struct ClaimExchange;
    struct TaskFetch;
    CUserTaskBox* AddBox(DWORD taskClass);
    void OnClaimed(const ClaimExchange& claim);
    void OnTaskFetched(const TaskFetch& fetch);
    void ApplyClaimedRow(CUserTaskBox* box, int row, const tagDrawAwardReply& reply);
    // The task tab's red dot follows AnyClaimable (WM_SIDE_TASK_DOT to the parent).
    void TellDot();
    // The reply text of a claim, in the anti-cheat view, to the window it was created for.
    void TellNotice(const CString& text);

    int m_nRoomMode = 2;
};
