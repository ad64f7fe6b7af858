// Acceptances: the box hands a click to the panel, which copies what it needs of the row, runs
// the remark dialog where the type asks for one (the panel or the box may go meanwhile: after
// the dialog nothing of them is touched unless the panel still lives, and the row is found again
// by its type and item id) and accepts on a worker. The worker's answer comes back through the
// panel's token; the row is taken away when it is still there, and the reply is queued and shown
// from the panel's own message loop, so the worker is never held by a message box.
#include "RewardPanel_win.h"

#include <windowsx.h>

#include <algorithm>
#include <memory>

#include "DataReward_win.h"
#include "Dlg_Remark_win.h"
#include "PanelGdi_win.h"
#include "PanelMessages_win.h"
#include "RewardTexts.h"
#include "RoomPanelsModule_win.h"
#include "host/PlayerReader.h"
#include "platform/win/ResourceHandle.h"
#include "sharedviews/DynMessageBox.h"
#include "webaddress/ShellOpen.h"

using namespace roompanels;

namespace {

constexpr COLORREF kRowText = RGB(107, 118, 122);
constexpr COLORREF kSeparator = RGB(181, 187, 190);
constexpr int kRowLineGap = 4;
constexpr int kButtonInset = 60;  // the text's right edge is this much further in beside a button
constexpr int kDeviceId = 10;

}  // namespace

// ---- CRewardBox ----

CRewardPanel* CRewardBox::Panel() const { return static_cast<CRewardPanel*>(m_pPanel); }

void CRewardBox::DrawBody(CDC* dc)
{
    CTaskBox::DrawBody(dc);
    RECT client{};
    GetClientRect(&client);
    const int width = client.right;
    const int height = client.bottom;
    const CPngImage& topLeft = PanelImage("TASKBOXN_TL");
    const CPngImage& topRight = PanelImage("TASKBOXN_TR");
    const CPngImage& bottomLeft = PanelImage("TASKBOX_BL");
    const CPngImage& bottomRight = PanelImage("TASKBOX_BR");
    if (height > topLeft.GetHeight()) {
        topLeft.DrawImage(dc, 0, 0);
        DrawTiled(dc, "TASKBOXN_TM", topLeft.GetWidth(), 0, width - topLeft.GetWidth() - topRight.GetWidth(), false);
        topRight.DrawImage(dc, width - topRight.GetWidth(), 0);
    }
    const int sides = height - topLeft.GetHeight() - bottomLeft.GetHeight();
    DrawTiled(dc, "TASKBOX_ML", 0, topLeft.GetHeight(), sides, true);
    const CPngImage& right = PanelImage("TASKBOX_MR");
    DrawTiled(dc, "TASKBOX_MR", width - right.GetWidth(), topLeft.GetHeight(), sides, true);
    if (height > bottomLeft.GetHeight()) {
        const int y = height - bottomLeft.GetHeight();
        bottomLeft.DrawImage(dc, 0, y);
        DrawTiled(dc, "TASKBOX_BM", bottomLeft.GetWidth(), y, width - bottomLeft.GetWidth() - bottomRight.GetWidth(), false);
        bottomRight.DrawImage(dc, width - bottomRight.GetWidth(), y);
    }
}

int CRewardBox::TextRight(const tagRewardItem& row, const RECT& inner) const
{
    return ShowsClaimButton(row.accepttype) ? inner.right - kButtonInset : inner.right;
}

int CRewardBox::MeasureRow(const tagRewardItem& row)
{
    CWrapPainter painter(nullptr, PanelFonts().normal);
    const RECT inner = InnerRect();
    const int height = painter.Measure(row.text, inner.left, TextRight(row, inner), kRowLineGap);
    return height;
}

void CRewardBox::SetEntry(const sRewardTotal& entry)
{
    m_nAmount = entry.total;
    m_nCid = entry.cid;
    m_nAcceptType = entry.accepttype;
    m_nRemarkType = entry.remarktype;
    m_strAward = FixedText(entry.award, sizeof entry.award);
    m_strUnit = FixedText(entry.unit, sizeof entry.unit);
    m_strTitle = FixedText(entry.title, sizeof entry.title);
    UpdateTitle();
}

