// CWebBase: a web pane of the hall (the frame's three panes, the exit page, the player centre):
// the toolkit's browser view with the page functions its pages call through window.external.
//
// Each pane offers only the page functions its kind of page needs (PageFunctions.h), and the
// browser view answers them only for pages of the service's own sites (SetHallSites).
#pragma once

#include <windows.h>

#include "PageFunctions.h"
#include "platform/CString.h"
#include "toolkit/QexHtmlView.h"

class CWebBase : public CQexHtmlView {
public:
    explicit CWebBase(HallPage page);

    // A hidden or visible child pane of parent with a control id.
    BOOL CreatePane(CWnd* parent, UINT id, const RECT& rect, BOOL visible);

    // The address loaded when the pane starts (OnInitialUpdate).
    void SetStartAddress(const char* address) { m_strStartAddress = address; }
    const CString& GetStartAddress() const { return m_strStartAddress; }

    // The start: download flag cleared, the browser's menu for text selections only, and the
    // start address loaded.
    void OnInitialUpdate() override;
    // Every navigation passes here: it is remembered (GetLocation) and logged.
    void Navigate(LPCSTR url, DWORD flags = 0, LPCSTR targetFrame = nullptr, LPCSTR headers = nullptr,
                  LPVOID postData = nullptr, DWORD postLength = 0) override;
    void GoBack();
    void GoForward();
    void Refresh();
    void Stop();
    // The address asked for last.
    const CString& GetLocation() const { return m_strLocation; }

    HallPage GetPage() const { return m_page; }
    // The text OnGetData answers (nothing in the hall sets it).
    void SetDataText(const char* text) { m_strDataText = text; }
    bool IsPlayerCenterPending() const { return m_bPlayerCenterPending; }
    const CString& GetPendingPlayerCenter() const { return m_strPendingPlayerCenter; }

    // A ticket text enciphered with the body cipher, Base64-encoded with a line feed after
    // every 64 characters (the last one dropped) and URL-escaped; empty when it cannot be.
    static CString EncodeTicket(const char* text);

    // Runs one of the page functions as a page's call does (after the browser view's checks).
    CString RunPageFunction(int id, const char* argument);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void AddHallFunctions();
    void ShowPlayerCenterSoon(const char* address);
    void CloseOwnMessageBox();

    HallPage m_page;
    CString m_strStartAddress;
    CString m_strDataText;
    CString m_strPendingPlayerCenter;
    bool m_bPlayerCenterPending = false;
    bool m_bChargePending = false;
    CString m_strLocation;
};

// The web ticket of the logged-in player (date and time, the two token words, the user id),
// enciphered and encoded for pages; empty without a player or when it cannot be encoded.
CString MakeWebTicket();

// The service's own sites for every pane of the hall: the hall's web site, the pages of the
// data folder's App.config and the pages of the settings record.
void SetHallSites();
