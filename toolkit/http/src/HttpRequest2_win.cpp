/*
 * Turns a URL and a verb into a WinINet request handle, or into a CHttpRequestThread that owns the
 * handle with its connection and session. Both routes run OpenRequestLocked under m_lock, since
 * the parsed address and the handles are members. OpenRequest leaves connection and session here
 * for a later call or CloseHandles; CreateExchange gives them away.
 */
#include "toolkit/HttpRequest2.h"

#include "HttpAddress.h"
#include "HttpSessions_win.h"

namespace {

constexpr DWORD kOpenFlags = INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_UI;

}  // namespace

CHttpRequest2::CHttpRequest2()
    : m_wPort(80), m_hSession(nullptr), m_hConnection(nullptr), m_pLastThread(nullptr), m_bSecure(false)
{
}

CHttpRequest2::~CHttpRequest2() { CloseHandles(); }

// The connection closes before the session it was opened on; nulling both makes a repeated call do
// nothing.
void CHttpRequest2::CloseHandles()
{
    if (m_hConnection) InternetCloseHandle(m_hConnection);
    if (m_hSession) InternetCloseHandle(m_hSession);
    m_hConnection = nullptr;
    m_hSession = nullptr;
}

BOOL CHttpRequest2::ParseUrl(LPCSTR url, CString& host, WORD& port, CString& path, bool* secure)
{
    HttpAddress address;
    if (!SplitHttpAddress(url, address)) {
        // On failure path and secure keep their earlier values.
        host = url;
        port = 80;
        return FALSE;
    }
    host = address.host;
    port = address.port;
    path = address.path;
    if (secure) *secure = address.secure;
    return TRUE;
}

HINTERNET CHttpRequest2::OpenRequest(LPCSTR url, LPCSTR verb)
{
    CSingleLock hold(&m_lock, TRUE);
    return OpenRequestLocked(url, verb);
}

// The caller holds m_lock. Null when the URL, session, connection or request fails; a session
// already opened stays for the next call.
HINTERNET CHttpRequest2::OpenRequestLocked(LPCSTR url, LPCSTR verb)
{
    if (!ParseUrl(url, m_strHost, m_wPort, m_strPath, &m_bSecure)) return nullptr;
    if (!m_hSession) {
        m_hSession = toolkit_http::OpenExchangeSession();
        if (!m_hSession) return nullptr;
    }
    if (m_hConnection) {
        InternetCloseHandle(m_hConnection);
        m_hConnection = nullptr;
    }
    m_hConnection = InternetConnectA(m_hSession, m_strHost, m_wPort, nullptr, nullptr, INTERNET_SERVICE_HTTP,
                                     kOpenFlags, 0);
    if (!m_hConnection) return nullptr;
    const DWORD flags = kOpenFlags | (m_bSecure ? INTERNET_FLAG_SECURE : 0);
    return HttpOpenRequestA(m_hConnection, verb, m_strPath, nullptr, nullptr, nullptr, flags, 0);
}

// The second argument is ignored.
CHttpRequestThread* CHttpRequest2::CreateRequest(LPCSTR url, LPCSTR, BOOL autoDelete)
{
    return CreateExchange(url, "POST", autoDelete);
}

CHttpRequestThread* CHttpRequest2::CreateGetRequest(LPCSTR url, BOOL autoDelete)
{
    return CreateExchange(url, "GET", autoDelete);
}

CHttpRequestThread* CHttpRequest2::CreateExchange(LPCSTR url, LPCSTR verb, BOOL autoDelete)
{
    // Held until the members are cleared, so no other call under the lock can close or reuse the
    // handles before the exchange has them.
    CSingleLock hold(&m_lock, TRUE);
    HINTERNET request = OpenRequestLocked(url, verb);
    if (!request) return nullptr;
    // The exchange takes the connection and session with it: nothing the builder does later
    // can close them under a running request.
    auto* thread = new CHttpRequestThread(request, autoDelete, m_hConnection, m_hSession);
    m_hConnection = nullptr;
    m_hSession = nullptr;
    m_pLastThread = thread;
    return thread;
}