void CRewardBox::UpdateTitle()
{
    const CString title = RewardBoxTitle(m_strAward, m_nAmount, m_strUnit);
    if (m_strWindowText.Compare(title) == 0 && !m_strWindowText.IsEmpty()) return;
    m_strWindowText = title;
    SetWindowText(title);
}

void CRewardBox::AddRow(const sRewardItem& item)
{
    tagRewardItem row;
    row.text = RewardRowText(LocalRowTime(item.time), FixedText(item.detail, sizeof item.detail));
    row.id = item.id;
    row.count = item.count;
    row.cid = m_nCid;
    row.accepttype = m_nAcceptType;
    row.remarktype = m_nRemarkType;
    row.title = m_strTitle;
    row.height = MeasureRow(row);
    AppendRow(row);
}

void CRewardBox::RemoveAcceptedRow(int row)
{
    if (row < 0 || row >= m_Items.GetCount()) return;
    m_nAmount -= m_Items[row].count;
    UpdateTitle();
    if (m_Items.GetCount() > 1) {
        RemoveRow(row);
        return;
    }
    m_Items.RemoveAll();
    SetHeight(0);
    SetExpanded(FALSE);
    Invalidate(FALSE);
}

bool CRewardBox::TakesClaimClick(const tagRewardItem& row) const { return AcceptsClick(row.accepttype); }

void CRewardBox::DrawContent(CDC* dc, const RECT& client)
{
    const RECT inner = InnerRect();
    const CPngImage& button = PanelImage("RECV_REWARD_A");
    CWrapPainter painter(dc->GetSafeHdc(), PanelFonts().normal);
    int top = inner.top;
    int grown = 0;
    for (int n = 0; n < m_Items.GetCount(); ++n) {
        tagRewardItem& row = m_Items[n];
        const int right = TextRight(row, inner);
        // The height the text takes, not what the box has room for: a box too short for its
        // text grows once, and then its paint measures the same again.
        const int height = painter.Measure(row.text, inner.left, right, kRowLineGap);
        if (height != row.height) {
            grown += height - row.height;
            row.height = height;
        }
        painter.Draw(row.text, RECT{inner.left, top, right, top + height}, kRowLineGap, kRowText);
        if (ShowsClaimButton(row.accepttype))
            button.DrawImage(dc, client.right - button.GetWidth() - 5, top + (height - button.GetHeight()) / 2);
        if (n + 1 < m_Items.GetCount())
            DrawSeparator(dc->GetSafeHdc(), inner.left, inner.right, top + height + kMargin / 2 - 1, kBackground, kSeparator);
        top += height + kMargin;
    }
    if (grown != 0) SetHeight(m_nContentHeight + grown);
}

LRESULT CRewardBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONUP: {
        const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        const int row = HitClaimButton(point);
        // The panel may delete this box while it accepts: nothing of the box is used after.
        if (row >= 0 && Panel()) Panel()->Accept(m_nIndex, row);
        return 0;
    }
    case WM_SETCURSOR:
        if (Panel() && Panel()->PendingExchanges() > 0) {
            ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
            return TRUE;
        }
        break;
    default:
        break;
    }
    return CRowBox::WindowProc(message, wParam, lParam);
}

// ---- CRewardPanel ----

struct CRewardPanel::Acceptance : tagAnswer {
    int cid = 0;
    int itemId = 0;
    sAcceptRewardResponse reply;
};

CRewardPanel::CRewardPanel() : CServicePanel("暂无可领取的奖品！建议您参与我们的活动或比赛！", true) {}

void CRewardPanel::ForgetBoxes() { m_Boxes.RemoveAll(); }

CRewardBox* CRewardPanel::AddBox(const sRewardTotal& entry)
{
    CRewardBox* box = NewBox<CRewardBox>();
    if (box == nullptr) return nullptr;
    box->SetEntry(entry);
    box->m_nIndex = m_Boxes.GetCount();
    CTaskPanel::AddBox(box);
    m_Boxes.Add(box);
    return box;
}

