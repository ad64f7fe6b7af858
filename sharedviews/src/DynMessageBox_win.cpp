/*
 * Shows a modal, skinned message box and returns the id that ended it. ShowMessage and
 * ShowMessageEx build a box, hand it the text with SetMessage and then run DoModal, so
 * OnInitDialog finds text, flags and countdown already stored. OnInitDialog creates the controls,
 * measures the wrapped text into m_text and lets ApplyLayout size the window from it. Caption
 * clicks, Enter and Escape are all turned into WM_COMMAND and meet in OnCommand, while the close
 * button ends the dialog directly and an expired countdown posts WM_CLOSE.
 */
#include "DynMessageBox_win.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Module_win.h"
#include "platform/win/ResourceHandle.h"
#include "resource.h"
#include "sharedviews/DynMessageBox.h"
#include "ui/UIDrawUtil.h"
#include "viewcore/MessageText.h"

namespace {

const char kTitle[] = "提示消息";
const char kTextFont[] = "微软雅黑";
const int kTextFontSize = 15;

// The layout gives edges while SetPos is passed a corner and a size: left 10, top 20, right 108,
// bottom 48 becomes 10, 20, 98, 28.
void Place(CControlUI* control, const RECT& rect)
{
    control->SetPos(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

// Returns the control with its concrete type, so a caller can create, add and store it in one
// expression.
template <class Control>
Control* AddTo(CContainerUI* root, Control* control)
{
    root->Add(control);
    return control;
}

}  // namespace

// The manager learns its module and its "res" folder here, before OnInitDialog loads the first
// image. ModuleFolder ends in a backslash, so "res" can be appended directly.
CDynMessageBox::CDynMessageBox(HINSTANCE module) : CDialog(IDD_DYN_MESSAGE_BOX, nullptr), m_strTitle(kTitle)
{
    CHostManagerUI::SetInstance(module);
    m_manager.SetResourcePath((sharedviews::ModuleFolder(module) + "res").c_str());
}

CDynMessageBox::~CDynMessageBox() = default;

// Must run before DoModal, since OnInitDialog reads what is stored here. A null text counts as an
// empty one.
void CDynMessageBox::SetMessage(const char* text, int seconds, UINT type)
{
    const viewcore::MessageAddress cut = viewcore::CutAddress(text ? text : "");
    m_strText = CString(cut.text);
    m_strLinkUrl = CString(cut.address);
    // Decides what becomes of a cut address: a shown one gets its own link label, a hidden one is
    // opened when the box ends with OK.
    m_bShowLink = cut.shown ? TRUE : FALSE;
    m_uType = type;
    m_countdown = viewcore::Countdown(seconds);
}

// The order matters: the root must exist before controls are added to it, the text must be
// measured before its labels are made, and ApplyLayout comes last because it places all of them
// and needs the button count.
BOOL CDynMessageBox::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Other parts of the program find their own box by this title.
    SetWindowText(m_strTitle);
    // A provisional size; ApplyLayout replaces it once the text has been measured.
    SetWindowPos(nullptr, 0, 0, 230, 200, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_manager.Init(m_hWnd);
    m_manager.AddNotifier(this);
    m_pRoot = new CContainerUI;
    m_manager.AttachDialog(m_pRoot);

    CreateFrameControls();
    CreateIcon();
    std::vector<CString> lines = MeasureText(viewcore::SplitLines(m_strText.str()));
    // With no lines this is -1, the same as the member's initial value.
    m_nLastLine = static_cast<int>(lines.size()) - 1;
    CreateTextControls(lines);
    CreateButtons();
    ApplyLayout();
    // Zero seconds means no countdown: no timer is started and the title stays plain.
    if (m_countdown.Seconds() != 0) SetTimer(kCountdownTimer, 1000);
    // The manager gave the focus to the default button; the dialog must not move it.
    return FALSE;
}

// Labels start black and auto-sized; callers change what differs, as the title does with its white
// text.
CLabelUI* CDynMessageBox::NewLabel(const char* text, int size, bool bold)
{
    auto* label = AddTo(m_pRoot, new CLabelUI);
    label->SetFont(kTextFont, size, bold);
    label->SetAlign(0);
    label->SetAutoSize(true);
    label->SetTextColor(0, 0, 0);
    label->SetText(text);
    return label;
}

void CDynMessageBox::CreateFrameControls()
{
    m_pTitleBar = AddTo(m_pRoot, new CGameTittleUI);
    m_pTitleBar->SetImage(IDB_MSG_TITLE_BAR, "PNG");
    m_pTitleBar->SetNineGrid(12, 33, 2, 2, 2, 2, 1, 1, 1, 1);
    m_pBanner = AddTo(m_pRoot, new CStaticImageUI);
    m_pBanner->SetImage(IDB_MSG_BANNER, "PNG");
    m_pBody = AddTo(m_pRoot, new CGameTittleUI);
    m_pBody->SetImage(IDB_MSG_BODY, "PNG");
    m_pBody->SetNineGrid(16, 16, 2, 2, 2, 2, 2, 2, 2, 2);
    // The strip is a soft shadow under the title bar, tiled across the box.
    m_pStrip = AddTo(m_pRoot, new CStaticImageUI);
    m_pStrip->SetImage(IDB_MSG_STRIP, "PNG");
    m_pStrip->SetDrawMode(UIDRAW_TILE);
    m_pCloseButton = AddTo(m_pRoot, new CButtonUI);
    m_pCloseButton->SetImage(IDB_MSG_CLOSE, "PNG");
    m_pCloseButton->SetName("closebtn");
    m_pCloseButton->SetSize(30, 29);

    // The first tick comes a second after the timer starts, so the starting number is put in the
    // title here.
    const long seconds = m_countdown.Seconds();
    const std::string title = seconds != 0 ? viewcore::Countdown::Format(m_strTitle, seconds) : m_strTitle.str();
    m_pTitleLabel = NewLabel(title.c_str(), 14, true);
    m_pTitleLabel->SetTextColor(255, 255, 255);
    m_pTitleIcon = AddTo(m_pRoot, new CStaticImageUI);
    m_pTitleIcon->SetImage(IDB_MSG_TITLE_ICON, "PNG");
}

// Picks the icon from the icon bits of the message-box flags. MB_YESNO with MB_ICONQUESTION is
// 0x24, and 0x24 & 0xF0 leaves 0x20, the question mark. Values without a case, such as 0x40, get
// the library's picture. Just one of m_pSystemIcon and m_pPicture is set, which is why ApplyLayout
// tests both.
void CDynMessageBox::CreateIcon()
{
    LPCSTR systemIcon = nullptr;
    switch (m_uType & 0xF0) {
    case 0x10:
        systemIcon = IDI_HAND;
        break;
    case 0x20:
        systemIcon = IDI_QUESTION;
        break;
    case 0x30:
        systemIcon = IDI_EXCLAMATION;
        break;
    default:
        break;
    }
    if (systemIcon) {
        m_pSystemIcon = AddTo(m_pRoot, new CIconImageUI);
        // A system icon is shared: the control must not destroy it.
        m_pSystemIcon->SetIcon(::LoadIconA(nullptr, systemIcon), false);
    } else {
        m_pPicture = AddTo(m_pRoot, new CStaticImageUI);
        m_pPicture->SetImage(IDB_MSG_PICTURE, "PNG");
    }
}

// Wraps the text and gathers its size in m_text. Without a font or a device context it returns no
// lines and leaves m_text as it was, so the box comes up without text labels.
std::vector<CString> CDynMessageBox::MeasureText(const std::vector<std::string>& textLines)
{
    std::vector<CString> lines;
    TUIFontInfo* font = m_manager.FindFont(kTextFont, kTextFontSize, false, false, false);
    if (!font) font = m_manager.AddFont(kTextFont, kTextFontSize, false, false, false);
    HDC dc = m_manager.GetPaintDC();
    if (!font || !dc) return lines;
    // Measured with the same face and size the line labels get; with another font the wrapping
    // would not match what is drawn. The old font and background mode are put back at the end
    // because the context belongs to the manager.
    const HGDIOBJ old = ::SelectObject(dc, font->hFont);
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    // The length is passed explicitly since a string_view need not end in a zero byte. DT_CALCRECT
    // only computes the size, and DT_NOPREFIX counts an ampersand as an ordinary character.
    auto extentOf = [&](std::string_view text) {
        RECT extent{0, 0, 0, 0};
        ::DrawTextA(dc, text.data(), static_cast<int>(text.size()), &extent, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        return extent;
    };
    auto measure = [&](std::string_view text) {
        const RECT extent = extentOf(text);
        m_text.width = std::max<int>(m_text.width, extent.right - extent.left);
        m_text.lineHeight = std::max<int>(m_text.lineHeight, extent.bottom - extent.top);
        m_text.height += extent.bottom - extent.top + 3;
    };
    // Long lines wrap and the box shows a bounded number of them: a text of any length makes a
    // box that fits a screen.
    const viewcore::TextMeasure width = [&](std::string_view text) {
        const RECT extent = extentOf(text);
        return static_cast<int>(extent.right - extent.left);
    };
    for (std::string& line : viewcore::WrapLines(textLines, viewcore::kMaxTextWidth, viewcore::kMaxTextLines, width)) {
        // Measured before the move on the next line takes the string's contents away.
        measure(line);
        lines.emplace_back(std::move(line));
    }
    // The address line is left out of the count, although its size goes into width and height
    // below.
    m_text.lineCount = static_cast<int>(lines.size());
    // A shown address is one more line under the text; a long one is cut by its label.
    if (m_bShowLink && !m_strLinkUrl.IsEmpty()) measure(m_strLinkUrl.str());
    // The address is measured unwrapped and may be wider than the limit the text lines were
    // wrapped to.
    m_text.width = std::min(m_text.width, viewcore::kMaxTextWidth);
    ::SetBkMode(dc, oldMode);
    ::SelectObject(dc, old);
    return lines;
}

void CDynMessageBox::CreateTextControls(const std::vector<CString>& lines)
{
    if (m_bShowLink && !m_strLinkUrl.IsEmpty()) {
        m_pLinkLabel = NewLabel(m_strLinkUrl, kTextFontSize, false);
        m_pLinkLabel->SetHotTextColor(0, 0, 255);
        m_pLinkLabel->SetPushedTextColor(0, 0, 255);
        m_pLinkLabel->SetLinkUrl(m_strLinkUrl);
    }
    for (const CString& line : lines) m_lineLabels.push_back(NewLabel(line, kTextFontSize, false));
}

// The table made from the flags gives captions, ids and the first focus. A caption also serves as
// the control's name, from which Notify finds the id again. m_pButtons has three slots, so the
// table's count must stay within 0 to 3.
void CDynMessageBox::CreateButtons()
{
    m_buttonTable = viewcore::ButtonsForType(m_uType);
    m_nButtonCount = m_buttonTable.count;
    for (int i = 0; i < m_nButtonCount; ++i) {
        auto* button = AddTo(m_pRoot, new CColorLumpButtonUI);
        button->SetImage(IDB_MSG_BUTTON, "PNG");
        button->SetNineGrid(12, 12, 4, 4, 4, 4, 4, 4, 4, 4);
        button->SetName(m_buttonTable.captions[i]);
        button->SetText(m_buttonTable.captions[i]);
        button->SetTextColor(255, 255, 255);
        button->SetSize(98, 28);
        m_pButtons[i] = button;
    }
    // The window is still hidden: the manager marks the button without taking the window
    // focus now (Wine is slow to destroy a window that took the focus while hidden); the
    // dialog gets the focus when it is shown.
    m_manager.SetTakeWin32Focus(false);
    m_manager.SetFocus(m_pButtons[m_buttonTable.focus]);
    m_manager.SetTakeWin32Focus(true);
}

// Sizes the window from m_text and the button count, then places the controls. Line labels and
// layout rows match by index, because m_text.lineCount was taken from the same list the labels
// were made from.
void CDynMessageBox::ApplyLayout()
{
    const viewcore::MessageBoxLayout layout = viewcore::LayoutMessageBox(m_text, m_nButtonCount);
    const int w = layout.width;
    const int h = layout.height;
    SetWindowPos(nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // After a successful call the system owns the region, so it is not deleted here.
    SetWindowRgn(::CreateRoundRectRgn(0, 0, w, h, 2, 2), TRUE);
    m_rcClient = RECT{0, 0, w, h};
    // Centred as a modal dialog whose initialisation kept its place: over its owner, else the
    // work area.
    CenterWindow();

    m_pRoot->SetPos(layout.root);
    Place(m_pTitleBar, layout.titleBar);
    Place(m_pBanner, layout.banner);
    Place(m_pBody, layout.body);
    Place(m_pStrip, layout.strip);
    Place(m_pCloseButton, layout.closeButton);
    Place(m_pTitleLabel, layout.titleLabel);
    Place(m_pTitleIcon, layout.titleIcon);
    for (int i = 0; i < m_nButtonCount; ++i) Place(m_pButtons[i], layout.buttons[static_cast<size_t>(i)]);
    for (size_t i = 0; i < m_lineLabels.size(); ++i) Place(m_lineLabels[i], layout.lines[i]);
    // These controls are optional and stay null when the address is not shown or the other kind of
    // icon was chosen.
    if (m_pLinkLabel) Place(m_pLinkLabel, layout.link);
    if (m_pSystemIcon) Place(m_pSystemIcon, layout.systemIcon);
    if (m_pPicture) Place(m_pPicture, layout.picture);
}

// Maps a click to an id through the sender's name. The close button skips OnCommand, so a hidden
// address is not opened; a name that is no known caption gives 0 and is ignored.
void CDynMessageBox::Notify(TUINotify& msg)
{
    if (msg.sType != "click" || !msg.pSender) return;
    const CStdString name = msg.pSender->GetName();
    if (name == "closebtn") {
        EndDialog(IDCANCEL);
        return;
    }
    const int id = viewcore::IdOfCaption(name);
    if (id != 0) SendMessage(WM_COMMAND, static_cast<WPARAM>(id));
}

LRESULT CDynMessageBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCHITTEST) {
        // Dragged by any place that holds no enabled control.
        POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        // Hit-test coordinates are screen coordinates and may be negative on a monitor left of or
        // above the primary one, hence the casts to short: 0xFFF6 must be read as -10, not 65526.
        ScreenToClient(&point);
        CControlUI* control = m_manager.FindControl(point);
        // Answering HTCAPTION makes the system move the window as if its caption were dragged;
        // over other controls HTCLIENT lets the mouse messages reach them.
        return control && std::strcmp(control->GetClass(), "ContainerUI") == 0 ? HTCAPTION : HTCLIENT;
    }
    LRESULT result = 0;
    // The control framework sees a message first; the dialog gets only what it does not claim.
    if (m_manager.MessageHandler(message, wParam, lParam, result)) return result;
    return CDialog::WindowProc(message, wParam, lParam);
}

BOOL CDynMessageBox::OnCommand(WPARAM wParam, LPARAM)
{
    const int id = LOWORD(wParam);
    if (id == IDOK && !m_bShowLink && !m_strLinkUrl.IsEmpty()) {
        sharedviews::OpenWebAddress(m_strLinkUrl);
        // Emptied so that a second OK arriving before the dialog is gone does not open the address
        // again.
        m_strLinkUrl.Empty();
    }
    EndDialog(id);
    return TRUE;
}

void CDynMessageBox::OnTimer(UINT_PTR id)
{
    if (id != kCountdownTimer) {
        CDialog::OnTimer(id);
        return;
    }
    std::string title;
    if (m_countdown.Tick(title, m_strTitle)) {
        m_pTitleLabel->SetText(title.c_str());
    } else {
        // Stopped before the close is posted, so that no new ticks are generated while WM_CLOSE
        // waits in the queue.
        KillTimer(kCountdownTimer);
        PostMessage(WM_CLOSE);
    }
}

// The focus may be on a control that is no caption button; the button focused at the start then
// answers.
int CDynMessageBox::EnterId() const
{
    CControlUI* focus = m_manager.GetFocus();
    for (int i = 0; i < m_nButtonCount; ++i)
        if (m_pButtons[i] == focus) return m_buttonTable.ids[i];
    return m_buttonTable.ids[m_buttonTable.focus];
}

bool CDynMessageBox::IsOwnEnterOrEscape(const MSG* msg) const
{
    // The m_hWnd test also matters for thread messages: their null window would otherwise equal a
    // box that has no window.
    const bool mine = m_hWnd && (msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd));
    return mine && msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE);
}

