// CWebBase: the browser view of the login view's web dialogs and the five page functions their
// pages call through window.external. Only pages of the service's own sites (LoginSites) reach
// them; what they hand on goes to the owner the web dialog was made with, never to a dialog
// looked up or created here.
//   CWebBase, SetLoginSites
#pragma once

#include <windows.h>

#include "PopupOwners_win.h"
#include "platform/CString.h"
#include "toolkit/QexHtmlView.h"

class CWebBase : public CQexHtmlView {
public:
    // owner: who gets the pages' account, logon and verification (null: nobody; the page
    // functions then only close the view's dialog).
    explicit CWebBase(IWebPageOwner* owner);

    void SetStartAddress(const char* address) { m_strStartAddress = address; }
    const CString& GetStartAddress() const { return m_strStartAddress; }

    // Context-menu mode 3, then the start address.
    void OnInitialUpdate() override;

    // The page functions (dispatch ids 1 to 5 in this order).
    void CloseWindow();
    void GetRegisterInfo(const char* account);
    CString GetTicket();
    void OnLoginSuccess(const char* account, const char* password);
    void GetMobileCheck();

private:
    IWebPageOwner* const m_pOwner;
    CString m_strStartAddress;
};

// The service's own sites for the login view's pages: the web site and the addresses of the
// registration, password-recovery and mobile-check pages.
void SetLoginSites();
