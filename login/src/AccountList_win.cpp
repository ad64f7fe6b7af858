/*
 * Shows the saved accounts as a popup of rows and turns mouse input on them into a chosen or a
 * deleted account. WM_CREATE builds the frame under m_pRoot; rows can be added only after that,
 * and Layout then sizes the window and places them. m_rows runs oldest first while the screen runs
 * newest first, so lookups by y go through AccountRowAt and AccountEntryOfRow. A delete spans one
 * button-up: Notify marks the row, then HandleMessage takes it out and OnRowClick tells the owner,
 * with m_bDeleted carrying the outcome between them.
 */
#include "AccountList_win.h"

#include "LoginPage_win.h"
#include "common/XML.h"
#include "ui/UIButton.h"
#include "ui/UIDrawUtil.h"
#include "ui/UIImage.h"
#include "ui/UILabel.h"

extern HINSTANCE g_hTessamond;

namespace {

void PlaceControl(CControlUI* control, const TRect& rect)
{
    if (control) control->SetPos(RECT{rect.left, rect.top, rect.right, rect.bottom});
}

}  // namespace

void CUserList::Build(HINSTANCE module)
{
    m_pHighlight = new CStaticImageUI;
    Add(m_pHighlight);
    m_pHighlight->SetImage(10051, "PNG", module);
    m_pHighlight->SetDrawMode(UIDRAW_STRETCH);
    m_pHighlight->SetVisible(false);
    m_pDelete = new CButtonUI;
    m_pDelete->SetName("DeleteUser");
    Add(m_pDelete);
    m_pDelete->SetImage(10052, "PNG", module);
    m_pDelete->SetVisible(false);
    m_pLabel = new CLabelUI;
    m_pLabel->SetFont("微软雅黑", 12);
    m_pLabel->SetTextColor(0, 0, 0);
    m_pLabel->SetAlign(DT_LEFT | DT_TOP | DT_SINGLELINE);
    Add(m_pLabel);
}

// The row keeps the bare pointer, so the entry must stay in the document as long as the row is
// used; CLogonDlg::SaveAccount rebuilds the rows after changing the document for that reason. A
// null name is stored as an empty one.
void CUserList::SetAccount(const char* name, CXMLElement* entry)
{
    m_account = name ? name : "";
    m_pEntry = entry;
    if (m_pLabel) m_pLabel->SetText(m_account);
}

void CUserList::SetHighlight(bool show)
{
    if (m_pHighlight) m_pHighlight->SetVisible(show);
    if (m_pDelete) m_pDelete->SetVisible(show);
}

void CUserList::Place(const TRect& row)
{
    SetPos(RECT{row.left, row.top, row.right, row.bottom});
    const TAccountRowParts parts = AccountRowParts(row);
    PlaceControl(m_pHighlight, parts.highlight);
    PlaceControl(m_pDelete, parts.deleteButton);
    PlaceControl(m_pLabel, parts.label);
}

void CAccountList::SetOwner(IAccountListOwner* owner, CLoginPage* page)
{
    m_pOwner = owner;
    m_pPage = page;
}

void CAccountList::Build()
{
    m_manager.Init(m_hWnd);
    m_manager.AddNotifier(this);
    m_pRoot = new CContainerUI;
    m_pRoot->SetPos(0, 0, ACCOUNT_LIST_WIDTH, 30);
    const struct {
        CStaticImageUI** image;
        UINT id;
        RECT rect;
    } frame[] = {{&m_pTop, 10034, {0, 0, 214, 2}}, {&m_pBottom, 10035, {0, 28, 214, 30}}, {&m_pMiddle, 10036, {0, 2, 214, 28}}};
    // These rectangles fit a 30-pixel-high list: 2 for the top edge, 26 for the middle, 2 for the
    // bottom. Layout replaces them once the number of rows is known.
    for (const auto& piece : frame) {
        auto* image = new CStaticImageUI;
        m_pRoot->Add(image);
        image->SetImage(piece.id, "PNG", g_hTessamond);
        image->SetPos(piece.rect);
        *piece.image = image;
    }
    m_pMiddle->SetDrawMode(UIDRAW_STRETCH);
    m_manager.AttachDialog(m_pRoot);
}

// Before WM_CREATE there is no root and the account is dropped without a row. A new row has no
// position until the next Layout.
void CAccountList::AddAccount(const char* name, CXMLElement* entry)
{
    if (!m_pRoot) return;
    auto* row = new CUserList;
    m_pRoot->Add(row);
    row->Build(g_hTessamond);
    row->SetAccount(name, entry);
    m_rows.push_back(row);
}

void CAccountList::Clear()
{
    for (CUserList* row : m_rows) m_pRoot->Remove(row);
    m_rows.clear();
    // The pending row was one of those just removed, so a pointer kept here would lead
    // RemovePendingRow to a row that is gone.
    m_pPendingRemoval = nullptr;
}

const CUserList* CAccountList::GetRow(int entry) const
{
    return entry >= 0 && entry < GetCount() ? m_rows[static_cast<size_t>(entry)] : nullptr;
}

