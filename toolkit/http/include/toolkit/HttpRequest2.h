// CHttpRequest2: the builder of HTTP exchanges (POSTs, and GETs for downloads): splits an
// address, opens the WinINet session, connection and request, and hands them to a new
// CHttpRequestThread. Windows only.
#pragma once

#include <windows.h>
#include <wininet.h>

#include "platform/CString.h"
#include "platform/CriticalSection.h"
#include "toolkit/HttpRequestThread.h"

// Each exchange owns the handles it runs on: CreateRequest hands the session and connection it
// opened to the thread object, so a later CreateRequest (or the builder's end) never closes a
// running exchange. CreateRequest may be called from several threads at once.
class CHttpRequest2 {
public:
    CHttpRequest2();
    // Closes the handles the builder still holds (after an OpenRequest without CreateRequest).
    virtual ~CHttpRequest2();
    CHttpRequest2(const CHttpRequest2&) = delete;
    CHttpRequest2& operator=(const CHttpRequest2&) = delete;

    // Splits "http://host[:port]/path" or "https://host[:port]/path". On failure host is the
    // address and port 80. secure, when given, tells whether the address is https.
    BOOL ParseUrl(LPCSTR url, CString& host, WORD& port, CString& path, bool* secure = nullptr);
    // Opens session (once), connection and request for the verb. The builder keeps the
    // session and connection (closing a connection it kept from an earlier call); the caller
    // owns the request handle. Null on a bad address or a WinINet failure.
    HINTERNET OpenRequest(LPCSTR url, LPCSTR verb);
    // A new exchange for a POST to url (name is not used), owning its request, connection and
    // session; null on a bad address or a WinINet failure.
    CHttpRequestThread* CreateRequest(LPCSTR url, LPCSTR name, BOOL autoDelete);
    // The same for a GET of url (sent with SendRequest): an update check, a download.
    CHttpRequestThread* CreateGetRequest(LPCSTR url, BOOL autoDelete);

protected:
    CString m_strHost;
    CString m_strPath;
    WORD m_wPort;
    HINTERNET m_hSession;
    HINTERNET m_hConnection;
    CHttpRequestThread* m_pLastThread;  // not owned
    bool m_bSecure;

private:
    HINTERNET OpenRequestLocked(LPCSTR url, LPCSTR verb);
    CHttpRequestThread* CreateExchange(LPCSTR url, LPCSTR verb, BOOL autoDelete);
    void CloseHandles();

    CCriticalSection m_lock;
};
