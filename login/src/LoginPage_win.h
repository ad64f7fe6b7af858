// The three pages of the login dialog, built in code on the 432 x 330 background:
//   CLoginPage (account and password), CServicePage (customer service), CTwoDimensionPage (QR)
#pragma once

#include <windows.h>

#include "ui/UIContainer.h"

class CButtonUI;
class CCheckButtonUI;
class CLabelUI;
class CStaticImageUI;
class CLogonDlg;

// One of the dialog's edit windows as the page holds it.
struct TPageEdit {
    HWND hWnd = nullptr;
    CContainerUI* owner = nullptr;
    BOOL firstEdit = TRUE;
};

class CLoginPage : public CContainerUI {
public:
    explicit CLoginPage(CLogonDlg* dialog) : m_pDialog(dialog) {}

    // Creates and adds the page's controls; site is the web site the terms page lies on.
    void Build(HINSTANCE module, const char* site);
    // Takes the two edit windows; the account edit gets the focus.
    void AttachEdits(HWND account, HWND password);
    // Locks or unlocks the page's buttons, boxes, links and both edits.
    void Enable(BOOL enable);
    void ShowAccountFrame(BOOL show);
    void ShowPasswordFrame(BOOL show);
    // Flips the Tab toggle: set focuses the account edit, cleared the password edit.
    void ToggleEditFocus();
    void FocusEdit(BOOL account);
    void LoadImage1(const char* path);
    void LoadImage2(const char* path);
    bool IsImage1Loaded() const { return m_bImage1Loaded; }
    bool IsImage2Loaded() const { return m_bImage2Loaded; }
    BOOL IsAgreed() const;
    void SetAgreed(BOOL agreed);
    BOOL IsRemember() const;
    void SetRemember(BOOL remember);
    BOOL IsLocked() const;
    void SetLocked(BOOL locked);
    void ToggleRemember();
    void ToggleLock();
    CString GetAccountText() const;
    void SetAccountText(const char* text);
    CString GetPasswordText() const;
    void SetPasswordText(const char* text);
    // The soft keyboard's input: the typed flag cleared and c appended at the end while the
    // password is shorter than 21 characters; the last character taken off. Both go through
    // the edit's selection, so the real password beside the edit follows.
    void AppendPasswordChar(char c);
    void DeletePasswordChar();

    void SetVisible(bool visible = true) override;

    BYTE m_bTypedFlag = TRUE;

private:
    CLabelUI* AddLabel(int x, int y, int cx, int cy, const char* text, const char* name);
    CButtonUI* AddButton(const char* name, UINT image, int x, int y, int cx, int cy, HINSTANCE module);
    CCheckButtonUI* AddCheckBox(const char* name, int x, int y, HINSTANCE module);

    TPageEdit m_account;
    TPageEdit m_password;
    CStaticImageUI* m_pAccountFrame = nullptr;
    CStaticImageUI* m_pPasswordFrame = nullptr;
    CCheckButtonUI* m_pLockBox = nullptr;
    CCheckButtonUI* m_pRememberBox = nullptr;
    CCheckButtonUI* m_pAgreeBox = nullptr;
    CStaticImageUI* m_pImage1 = nullptr;
    CStaticImageUI* m_pImage2 = nullptr;
    CButtonUI* m_pButtons[6] = {};  // soft keyboard, login, arrow, close, QR, question
    CLabelUI* m_pLabels[5] = {};    // remember, lock, agreement link, register, forgotten
    CLogonDlg* m_pDialog;
    BYTE m_bTabToggle = TRUE;
    bool m_bImage1Loaded = false;
    bool m_bImage2Loaded = false;
};

// The customer-service page and the QR page share their frame: the top image, the background,
// a return button, close and minimise.
class CInfoPage : public CContainerUI {
public:
    void LoadImage1(const char* path);
    bool IsImage1Loaded() const { return m_bImage1Loaded; }

protected:
    void BuildFrame(HINSTANCE module, const char* returnName, const char* closeName);
    CStaticImageUI* m_pTopImage = nullptr;
    bool m_bImage1Loaded = false;
};

class CServicePage : public CInfoPage {
public:
    void Build(HINSTANCE module, const char* serviceChatUrl);
};

// The QR page shows the code image of the resources until the one the settings name has come.
class CTwoDimensionPage : public CInfoPage {
public:
    void Build(HINSTANCE module, const char* mobileUrl);
    void LoadQrImage(const char* path);
    bool IsQrImageLoaded() const { return m_bQrImageLoaded; }

private:
    CStaticImageUI* m_pQrImage = nullptr;
    bool m_bQrImageLoaded = false;
};
