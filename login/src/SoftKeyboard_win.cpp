/*
 * Shows a clickable keyboard and passes typed characters to an owner. Build, run on WM_CREATE,
 * makes one button per slot and keeps it in m_keys; clicks come back through the manager to
 * Notify, which flips key states or calls the owner. Each key holds its own shifted state in
 * m_key, and ShowKey refreshes its two labels from that. There is no keyboard-wide shift flag.
 */
#include "SoftKeyboard_win.h"

#include "PopupGeometry.h"
#include "ui/UIContainer.h"
#include "ui/UIImage.h"

extern HINSTANCE g_hTessamond;

namespace {

const char kFace[] = "微软雅黑";

void SetLabelChar(CLabelUI& label, char c)
{
    const char text[2] = {c, '\0'};
    label.SetText(text);
}

}  // namespace

CButtonUI_Key::CButtonUI_Key()
{
    m_small.SetFont(kFace, 9);
    m_small.SetTextColor(96, 96, 96);
    m_small.SetAlign(DT_CENTER | DT_TOP | DT_SINGLELINE);
    m_large.SetTextColor(0, 0, 0);
    m_large.SetAlign(DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

bool CButtonUI_Key::SetKey(int row, int column)
{
    if (!m_key.Set(row, column)) return false;
    const char* name = m_key.Name();
    // Back and the letters get size 15; Shift, Caps, digits and punctuation get 13.
    const int size = name ? (m_key.code == SOFTKEY_BACK ? 15 : 13) : (row >= 2 ? 15 : 13);
    m_large.SetFont(kFace, size);
    ShowKey();
    // The label layout depends on the key's row and kind, which have just changed, so the current
    // rectangle is laid out again.
    SetPos(m_rcItem.left, m_rcItem.top, m_rcItem.right - m_rcItem.left, m_rcItem.bottom - m_rcItem.top);
    return true;
}

void CButtonUI_Key::ToggleShift()
{
    if (m_key.IsFunction()) return;
    m_key.ToggleShift();
    ShowKey();
    Invalidate();
}

void CButtonUI_Key::ShowKey()
{
    if (const char* name = m_key.Name()) {
        m_large.SetText(name);
        m_small.SetText("");
        return;
    }
    SetLabelChar(m_large, m_key.MainChar());
    const char second = m_key.SmallChar();
    if (second)
        SetLabelChar(m_small, second);
    else
        m_small.SetText("");
}

void CButtonUI_Key::SetPos(int x, int y, int cx, int cy)
{
    CColorLumpButtonUI::SetPos(x, y, cx, cy);
    // Digits and punctuation: the second character small in the right two fifths, the main one
    // in the lower four fifths of the left four fifths; letters and function keys fill the key.
    if (m_key.code >= 0 && !m_key.IsFunction() && m_key.row < 2) {
        // For a 24 x 24 key at (5, 5) the small label is 10 x 12 at (19, 5) and the large one 19 x
        // 20 at (5, 9).
        m_small.SetPos(x + cx * 3 / 5, y, cx - cx * 3 / 5, cy / 2);
        m_large.SetPos(x, y + cy / 5, cx * 4 / 5, cy - cy / 5);
    } else {
        m_small.SetPos(x, y, 0, 0);
        m_large.SetPos(x, y, cx, cy);
    }
}

void CButtonUI_Key::SetManager(CHostManagerUI* manager, CControlUI* parent)
{
    CColorLumpButtonUI::SetManager(manager, parent);
    // The labels are plain members, not added to a container, so this class has to pass on the
    // manager, the placing and the painting itself.
    m_small.SetManager(manager, parent);
    m_large.SetManager(manager, parent);
}

void CButtonUI_Key::DoPaint(HDC dc, const RECT& paint)
{
    // The key image goes first, since the labels are painted over it.
    CColorLumpButtonUI::DoPaint(dc, paint);
    m_small.DoPaint(dc, paint);
    m_large.DoPaint(dc, paint);
}

CButtonUI_Key* CSoftKeyboard::GetKey(int slot) const
{
    return slot >= 0 && slot < SOFTKEY_SLOTS ? m_keys[slot] : nullptr;
}

void CSoftKeyboard::ToggleShift()
{
    for (CButtonUI_Key* key : m_keys)
        if (key) key->ToggleShift();
}

// Caps and Shift flip the same per-key flag, so pressing both returns the letters to their first
// case while digits and punctuation stay flipped.
void CSoftKeyboard::ToggleCaps()
{
    for (int slot = 24; slot < SOFTKEY_SLOTS; ++slot)
        if (m_keys[slot]) m_keys[slot]->ToggleShift();
}

void CSoftKeyboard::Build()
{
    m_manager.Init(m_hWnd);
    m_manager.AddNotifier(this);
    auto* root = new CContainerUI;
    root->SetPos(0, 0, 368, 108);
    auto* background = new CStaticImageUI;
    root->Add(background);
    background->SetImage(10046, "PNG", g_hTessamond);
    background->MoveTo(-1, 0);
    background->SetSize(360, 110);
    background->SetPos(RECT{-1, -1, 362, 115});
    for (int slot = 0; slot < SOFTKEY_SLOTS; ++slot) {
        TSoftKeySlot place;
        if (!SoftKeySlot(slot, place)) continue;
        auto* key = new CButtonUI_Key;
        root->Add(key);
        key->SetImage(10057, "PNG", g_hTessamond);
        key->SetNineGrid(12, 24, 2, 2, 2, 2, 2, 2, 2, 2);
        key->SetPos(place.x, place.y, place.width, place.height);
        // SetKey reuses the rectangle set just above, so it must follow SetPos.
        key->SetKey(place.row, place.column);
        // Notify recognises function keys by this name; character keys get none here and are found
        // by pointer.
        if (const char* name = key->Key().Name()) key->SetName(name);
        m_keys[slot] = key;
    }
    auto* close = new CButtonUI;
    close->SetName("closebtn");
    root->Add(close);
    close->SetImage(10047, "PNG", g_hTessamond);
    close->SetPos(343, 10, 7, 7);
    m_manager.AttachDialog(root);
}

void CSoftKeyboard::Notify(TUINotify& msg)
{
    // Without an owner even Shift and Caps clicks are ignored.
    if (msg.sType != "click" || !msg.pSender || !m_pOwner) return;
    const CStdString name = msg.pSender->GetName();
    if (name == "closebtn") {
        m_pOwner->HideSoftKeyboard();
    } else if (name == "Shift") {
        ToggleShift();
    } else if (name == "Caps") {
        ToggleCaps();
    } else if (name == "Back") {
        m_pOwner->SoftKeyInput(8);
    } else {
        for (CButtonUI_Key* key : m_keys) {
            if (key != msg.pSender) continue;
            if (const char c = key->GetKeyChar()) m_pOwner->SoftKeyInput(c);
            break;
        }
    }
}

LRESULT CSoftKeyboard::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The controls are built before the manager is handed this same message below.
    if (message == WM_CREATE) Build();
    if (message == WM_KILLFOCUS && m_pOwner) {
        // A press on the dialog's keyboard button toggles the keyboard itself: the keyboard
        // stays until that click hides it.
        if (!IsOverDialogPoint(m_pOwner->OwnerWindow(), kSoftKeyboardButtonZone)) m_pOwner->HideSoftKeyboard();
    }
    LRESULT result = 0;
    // The manager is offered the message first, WM_KILLFOCUS included; what it does not take goes
    // on to CallWindowProc.
    if (m_manager.MessageHandler(message, wParam, lParam, result)) return result;
    return CallWindowProc(message, wParam, lParam);
}
