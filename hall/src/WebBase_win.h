// CWebBase: a web pane of the hall (the frame's three panes, the exit page, the player centre)
// and the page functions its pages call through window.external.
//
// The page functions answer only pages of the service's own sites (OwnSites) and only the
// functions that the pane's page kind needs (PageFunctions.h). The page itself is shown by the
// browser host of the client toolkit, which the pane embeds in its window; without it the pane
// keeps its addresses and answers its page functions, and shows no page.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "PageFunctions.h"
#include "platform/CString.h"
#include "platform/win/Wnd.h"

class CWebBase : public CWnd {
public:
    explicit CWebBase(HallPage page) : m_page(page) {}
    ~CWebBase() override;

    // The browser host's flags (0x40004 with scroll bars, 0x4000C without).
    void SetHostFlags(DWORD flags) { m_dwHostFlags = flags; }
    DWORD GetHostFlags() const { return m_dwHostFlags; }
    // The pane as a child window of parent with a control id; visible or hidden.
    BOOL CreatePane(CWnd* parent, UINT id, const RECT& rect, BOOL visible);
    // The pane in the place of a dialog's control (the control is hidden).
    BOOL CreateFromControl(CWnd* dialog, UINT controlId);

    // The address loaded when the pane starts (OnInitialUpdate).
    void SetStartAddress(const char* address) { m_strStartAddress = address; }
    const CString& GetStartAddress() const { return m_strStartAddress; }
    // Addresses the browser host watches for resize calls into the page.
    void AddWatchedAddress(const char* address) { m_watched.emplace_back(address ? address : ""); }
    const std::vector<std::string>& GetWatchedAddresses() const { return m_watched; }

    // The start: navigates to the start address.
    void OnInitialUpdate();
    void Navigate(const char* address);
    void GoBack();
    void GoForward();
    void Refresh();
    void Stop();
    // The address asked for last.
    const CString& GetLocation() const { return m_strLocation; }

    // A page function called by the document at documentAddress. FALSE, doing nothing, when
    // the document is not of an own site or the function is not this page's; result holds the
    // returned text (empty for functions that return nothing).
    BOOL CallPageFunction(int id, const char* documentAddress, const char* argument, CString& result);

    HallPage GetPage() const { return m_page; }
    // The player-centre address waiting for timer 1.
    const CString& GetPendingPlayerCenter() const { return m_strPendingPlayerCenter; }
    bool IsPlayerCenterPending() const { return m_bPlayerCenterPending; }

    // A ticket text enciphered with the body cipher, Base64-encoded with a line feed after
    // every 64 characters (the last one dropped) and URL-escaped; empty when it cannot be.
    static CString EncodeTicket(const char* text);

    // The sites whose pages the hall trusts: the hall's web site, the pages of App.config and of
    // the settings record, and the exit page file.
    static std::vector<std::string> OwnSites();

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void RunPageFunction(int id, const char* argument, CString& result);
    void ShowPlayerCenterSoon(const char* address);
    void CloseOwnMessageBox();

    HallPage m_page;
    DWORD m_dwHostFlags = 0;
    CString m_strStartAddress;
    CString m_strDataText;
    CString m_strPendingPlayerCenter;
    bool m_bPlayerCenterPending = false;
    bool m_bChargePending = false;
    CString m_strLocation;
    std::vector<std::string> m_watched;
};

// The web ticket of the logged-in player (date and time, the two token words, the user id),
// enciphered and encoded for pages; empty without a player or when it cannot be encoded.
CString MakeWebTicket();
