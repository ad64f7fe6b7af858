// Claims and the task a push of kind 1002 names run their exchange on workers and come back
// through the panel's token. A claim is found again by its task class and id, and only in the
// same fill of the panel (a generation counted by every fill and clear); otherwise its answer
// changes no row.
#include "UserTaskPanel_win.h"

#include <windowsx.h>

#include <memory>

#include "DataTask_win.h"
#include "PanelGdi_win.h"
#include "PanelMessages_win.h"
#include "RewardTexts.h"
#include "TaskClasses.h"
#include "TaskJson.h"
#include "roompanels/SideMessages.h"

using namespace roompanels;

namespace {

constexpr COLORREF kProgressText = RGB(123, 117, 117);
constexpr int kLineGap = 8;
constexpr int kButtonInset = 75;  // the rows' text keeps clear of the state image

const char* StateImage(const tagTaskItem& row)
{
    // The state image depends on status first and on isgetaward only for status 2. Any other
    // status gives null, and DrawContent then draws no image.
    if (row.status == 1) return "TASK_DOING";
    if (row.status == 2) return row.isgetaward ? "TASK_RECVD" : "TASK_RECVA";
    return nullptr;
}

CString ProgressLine(const tagTaskItem& row)
{
    // Built in one place, so that MeasureRow and DrawContent wrap the same string.
    return TaskProgressText(row.awardtype, row.awardnumber, row.completednum, row.restraintnum);
}

}  // namespace

// ---- CUserTaskBox ----

CUserTaskPanel* CUserTaskBox::Panel() const { return static_cast<CUserTaskPanel*>(m_pPanel); }

int CUserTaskBox::MeasureRow(const tagTaskItem& row)
{
    // No device context exists yet when a row is added, so the painter measures without one. Font,
    // width and line gap must match those in DrawContent, or rows would change height at their
    // first painting.
    CWrapPainter painter(nullptr, PanelFonts().normal);
    const RECT inner = InnerRect();
    const int right = inner.right - kButtonInset;
    const int height = painter.Measure(row.text, inner.left, right, kLineGap) +
                       painter.Measure(ProgressLine(row), inner.left, right, kLineGap);
    return height;
}

void CUserTaskBox::AddRow(const sTaskAttrib& task)
{
    tagTaskItem row = TaskRowFrom(task);
    // Measured before the row is appended, so it enters the list with its height already set.
    row.height = MeasureRow(row);
    AppendRow(row);
}

bool CUserTaskBox::TakesClaimClick(const tagTaskItem& row) const { return IsClaimable(row); }

void CUserTaskBox::DrawContent(CDC* dc, const RECT& client)
{
    const RECT inner = InnerRect();
    HDC hdc = dc->GetSafeHdc();
    {
        CWrapPainter title(hdc, PanelFonts().bold);
        title.Draw(m_strTitle, inner, kLineGap, RGB(0, 0, 0));
    }
    CWrapPainter painter(hdc, PanelFonts().normal);
    const int right = inner.right - kButtonInset;
    const CPngImage& line = PanelImage("TASK_LINE");
    int top = inner.top + kTitleOffset;
    int grown = 0;
    for (int n = 0; n < m_Items.GetCount(); ++n) {
        tagTaskItem& row = m_Items[n];
        const CString progress = ProgressLine(row);
        // Measured, not clipped: a row taller than its room grows once and then stays.
        const int textHeight = painter.Measure(row.text, inner.left, right, kLineGap);
        const int height = textHeight + painter.Measure(progress, inner.left, right, kLineGap);
        if (height != row.height) {
            // Collects the differences of all rows, which may also be negative: a row stored as 40
            // and measured as 56 adds 16.
            grown += height - row.height;
            row.height = height;
        }
        painter.Draw(row.text, RECT{inner.left, top, right, top + textHeight}, kLineGap, RGB(0, 0, 0));
        painter.Draw(progress, RECT{inner.left, top + textHeight, right, top + height}, kLineGap, kProgressText);
        if (const char* name = StateImage(row)) {
            const CPngImage& image = PanelImage(name);
            // Placed from the client's right edge, not the inner one, inside the strip the text
            // keeps free. It is centred on the row: an image 20 high in a row of 60 starts 20
            // below the row's top.
            image.DrawImage(dc, client.right - image.GetWidth() - kMargin, top + (height - image.GetHeight()) / 2);
        }
        // The line is 2 pixels high and sits in the middle of the margin between rows: a margin of
        // 10 would leave 4 pixels above it and 4 below.
        line.DrawImage(dc, inner.left, top + height + (kMargin - 2) / 2, right - inner.left + 8, 2, 0, 0,
                       line.GetWidth(), line.GetHeight());
        // Uses the corrected height, so the rows after a grown one are already right in this
        // painting.
        top += height + kMargin;
    }
    // Done once after the loop, since it lays out the whole panel. The new heights are stored in
    // the rows, so the next painting finds no difference and the layout is not asked for again.
    if (grown != 0) SetHeight(m_nContentHeight + grown);
}

