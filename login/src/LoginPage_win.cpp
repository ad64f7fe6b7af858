/*
 * Builds the dialog's pages from named controls at fixed positions and gives the dialog simple
 * calls to read and change them. Each Build creates the controls and keeps pointers to those
 * needed later; the names decide what CLogonDlg::Notify does on a click. The account and password
 * fields are real edit windows laid over the login page, so their text, focus and visibility go
 * through window calls instead of the controls. Build comes first, then AttachEdits, then the
 * rest.
 */
#include "LoginPage_win.h"

#include "CheckButton_win.h"
#include "LogonDlg_win.h"
#include "SoftKeys.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UILabel.h"
#include "ui/UIManager.h"

namespace {

const char kFace[] = "微软雅黑";

// An image control that can take a file (a downloaded login image) in place of its resource.
class CFileImageUI : public CStaticImageUI {
public:
    // Loads the file through the manager's cache; true only when it decoded, so a file that
    // is there but not (yet) an image is tried again later.
    bool SetImageFile(const char* path)
    {
        // The members below change only once the manager has the image, so a failed load leaves
        // the current picture in place.
        if (!m_pManager || !m_pManager->GetImage(path, nullptr, 0, m_hModule)) return false;
        m_sImage = path;
        m_sResType = "";
        UpdateImage();
        Invalidate();
        return true;
    }
};

CStaticImageUI* NewImage(CContainerUI* page, UINT id, HINSTANCE module, int x, int y, int cx = 0, int cy = 0)
{
    // The object is a CFileImageUI although the return type is its base; the casts in the
    // LoadImage and LoadQrImage methods depend on this.
    auto* image = new CFileImageUI;
    page->Add(image);  // first, so the image is loaded with the page's manager and sizes the control
    image->SetImage(id, "PNG", module);
    // With cx left at zero the control keeps the size its image gave it and is only moved.
    if (cx > 0)
        image->SetPos(x, y, cx, cy);
    else
        image->MoveTo(x, y);
    return image;
}

void StyleLink(CLabelUI* label)
{
    label->SetTextColor(38, 135, 230);
    label->SetHotTextColor(0, 110, 177);
    label->SetPushedTextColor(98, 180, 247);
}

}  // namespace

CLabelUI* CLoginPage::AddLabel(int x, int y, int cx, int cy, const char* text, const char* name)
{
    auto* label = new CLabelUI;
    if (name) label->SetName(name);
    label->SetFont(kFace, 12);
    label->SetText(text);
    label->SetTextColor(136, 134, 135);
    Add(label);
    label->SetPos(x, y, cx, cy);
    return label;
}

CButtonUI* CLoginPage::AddButton(const char* name, UINT image, int x, int y, int cx, int cy, HINSTANCE module)
{
    auto* button = new CButtonUI;
    button->SetName(name);
    button->SetImage(image, "PNG", module);
    Add(button);
    button->SetPos(x, y, cx, cy);
    return button;
}

CCheckButtonUI* CLoginPage::AddCheckBox(const char* name, int x, int y, HINSTANCE module)
{
    auto* box = new CCheckButtonUI;
    box->SetName(name);
    box->SetImages(10058, 10059, "PNG", module);
    Add(box);
    box->SetPos(x, y, 13, 13);
    return box;
}