void CAccountList::Layout(int x, int y)
{
    const int count = GetCount();
    const TAccountListFrame frame = AccountListFrame(count);
    ::SetWindowPos(m_hWnd, nullptr, x, y, frame.window.Width(), frame.window.Height(), SWP_NOACTIVATE | SWP_NOZORDER);
    PlaceControl(m_pRoot, frame.window);
    PlaceControl(m_pTop, frame.top);
    PlaceControl(m_pBottom, frame.bottom);
    PlaceControl(m_pMiddle, frame.middle);
    // The position on screen and the index in m_rows run opposite ways: with three accounts, the
    // top row is m_rows[2].
    for (int visual = 0; visual < count; ++visual)
        m_rows[static_cast<size_t>(AccountEntryOfRow(visual, count))]->Place(AccountRowRect(visual));
    m_manager.UpdateLayout();
}

void CAccountList::LayoutAtDialog()
{
    RECT dialog{};
    if (m_pOwner) ::GetWindowRect(m_pOwner->OwnerWindow(), &dialog);
    Layout(dialog.left + ACCOUNT_LIST_X, dialog.top + ACCOUNT_LIST_Y);
}

void CAccountList::HighlightRow(int y)
{
    // With no row under y the result is negative, which matches no i, so the loop clears the
    // highlight everywhere.
    const int visual = AccountRowAt(y, GetCount(), true);
    for (int i = 0; i < GetCount(); ++i)
        m_rows[static_cast<size_t>(AccountEntryOfRow(i, GetCount()))]->SetHighlight(i == visual);
}

void CAccountList::OnRowClick(int y)
{
    if (!m_pOwner) return;
    // The button-up that deleted a row must not also choose the row that has moved up under the
    // pointer. The page is emptied instead, and the list stays open while accounts remain.
    if (m_bDeleted) {
        m_pOwner->SetPageAccount("", nullptr);
        if (GetCount() == 0) m_pOwner->HideAccountList();
        return;
    }
    const int visual = AccountRowAt(y, GetCount(), false);
    if (visual < 0) return;
    const CUserList* row = m_rows[static_cast<size_t>(AccountEntryOfRow(visual, GetCount()))];
    m_pOwner->SetPageAccount(row->GetAccount(), row->GetEntry());
    m_pOwner->HideAccountList();
}

void CAccountList::SelectMostRecent()
{
    if (m_rows.empty() || !m_pOwner) return;
    m_pOwner->SetPageAccount(m_rows.back()->GetAccount(), m_rows.back()->GetEntry());
}

// Deletes the entry from the document and saves at once, but only hides the row. The row stays in
// m_rows, so GetCount does not change until RemovePendingRow runs.
void CAccountList::DeleteRowAt(int y)
{
    const int visual = AccountRowAt(y, GetCount(), false);
    if (visual < 0 || !m_pOwner) return;
    CUserList* row = m_rows[static_cast<size_t>(AccountEntryOfRow(visual, GetCount()))];
    if (CXMLElement* entry = row->GetEntry()) {
        entry->Delete();
        m_pOwner->SaveLogonInfo();
    }
    row->SetVisible(false);
    m_pPendingRemoval = row;
    m_bDeleted = TRUE;
}

void CAccountList::RemovePendingRow()
{
    if (!m_pPendingRemoval) return;
    for (auto it = m_rows.begin(); it != m_rows.end(); ++it) {
        if (*it != m_pPendingRemoval) continue;
        // The erase invalidates the iterator, so the loop has to end in this pass.
        m_rows.erase(it);
        m_pRoot->Remove(m_pPendingRemoval);
        break;
    }
    m_pPendingRemoval = nullptr;
    LayoutAtDialog();
}

void CAccountList::Notify(TUINotify& msg)
{
    // The delete buttons of all rows share one name, so the row is found from the mouse position
    // and not from the sender.
    if (msg.sType == "click" && msg.pSender && msg.pSender->GetName() == "DeleteUser") DeleteRowAt(msg.ptMouse.y);
}

LRESULT CAccountList::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    switch (message) {
    case WM_CREATE:
        Build();
        break;
    case WM_MOUSEMOVE:
        // The cast keeps the sign of a coordinate above the client area: 0xFFFB becomes -5, not
        // 65531.
        HighlightRow(static_cast<short>(HIWORD(lParam)));
        break;
    case WM_LBUTTONUP: {
        // The order matters. The flag is cleared first, the manager then delivers the click that
        // may set it through Notify, the pending row goes once its button has finished, and
        // OnRowClick last sees both the flag and the new count. The case returns by itself so that
        // the manager does not get the message twice.
        m_bDeleted = FALSE;
        const bool handled = m_manager.MessageHandler(message, wParam, lParam, result);
        RemovePendingRow();
        OnRowClick(static_cast<short>(HIWORD(lParam)));
        return handled ? result : CallWindowProc(message, wParam, lParam);
    }
    case WM_KILLFOCUS:
        // A press on the arrow toggles the list itself: the list stays until that click.
        if (m_pOwner && !IsOverDialogPoint(m_pOwner->OwnerWindow(), kArrowButtonZone)) m_pOwner->HideAccountList();
        break;
    default:
        break;
    }
    if (m_manager.MessageHandler(message, wParam, lParam, result)) return result;
    return CallWindowProc(message, wParam, lParam);
}
