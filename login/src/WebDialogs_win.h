// The login view's web dialogs: registration, password recovery and QQ login on one frame of
// the control framework (CWebPageDlg), and the mobile verification drawn with GDI+
// (CMobileCheckDlg). Each hosts a CWebBase in place of the template's placeholder 10011 and
// shows it once its page has downloaded; its pages reach the owner it was made with.
//   CWebPageDlg, CRegisterDlg, CFindPswDlg, CQQLoginDlg, CMobileCheckDlg, GetPwdPageUrl,
//   GetMobileCheckUrl, WebDialogRoundRegion, RunWebDialog
#pragma once

#include <windows.h>

#include <memory>

#include "WebBase_win.h"
#include "platform/CString.h"
#include "platform/win/Dialog.h"
#include "ui/UIManager.h"

class CContainerUI;

// PlayerCenter/GetPwdPage and PlayerCenter/GetMobileCheck of the data folder's App.config, or
// the web site's default pages.
CString GetPwdPageUrl();
CString GetMobileCheckUrl();
// The window's region: its rectangle with 6 x 6 rounded corners.
void WebDialogRoundRegion(HWND window);
// Runs the dialog modally with OLE started on this thread for its browser.
INT_PTR RunWebDialog(CDialog& dialog);

class CWebPageDlg : public CDialog, public INotifyUI {
public:
    CWebPageDlg(CWnd* parent, IWebPageOwner* owner, int width, int height);
    ~CWebPageDlg() override;

    BOOL OnInitDialog() override;
    void Notify(TUINotify& msg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CWebBase& View() { return m_view; }
    bool IsViewShown() const { return m_bViewShown; }

protected:
    virtual CString PageAddress() const = 0;
    // The frame's images and buttons on the root (the close button is added by the base).
    virtual void BuildFrame(CContainerUI* root) = 0;
    void AddImage(CContainerUI* root, UINT id, int x, int y, int cx, int cy);
    // " 数据加载中....." while the page downloads.
    void AddLoadingText(CContainerUI* root);

    const int m_width;
    const int m_height;

private:
    void CheckDownload();

    CWebBase m_view;
    bool m_bViewCreated = false;
    bool m_bViewShown = false;
    CHostManagerUI m_manager;
};

class CRegisterDlg : public CWebPageDlg {
public:
    CRegisterDlg(CWnd* parent, IWebPageOwner* owner) : CWebPageDlg(parent, owner, 712, 551) {}

protected:
    CString PageAddress() const override;
    void BuildFrame(CContainerUI* root) override;
};

class CFindPswDlg : public CWebPageDlg {
public:
    CFindPswDlg(CWnd* parent, IWebPageOwner* owner) : CWebPageDlg(parent, owner, 712, 551) {}

protected:
    CString PageAddress() const override { return GetPwdPageUrl(); }
    void BuildFrame(CContainerUI* root) override;
};

class CQQLoginDlg : public CWebPageDlg {
public:
    CQQLoginDlg(CWnd* parent, IWebPageOwner* owner) : CWebPageDlg(parent, owner, 585, 330) {}

protected:
    CString PageAddress() const override;
    void BuildFrame(CContainerUI* root) override;
};

// The mobile verification of logon result 99. Its close button ends it; the login dialog
// decides afterwards whether the attempt is cancelled (it is unless the page sent the
// request again).
class CMobileCheckDlg : public CDialog {
public:
    CMobileCheckDlg(CWnd* parent, IWebPageOwner* owner);
    ~CMobileCheckDlg() override;

    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Ends the dialog as its close button does.
    void CancelLogonAndClose();

    CWebBase& View() { return m_view; }

private:
    struct Resources;
    void Paint();
    void OnMouse(UINT message, POINT point);
    RECT CloseButtonRect() const;

    CWebBase m_view;
    bool m_bViewCreated = false;
    std::unique_ptr<Resources> m_res;
};