// Fills m_pButtons and m_pLabels by the meaning of each index, not in order of creation, so a new
// control must take the slot its declaration names.
void CLoginPage::Build(HINSTANCE module, const char* site)
{
    m_pImage1 = NewImage(this, 10032, module, 0, 0);
    m_pImage2 = NewImage(this, 10062, module, 10, 10);
    NewImage(this, 10038, module, 107, 204, 214, 59);
    m_pButtons[3] = AddButton("closebtn", 10040, 402, 0, 30, 29, module);
    // Not kept in m_pButtons, so Enable does not reach it and the dialog can still be minimised
    // while the page is locked.
    AddButton("minBtn", 10041, 372, 0, 30, 29, module);
    m_pButtons[5] = AddButton("questionBtn", 10039, 342, 0, 30, 29, module);
    m_pButtons[4] = AddButton("twoDimensionBtn", 10042, 390, 300, 22, 22, module);
    m_pButtons[0] = AddButton("softKeyboard", 10049, 300, 238, 15, 15, module);
    m_pButtons[2] = AddButton("arrow", 10045, 300, 205, 18, 28, module);
    m_pButtons[1] = AddButton("loginBtn", 10044, 109, 290, 212, 30, module);
    m_pButtons[1]->SetToolTip("点击登录");
    AddLabel(60, 210, 55, 25, "登录名:", nullptr)->SetAlign(DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    AddLabel(60, 240, 55, 25, "密   码:", nullptr)->SetAlign(DT_LEFT | DT_VCENTER | DT_SINGLELINE);

    const struct {
        const char* box;
        int boxX;
        const char* label;
        const char* text;
    } choices[] = {{"rememberBtn", 108, "rememberBtnLable", "记住密码"}, {"LockLocalBtn", 183, "LockLocalBtnLable", "锁定本机"}};
    // Runs in the same order as choices: entry i receives the box, and its label goes to
    // m_pLabels[i].
    CCheckButtonUI** boxes[] = {&m_pRememberBox, &m_pLockBox};
    for (int i = 0; i < 2; ++i) {
        *boxes[i] = AddCheckBox(choices[i].box, choices[i].boxX, 267, module);
        // The text starts 15 pixels right of the box's left edge, which leaves 2 after its
        // 13-pixel width: 108 gives 123. Its name is the one Notify matches to flip the box, so a
        // click on the text works like one on the box.
        CLabelUI* label = AddLabel(choices[i].boxX + 15, 262, 55, 25, choices[i].text, choices[i].label);
        label->SetHotTextColor(0, 110, 177);
        label->SetPushedTextColor(98, 180, 247);
        label->SetAlign(DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        // CLogonDlg::WindowProc reports a disabled label as window caption, so the label must be
        // enabled to receive clicks at all.
        label->SetEnabled(true);
        m_pLabels[i] = label;
    }
    m_pAgreeBox = AddCheckBox("AgreeClauseBtn", 255, 267, module);
    CLabelUI* terms = AddLabel(270, 262, 55, 25, "同意条款", nullptr);
    StyleLink(terms);
    terms->SetAlign(DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    // The string holds the terms page's path on the service's web site.
    char path[128] = {};
    // LoadStringA returns 0 when the string is absent; the label then shows its text without a
    // link.
    if (::LoadStringA(module, 8070, path, sizeof path) > 0) terms->SetLinkUrl(CString(site ? site : "") + path);
    m_pLabels[2] = terms;
    const struct {
        const char* name;
        const char* text;
        int y;
    } links[] = {{"registerLable", "注册帐号", 212}, {"forgottenLable", "忘记密码", 240}};
    for (int i = 0; i < 2; ++i) {
        CLabelUI* link = AddLabel(327, links[i].y, 55, 25, links[i].text, links[i].name);
        StyleLink(link);
        link->SetAlign(DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        link->SetEnabled(true);
        // Slots 3 and 4, behind remember, lock and the terms link.
        m_pLabels[3 + i] = link;
    }
    // The two frames meet without overlapping: the account one covers y 204 to 234, the password
    // one 234 to 264.
    m_pAccountFrame = NewImage(this, 10055, module, 107, 204, 214, 30);
    m_pAccountFrame->SetVisible(false);
    m_pPasswordFrame = NewImage(this, 10054, module, 107, 234, 214, 30);
    m_pPasswordFrame->SetVisible(false);
}

void CLoginPage::AttachEdits(HWND account, HWND password)
{
    m_account = TPageEdit{account, this, TRUE};
    m_password = TPageEdit{password, this, TRUE};
    // The limit of 31 fits the 32-byte buffers of GetAccountText and GetPasswordText, with one
    // byte left for the terminator.
    for (HWND edit : {account, password}) {
        ::SendMessageA(edit, EM_SETMODIFY, 0, 0);
        ::EnableWindow(edit, TRUE);
        ::SendMessageA(edit, EM_SETREADONLY, 0, 0);
        ::SendMessageA(edit, EM_LIMITTEXT, 31, 0);
    }
    ::SetFocus(account);
}

void CLoginPage::Enable(BOOL enable)
{
    // The pointers are null until Build has run, hence the checks in all three loops.
    for (CButtonUI* button : m_pButtons)
        if (button) button->SetEnabled(enable != FALSE);
    for (CCheckButtonUI* box : {m_pLockBox, m_pRememberBox, m_pAgreeBox})
        if (box) box->SetEnabled(enable != FALSE);
    for (CLabelUI* label : m_pLabels)
        if (label) label->SetEnabled(enable != FALSE);
    ::EnableWindow(m_account.hWnd, enable);
    ::EnableWindow(m_password.hWnd, enable);
}

// The password frame is hidden whatever show is, and ShowPasswordFrame does the same the other way
// round. So at most one frame is visible, and FALSE to either method clears both.
void CLoginPage::ShowAccountFrame(BOOL show)
{
    if (m_pAccountFrame) m_pAccountFrame->SetVisible(show != FALSE);
    if (m_pPasswordFrame) m_pPasswordFrame->SetVisible(false);
}

void CLoginPage::ShowPasswordFrame(BOOL show)
{
    if (m_pAccountFrame) m_pAccountFrame->SetVisible(false);
    if (m_pPasswordFrame) m_pPasswordFrame->SetVisible(show != FALSE);
}

void CLoginPage::ToggleEditFocus()
{
    // The toggle starts as TRUE, matching the focus AttachEdits gives the account edit, so the
    // first Tab goes to the password.
    m_bTabToggle = !m_bTabToggle;
    FocusEdit(m_bTabToggle);
}

void CLoginPage::FocusEdit(BOOL account) { ::SetFocus(account ? m_account.hWnd : m_password.hWnd); }

void CLoginPage::LoadImage1(const char* path)
{
    // The flag is set only after the file has decoded; until then CLogonDlg::CheckLoginImages
    // keeps calling with the same path.
    if (m_pImage1 && static_cast<CFileImageUI*>(m_pImage1)->SetImageFile(path)) m_bImage1Loaded = true;
}

void CLoginPage::LoadImage2(const char* path)
{
    if (m_pImage2 && static_cast<CFileImageUI*>(m_pImage2)->SetImageFile(path)) m_bImage2Loaded = true;
}

// Without a box, before Build, the answer is FALSE, and the setters below do nothing.
BOOL CLoginPage::IsAgreed() const { return m_pAgreeBox && m_pAgreeBox->GetCheck(); }
void CLoginPage::SetAgreed(BOOL agreed)
{
    if (m_pAgreeBox) m_pAgreeBox->SetCheck(agreed);
}
BOOL CLoginPage::IsRemember() const { return m_pRememberBox && m_pRememberBox->GetCheck(); }
void CLoginPage::SetRemember(BOOL remember)
{
    if (m_pRememberBox) m_pRememberBox->SetCheck(remember);
}
BOOL CLoginPage::IsLocked() const { return m_pLockBox && m_pLockBox->GetCheck(); }
void CLoginPage::SetLocked(BOOL locked)
{
    if (m_pLockBox) m_pLockBox->SetCheck(locked);
}
void CLoginPage::ToggleRemember() { SetRemember(!IsRemember()); }
void CLoginPage::ToggleLock() { SetLocked(!IsLocked()); }

CString CLoginPage::GetAccountText() const
{
    // GetWindowTextA cuts the text to the buffer and terminates it, so at most 31 bytes come back.
    char text[32] = {};
    ::GetWindowTextA(m_account.hWnd, text, sizeof text);
    return text;
}

void CLoginPage::SetAccountText(const char* text) { ::SetWindowTextA(m_account.hWnd, text); }

CString CLoginPage::GetPasswordText() const
{
    char text[32] = {};
    ::GetWindowTextA(m_password.hWnd, text, sizeof text);
    return text;
}

void CLoginPage::SetPasswordText(const char* text) { ::SetWindowTextA(m_password.hWnd, text); }

void CLoginPage::AppendPasswordChar(char c)
{
    std::string text = GetPasswordText().GetString();
    const size_t length = text.size();
    // Works on a copy, and only its yes or no is used. The edit itself changes through an empty
    // selection at the old end, replaced by the new character.
    if (!ApplySoftKeyInput(text, c)) return;
    // CLogonDlg::PreTranslateMessage sets the flag again at the next WM_CHAR for the password
    // edit, so it tells typed input from soft-key input.
    m_bTypedFlag = FALSE;
    const char inserted[2] = {c, '\0'};
    ::SendMessageA(m_password.hWnd, EM_SETSEL, length, length);
    ::SendMessageA(m_password.hWnd, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(inserted));
}

void CLoginPage::DeletePasswordChar()
{
    std::string text = GetPasswordText().GetString();
    const size_t length = text.size();
    // 8 is the backspace character. The copy comes back shorter, and the span between its new and
    // old length is cut from the edit: "abc" selects 2 to 3 and replaces that with nothing.
    if (!ApplySoftKeyInput(text, 8)) return;
    ::SendMessageA(m_password.hWnd, EM_SETSEL, text.size(), length);
    ::SendMessageA(m_password.hWnd, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(""));
}

void CLoginPage::SetVisible(bool visible)
{
    // The edits are windows of their own and not children of this container, so hiding the page
    // would leave them on screen without the two calls below.
    CContainerUI::SetVisible(visible);
    ::ShowWindow(m_account.hWnd, visible ? SW_SHOW : SW_HIDE);
    ::ShowWindow(m_password.hWnd, visible ? SW_SHOW : SW_HIDE);
    // Both frames end hidden for either value of visible, so the page comes back with no field
    // marked.
    if (m_pAccountFrame) m_pAccountFrame->SetVisible(false);
    if (m_pPasswordFrame) m_pPasswordFrame->SetVisible(false);
}

void CInfoPage::BuildFrame(HINSTANCE module, const char* returnName, const char* closeName)
{
    NewImage(this, 10061, module, 0, 0, 432, 330);
    m_pTopImage = NewImage(this, 10032, module, 0, 0, 432, 182);
    auto addButton = [&](const char* name, UINT id, int x, int y, int cx, int cy) {
        auto* button = new CButtonUI;
        button->SetName(name);
        button->SetImage(id, "PNG", module);
        Add(button);
        button->SetPos(x, y, cx, cy);
    };
    // Both page-specific names lead back to the login page in Notify, the close button included;
    // "minBtn" is shared with the login page and minimises the dialog.
    addButton(returnName, 10053, 109, 290, 212, 30);
    addButton(closeName, 10040, 402, 0, 30, 29);
    addButton("minBtn", 10041, 372, 0, 30, 29);
}

void CInfoPage::LoadImage1(const char* path)
{
    if (m_pTopImage && static_cast<CFileImageUI*>(m_pTopImage)->SetImageFile(path)) m_bImage1Loaded = true;
}

void CTwoDimensionPage::LoadQrImage(const char* path)
{
    if (m_pQrImage && static_cast<CFileImageUI*>(m_pQrImage)->SetImageFile(path)) m_bQrImageLoaded = true;
}

void CServicePage::Build(HINSTANCE module, const char* serviceChatUrl)
{
    BuildFrame(module, "ReturnBtnOnService", "closebtnOnService");
    NewImage(this, 10056, module, 100, 178, 234, 73);
    NewImage(this, 10064, module, 130, 125, 174, 40);
    // This label has no text: it is a link area over the first image, x 100 to 320 and y 180 to
    // 210 inside the picture's 100 to 334 and 178 to 251.
    auto* link = new CLabelUI;
    link->SetFont(kFace, 12);
    link->SetLinkUrl(serviceChatUrl);
    Add(link);
    link->SetPos(100, 180, 220, 30);
}

void CTwoDimensionPage::Build(HINSTANCE module, const char* mobileUrl)
{
    BuildFrame(module, "ReturnBtnOnTwoDimension", "closebtnOnTwoDimension");
    m_pQrImage = NewImage(this, 10060, module, 150, 120, 124, 112);
    auto* label = new CLabelUI;
    label->SetFont(kFace, 12);
    label->SetTextColor(0, 0, 0);
    label->SetAutoSize(true);
    label->SetText("下载Lindqvar手机版，随时随地，想玩就玩！");
    Add(label);
    label->SetPos(80, 90, 280, 22);
    // Another link without text, laid over the QR image so that a click on the picture follows
    // mobileUrl.
    auto* link = new CLabelUI;
    link->SetFont(kFace, 12);
    link->SetLinkUrl(mobileUrl);
    Add(link);
    link->SetPos(150, 120, 120, 120);
}
