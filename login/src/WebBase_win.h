// CWebBase: the browser view of the login view's web dialogs and the five page functions their
// pages call through window.external. Only pages of the service's own sites (LoginSites) reach
// them; the login dialog is looked up, never created, so a page that calls late cannot bring
// a released dialog back.
//   CWebBase, SetLoginSites
#pragma once

#include <windows.h>

#include "platform/CString.h"
#include "toolkit/QexHtmlView.h"

class CWebBase : public CQexHtmlView {
public:
    CWebBase();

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
    CString m_strStartAddress;
};

// The service's own sites for the login view's pages: the web site and the addresses of the
// registration, password-recovery and mobile-check pages.
void SetLoginSites();