LRESULT CUserTaskBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDOWN:
        // The box passes the focus on, because the panel handles the scrolling keys.
        if (m_pPanel) m_pPanel->SetFocus();
        return 0;
    case WM_LBUTTONUP: {
        // The signed macros matter: coordinates can be negative, which LOWORD would turn into
        // large positive numbers.
        const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        const int row = HitClaimButton(point);
        // Hands over class and id instead of the row's index, because rows can be removed or added
        // before the claim's answer arrives.
        if (row >= 0 && Panel()) Panel()->Claim(m_Items[row].taskclass, m_Items[row].taskid);
        return 0;
    }
    case WM_SETCURSOR: {
        // Tested before the button, so the wait cursor wins over the hand while an exchange runs.
        // Returning TRUE keeps the default handling from setting the cursor again.
        if (Panel() && Panel()->PendingExchanges() > 0) {
            ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
            return TRUE;
        }
        // WM_SETCURSOR carries no position, so it is asked for in screen coordinates and converted
        // to the client ones HitClaimButton is given for clicks.
        POINT point{};
        ::GetCursorPos(&point);
        ScreenToClient(&point);
        if (HitClaimButton(point) >= 0) {
            ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
            return TRUE;
        }
        break;
    }
    default:
        break;
    }
    return CRowBox::WindowProc(message, wParam, lParam);
}

// ---- CUserTaskPanel ----

struct CUserTaskPanel::ClaimExchange : tagAnswer {
    // Class and id find the box and row again when the answer comes. The reply is filled on the
    // worker and read in OnClaimed.
    DWORD taskClass = 0;
    DWORD taskId = 0;
    tagDrawAwardReply reply;
};

struct CUserTaskPanel::TaskFetch : tagAnswer {
    // The class of the box that lost its old row, where the fetched task goes. readable is kept
    // apart from the exchange's own success: an answer can arrive and still not be usable as a
    // task.
    DWORD taskClass = 0;
    BOOL readable = FALSE;
    sTaskAttrib task;
};

CUserTaskPanel::CUserTaskPanel() : CServicePanel("本房间暂无任务", false) {}

// Drops only the pointers. The boxes themselves are owned through the base panel's lists, so this
// must accompany their removal there, or FindBox would return boxes no longer in use.
void CUserTaskPanel::ForgetBoxes() { m_Boxes.RemoveAll(); }

CUserTaskBox* CUserTaskPanel::FindBox(DWORD taskClass) const
{
    for (int n = 0; n < m_Boxes.GetCount(); ++n)
        if (m_Boxes[n]->m_nTaskClass == taskClass) return m_Boxes[n];
    return nullptr;
}

CUserTaskBox* CUserTaskPanel::AddBox(DWORD taskClass)
{
    CUserTaskBox* box = NewBox<CUserTaskBox>();
    if (box == nullptr) return nullptr;
    // Class and title are set before the box enters the panel, since adding it can lay out and
    // show it at once.
    box->m_nTaskClass = taskClass;
    box->m_strTitle = TaskBoxTitle(taskClass);
    // Qualified because this class's own AddBox hides the base's. The box is then in two lists:
    // m_boxes of the base, which owns and places it, and m_Boxes, which FindBox searches.
    CTaskPanel::AddBox(box);
    m_Boxes.Add(box);
    return box;
}