BOOL CDynMessageBox::PreTranslateMessage(MSG* msg)
{
    if (IsOwnEnterOrEscape(msg)) {
        if (msg->wParam == VK_RETURN) {
            SendMessage(WM_COMMAND, static_cast<WPARAM>(EnterId()));
        } else {
            // A negative index means the box has no button for Escape. The key is still swallowed,
            // so the base class cannot end the dialog with it.
            const int index = viewcore::EscapeButton(m_buttonTable);
            if (index >= 0) SendMessage(WM_COMMAND, static_cast<WPARAM>(m_buttonTable.ids[index]));
        }
        return TRUE;
    }
    return CDialog::PreTranslateMessage(msg);
}

// The modal loop shows the box every message of the thread: only the box's own keys are
// dropped, other windows of the thread keep their Enter and Escape.
BOOL CDynMessageBoxEx::PreTranslateMessage(MSG* msg)
{
    if (IsOwnEnterOrEscape(msg)) return TRUE;
    return CDialog::PreTranslateMessage(msg);
}

namespace {

// The box is made with this library as the resource module, which is given back afterwards.
template <class Box>
int RunMessageBox(const char* text, int seconds, UINT type)
{
    const HINSTANCE module = sharedviews::Module();
    // Declared before the box, so it is destroyed after it: the library stays the resource module
    // for the box's whole life.
    CResourceSwitch resources(module);
    Box box(module);
    box.SetMessage(text, seconds, type);
    return static_cast<int>(box.DoModal());
}

}  // namespace

int ShowMessage(const char* text, int seconds, UINT type) { return RunMessageBox<CDynMessageBox>(text, seconds, type); }

// Differs from ShowMessage in the keyboard alone: clicks, the close button and the countdown still
// end the box.
int ShowMessageEx(const char* text, int seconds, UINT type)
{
    return RunMessageBox<CDynMessageBoxEx>(text, seconds, type);
}