LRESULT CRewardPanel::Fill(const sGetTotalResponse* totals, const CArrayTemplate<sGetItemResponse*>* items)
{
    CLayoutHold hold(*this);
    if (totals == nullptr || totals->len == kRewardFetchFailed) {
        Clear();
        SetState(kFailed);
        return 0;
    }
    Clear();
    for (int n = 0; items != nullptr && n < items->GetCount(); ++n) {
        const sGetItemResponse* record = (*items)[n];
        if (record == nullptr || EntryCount(record->len) == 0) continue;
        const int entry = FindTotalsEntry(*totals, record->i[0].type);
        if (entry < 0) continue;
        CRewardBox* box = AddBox(totals->i[entry]);
        if (box == nullptr) continue;
        for (int item = 0; item < EntryCount(record->len); ++item) box->AddRow(record->i[item]);
    }
    // Nothing to show is "no rewards", whether no type had items or none of them matched.
    SetState(m_Boxes.GetCount() > 0 ? kBoxes : kEmpty);
    return 1;
}

void CRewardPanel::Accept(int boxIndex, int rowIndex)
{
    const DWORD uid = PlayerNumber(m_pPlayer, UA_USERID);
    if (m_pPlayer == nullptr || uid == 0 || boxIndex < 0 || boxIndex >= m_Boxes.GetCount()) return;
    const CRewardBox* box = m_Boxes[boxIndex];
    if (rowIndex < 0 || rowIndex >= box->m_Items.GetCount()) return;
    const tagRewardItem row = box->m_Items[rowIndex];
    CString remark;
    const ViewToken token = Token();
    if (!token) return;
    if (row.remarktype != 0) {
        std::weak_ptr<int> alive = m_life;
        CDlg_Remark dialog(this);
        dialog.m_strPrompt = row.title;
        INT_PTR answer;
        {
            CResourceSwitch resources(Module());
            answer = dialog.DoModal();
        }
        // The panel may have gone with its view while the dialog ran.
        if (alive.expired() || answer != IDOK) return;
        remark = dialog.m_strRemark;
    }
    auto acceptance = std::make_shared<Acceptance>();
    acceptance->cid = row.cid;
    acceptance->itemId = row.id;
    IGameObject* player = m_pPlayer;
    const CString base = m_strBase;
    StartExchange(token, WM_PANEL_ACCEPTED, acceptance, [=](Acceptance& answer) {
        answer.exchanged = TheDataReward().AcceptReward(uid, row.cid, row.id, row.remarktype, remark, kDeviceId,
                                                        answer.reply, player, base);
    });
}

void CRewardPanel::OnAccepted(const Acceptance& acceptance)
{
    if (!TakeAnswer(acceptance)) return;
    if (acceptance.reply.ret == 1 && IsCurrent(acceptance)) {
        for (int n = 0; n < m_Boxes.GetCount(); ++n) {
            CRewardBox* box = m_Boxes[n];
            if (box->m_nCid != acceptance.cid) continue;
            for (int row = 0; row < box->m_Items.GetCount(); ++row)
                if (box->m_Items[row].id == acceptance.itemId) box->RemoveAcceptedRow(row);
        }
    }
    m_replies.emplace_back(acceptance.reply.message, acceptance.reply.url);
    PostMessage(WM_PANEL_SHOW_REPLIES);
}

void CRewardPanel::ShowReplies()
{
    if (m_bShowing) return;
    m_bShowing = true;
    std::weak_ptr<int> alive = m_life;
    while (!m_replies.empty()) {
        const auto reply = m_replies.front();
        m_replies.pop_front();
        if (reply.second.IsEmpty()) {
            ShowMessage(reply.first, 0, MB_OK);
        } else if (ShowMessage(reply.first, 0, MB_OKCANCEL) == IDOK) {
            webaddress::OpenWithShell(reply.second);
        }
        if (alive.expired()) return;  // the panel went while the box was up
    }
    m_bShowing = false;
}

LRESULT CRewardPanel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PANEL_ACCEPTED:
        OnAccepted(*reinterpret_cast<const Acceptance*>(lParam));
        return 1;
    case WM_PANEL_SHOW_REPLIES:
        ShowReplies();
        return 0;
    default:
        return CServicePanel::WindowProc(message, wParam, lParam);
    }
}