void CUserTaskPanel::Fill(const CTaskList* list)
{
    CLayoutHold hold(*this);
    Clear();
    // One box for each task class, in the order the classes first appear: tasks of classes 1, 2, 1
    // give two boxes, the first with two rows. A null list leaves the panel cleared, and a task
    // whose box could not be made is passed over.
    for (int n = 0; list != nullptr && n < list->GetCount(); ++n) {
        const sTaskAttrib& task = (*list)[n];
        CUserTaskBox* box = FindBox(task.taskclass);
        if (box == nullptr) box = AddBox(task.taskclass);
        if (box != nullptr) box->AddRow(task);
    }
}

LRESULT CUserTaskPanel::OnTasksLoaded(const CTaskList* list, BOOL success)
{
    // Fill takes a hold of its own inside this one, so clearing, the state change and the filling
    // end in a single layout.
    CLayoutHold hold(*this);
    if (!success) {
        Clear();
        SetState(kFailed);
    } else if (list == nullptr || list->GetCount() == 0) {
        Clear();
        SetState(kEmpty);
    } else {
        SetState(kBoxes);
        Fill(list);
    }
    return 1;
}

BOOL CUserTaskPanel::AnyClaimable() const
{
    for (int n = 0; n < m_Boxes.GetCount(); ++n)
        if (roompanels::AnyClaimable(m_Boxes[n]->m_Items)) return TRUE;
    return FALSE;
}

BOOL CUserTaskPanel::ApplyPush(const char* json)
{
    tagTaskPush push;
    // FALSE means only that the text was null or could not be read. A push that was understood but
    // fits no row of this panel still returns TRUE.
    if (json == nullptr || !ReadTaskPush(json, std::strlen(json), push)) return FALSE;
    if (push.header == tagTaskPush::kProgress) {
        CUserTaskBox* box = FindBox(push.taskclass);
        const int row = box ? FindTaskRow(box->m_Items, push.taskid) : -1;
        if (row < 0) return TRUE;
        box->m_Items[row].status = push.status;
        box->m_Items[row].completednum = push.completednum;
        // Repainting is enough: if the new progress text wraps differently, DrawContent corrects
        // the row's height.
        box->Invalidate(FALSE);
    } else if (push.header == tagTaskPush::kClaimed) {
        CUserTaskBox* box = FindBox(push.oldtaskclass);
        const int row = box ? FindTaskRow(box->m_Items, push.oldtaskid) : -1;
        const ViewToken token = Token();
        if (m_pPlayer == nullptr || row < 0 || !token) return TRUE;
        // The push names the same task as old and new, so the row stays and is only marked. With a
        // different id the old row goes at once, and the new task is fetched on a worker and added
        // by OnTaskFetched.
        if (push.newtaskid == push.oldtaskid) {
            box->m_Items[row].isgetaward = 1;
            box->Invalidate(FALSE);
            return TRUE;
        }
        box->RemoveRow(row);
        auto fetch = std::make_shared<TaskFetch>();
        fetch->taskClass = push.oldtaskclass;
        // Copied into locals because [=] would otherwise capture this, and the worker would read
        // the panel's members from its own thread.
        IGameObject* player = m_pPlayer;
        const CString base = m_strBase;
        const DWORD taskId = push.newtaskid;
        StartExchange(token, WM_PANEL_TASK_FETCHED, fetch, [=](TaskFetch& answer) {
            answer.exchanged = TheDataTask().GetUserTask(taskId, answer.task, player, base, &answer.readable);
        });
    }
    return TRUE;
}

void CUserTaskPanel::OnTaskFetched(const TaskFetch& fetch)
{
    // Called before any other test, so that answers from an earlier fill are taken in as well,
    // even though they then change nothing.
    const bool exchanged = TakeAnswer(fetch);
    // A task that could not be fetched (or read, or that names no task) adds nothing.
    if (!exchanged || !fetch.readable || fetch.task.taskid == 0 || !IsCurrent(fetch)) return;
    // Looked up only now, because a box found when the fetch started could have been retired
    // meanwhile.
    CUserTaskBox* box = FindBox(fetch.taskClass);
    if (box == nullptr) return;
    box->AddRow(fetch.task);
    box->Invalidate(FALSE);
    // The added row may be claimable, so the parent is told the current state again.
    TellDot();
}

