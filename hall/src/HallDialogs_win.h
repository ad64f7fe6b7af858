// The hall's two modal dialogs, each drawn by its own paint manager over a web pane: the exit
// dialog (leave, switch account or stay) and the player centre (a page of the web site).
// The frame runs them under a dimming shade laid over its own window.
//   CLogOutDlg, CPlayerCenterDlg
#pragma once

#include <windows.h>

#include "WebBase_win.h"
#include "platform/win/Dialog.h"
#include "ui/UIManager.h"

class CContainerUI;

// DoModal: 1 leave ("leave"), 7 switch account ("change"), 2 stay (the close spot, Escape, a
// close from the exit page).
class CLogOutDlg : public CDialog, public INotifyUI {
public:
    explicit CLogOutDlg(CWnd* parent);

    BOOL OnInitDialog() override;
    void Notify(TUINotify& msg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CHostManagerUI m_PaintManager;
    CString m_strText;
    CWebBase m_ExitPage{HallPage::Exit};
    int m_nWidth = 428;
    int m_nHeight = 270;
    bool m_bPageFile = false;  // the exit page file exists

private:
    void AddControls(CContainerUI* root);
};

// DoModal: IDOK from "closebtn" (IDCANCEL from Escape).
class CPlayerCenterDlg : public CDialog, public INotifyUI {
public:
    explicit CPlayerCenterDlg(CWnd* parent);

    void SetUrl(const CString& address) { m_strUrl = address; }

    BOOL OnInitDialog() override;
    void OnTimer(UINT_PTR id) override;
    void Notify(TUINotify& msg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CString m_strUrl;
    CWebBase m_Page{HallPage::PlayerCenter};
    CHostManagerUI m_PaintManager;
    int m_nWidth = 712;
    int m_nHeight = 552;

private:
    void AddControls(CContainerUI* root);
};

class CShadowDlg;

// A dimming shade over a window while a modal dialog runs over it; null for a minimised window
// (or when none could be made). CloseShade ends and deletes it.
CShadowDlg* OpenShade(CWnd& window);
void CloseShade(CShadowDlg* shade);

// The window procedure both dialogs share: the empty places drag the dialog, the manager
// draws, and the window's corners are rounded.
LRESULT HallDialogProc(CDialog& dialog, CHostManagerUI& manager, UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