void CUserTaskPanel::Claim(DWORD taskClass, DWORD taskId)
{
    CUserTaskBox* box = FindBox(taskClass);
    const int row = box ? FindTaskRow(box->m_Items, taskId) : -1;
    const ViewToken token = Token();
    // The state is checked again here and not taken from the click. A missing box gives row -1, so
    // the row test has to come before box is used.
    if (m_pPlayer == nullptr || row < 0 || !IsClaimable(box->m_Items[row]) || !token) return;
    auto claim = std::make_shared<ClaimExchange>();
    claim->taskClass = taskClass;
    claim->taskId = taskId;
    IGameObject* player = m_pPlayer;
    const CString base = m_strBase;
    // The worker writes only into the answer. It comes back as WM_PANEL_CLAIMED, which WindowProc
    // passes to OnClaimed.
    StartExchange(token, WM_PANEL_CLAIMED, claim, [=](ClaimExchange& answer) {
        answer.exchanged = TheDataTask().DrawAward(taskId, answer.reply, player, base);
    });
}

void CUserTaskPanel::ApplyClaimedRow(CUserTaskBox* box, int row, const tagDrawAwardReply& reply)
{
    // Three outcomes: if task 7 was claimed and the reply's next is 7 again, its row is updated in
    // place; if next is 8, row 7 is removed and 8 added to the same box; without a next, the row
    // is only removed.
    if (reply.hasNext && reply.next.taskid == box->m_Items[row].taskid) {
        TakeTaskState(box->m_Items[row], reply.next);
        box->Invalidate(FALSE);
        return;
    }
    box->RemoveRow(row);
    if (reply.hasNext) box->AddRow(reply.next);
    box->Invalidate(FALSE);
}

void CUserTaskPanel::OnClaimed(const ClaimExchange& claim)
{
    if (!TakeAnswer(claim)) return;
    // Rows change only for a result of 1 and in the same fill. The notice and the dot below do not
    // depend on either, so the text of a reply with another result is passed on too.
    if (claim.reply.re == 1 && IsCurrent(claim)) {
        CUserTaskBox* box = FindBox(claim.taskClass);
        const int row = box ? FindTaskRow(box->m_Items, claim.taskId) : -1;
        if (row >= 0) ApplyClaimedRow(box, row, claim.reply);
    }
    if (!claim.reply.text.IsEmpty() && m_nRoomMode == 3) TellNotice(claim.reply.text);
    TellDot();
}

void CUserTaskPanel::TellDot()
{
    const HWND parent = GetParent();
    // Sends the state computed afresh from all boxes, 1 or 0 in wParam, so repeated calls do no
    // harm.
    if (parent) ::SendMessageA(parent, WM_SIDE_TASK_DOT, AnyClaimable(), 0);
}

void CUserTaskPanel::TellNotice(const CString& text)
{
    // The panel sits in the record area, in the anti-cheat view, in the caller's window.
    HWND target = m_hWnd;
    // Three steps up, one for each window named above; a shorter chain ends in null and nothing is
    // sent.
    for (int level = 0; level < 3 && target; ++level) target = ::GetParent(target);
    // The text is passed as a pointer that is good only during the call, so the receiver must copy
    // what it keeps. Posting the message instead would leave it with a dangling pointer.
    if (target) ::SendMessageA(target, WM_SIDE_TASK_NOTICE, reinterpret_cast<WPARAM>(text.GetString()), 0);
}

LRESULT CUserTaskPanel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PANEL_CLAIMED:
        // lParam points to the record the worker holds while it waits in SendMessage. The type of
        // the cast must match the one given to StartExchange with this message, and nothing may
        // keep the pointer after the return.
        OnClaimed(*reinterpret_cast<const ClaimExchange*>(lParam));
        return 1;
    case WM_PANEL_TASK_FETCHED:
        OnTaskFetched(*reinterpret_cast<const TaskFetch*>(lParam));
        return 1;
    default:
        return CServicePanel::WindowProc(message, wParam, lParam);
    }
}
