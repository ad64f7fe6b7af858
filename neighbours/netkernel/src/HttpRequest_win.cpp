// A CONNECT tunnel through an HTTP proxy (RFC 9110, section 9.3.6): the request goes out when
// the proxy connection is up; a 2xx answer opens the tunnel, and only then does the link count
// as connected for the sink.
#include "netkernel/HttpRequest.h"

#include <cstdlib>
#include <cstring>

#include "netkernel/EventService.h"
#include "platform/Exceptions.h"

namespace {

// The proxy's answer head (status line and headers) may not grow past this.
constexpr DWORD kMaxAnswerHead = 8 * 1024;
// Output sent before the tunnel opens waits up to this much.
constexpr DWORD kMaxPending = 1024 * 1024;

// Splits "<scheme>host[:port][/...]"; the port must be 1 to 65535 when given.
BOOL SplitAddress(const char* text, const char* scheme, CString& host, WORD& port, WORD defaultPort)
{
    if (!text) return FALSE;
    const size_t schemeLength = std::strlen(scheme);
    // The comparison ignores case. Text shorter than the scheme cannot match it, so the pointer
    // step on the next line stays inside the string.
    if (CString(text).Left(static_cast<int>(schemeLength)).CompareNoCase(scheme) != 0) return FALSE;
    CString rest(text + schemeLength);
    const int slash = rest.Find('/');
    if (slash >= 0) rest = rest.Left(slash);
    const int colon = rest.ReverseFind(':');
    CString portText;
    if (colon >= 0) {
        portText = rest.Mid(colon + 1);
        rest = rest.Left(colon);
    }
    if (rest.IsEmpty() || rest.FindOneOf(" \t\r\n@") >= 0) return FALSE;
    DWORD number = defaultPort;
    if (colon >= 0) {
        // At most five digits keep atoi far from overflow; 99999 still passes here and falls to
        // the range check below.
        if (portText.IsEmpty() || portText.GetLength() > 5 || portText.SpanIncluding("0123456789") != portText)
            return FALSE;
        number = static_cast<DWORD>(std::atoi(portText));
    }
    if (number == 0 || number > 65535) return FALSE;
    host = rest;
    port = static_cast<WORD>(number);
    return TRUE;
}

BOOL HasLineBreak(const char* text) { return std::strpbrk(text, "\r\n") != nullptr; }

// Offset just past the blank line that ends the head, or 0 when it has not arrived.
DWORD HeadLength(const CBuffer& input)
{
    const BYTE* data = input.m_pData;
    // Adding to i rather than subtracting from the length keeps input shorter than four bytes from
    // wrapping. For "HTTP/1.1 200 OK" and a blank line the match is at 15 and the result 19.
    for (DWORD i = 0; i + 3 < input.m_dwLength; ++i) {
        if (data[i] == '\r' && data[i + 1] == '\n' && data[i + 2] == '\r' && data[i + 3] == '\n') return i + 4;
    }
    return 0;
}

// The status code of "HTTP/x.y NNN reason", 0 when the line has another form.
int StatusCode(const CBuffer& input, DWORD headLength)
{
    CString line(reinterpret_cast<const char*>(input.m_pData), static_cast<int>(headLength));
    line = line.Left(line.Find("\r\n"));
    if (line.Left(5) != "HTTP/") return 0;
    const int blank = line.Find(' ');
    if (blank < 0) return 0;
    const CString code = line.Mid(blank + 1, 3);
    // A short code such as "20" gives 0, which OnRead treats as a refusal like any other code
    // outside 200 to 299.
    if (code.GetLength() != 3 || code.SpanIncluding("0123456789") != code) return 0;
    return std::atoi(code);
}

}  // namespace

CHttpRequest::CHttpRequest(ITCPSocketSink* sink)
    : CTCPClient(sink),
      m_wProxyPort(0),
      m_pCallback(nullptr),
      m_bHasBody(FALSE),
      m_bTunnelOpen(FALSE),
      m_nStatusCode(0)
{
}

CHttpRequest::~CHttpRequest() = default;

BOOL CHttpRequest::CreateRequest(const char* proxy)
{
    return SplitAddress(proxy, "http://", m_strProxyHost, m_wProxyPort, 80);
}

BOOL CHttpRequest::OpenURL(const char* address, const char* verb, HTTP_REQUEST_CALLBACK callback)
{
    if (!verb || CString(verb).CompareNoCase("CONNECT") != 0) return FALSE;
    CString host;
    WORD port = 0;
    if (!SplitAddress(address, "proxy://", host, port, 0)) return FALSE;
    m_strTarget.Format("%s:%u", host.GetString(), port);
    m_pCallback = callback;
    return TRUE;
}

BOOL CHttpRequest::AddHeader(const char* name, const char* value)
{
    // A line break would end the header early and begin another; a colon in the name would move
    // the point where the value starts.
    if (!name || !*name || !value || HasLineBreak(name) || HasLineBreak(value) || std::strchr(name, ':'))
        return FALSE;
    m_strHeaders.AppendFormat("%s: %s\r\n", name, value);
    return TRUE;
}

BOOL CHttpRequest::PostData(const char* data, const char* contentType)
{
    if (contentType && HasLineBreak(contentType)) return FALSE;
    m_strContentType = contentType;
    // Null means no body and no Content-Length line, while an empty string still sends
    // "Content-Length: 0".
    m_bHasBody = data != nullptr;
    m_strBody = data;
    return TRUE;
}

CString CHttpRequest::BuildRequest() const
{
    CString request;
    request.Format("CONNECT %s HTTP/1.1\r\nHost: %s\r\n", m_strTarget.GetString(), m_strTarget.GetString());
    request += m_strHeaders;
    if (!m_strContentType.IsEmpty()) request.AppendFormat("Content-Type: %s\r\n", m_strContentType.GetString());
    if (m_bHasBody) request.AppendFormat("Content-Length: %d\r\n", m_strBody.GetLength());
    request += "\r\n";
    request += m_strBody;
    return request;
}

BOOL CHttpRequest::Execute(int flags)
{
    // CreateRequest and OpenURL must both have succeeded before this call.
    if (flags != 0 || m_strProxyHost.IsEmpty() || m_strTarget.IsEmpty()) {
        WSASetLastError(WSAEINVAL);
        return FALSE;
    }
    // The callback runs before the connect starts, and the request is built only in OnConnected,
    // so headers added from the callback are still sent.
    if (m_pCallback && m_pCallback(this) != HTTP_CALLBACK_CONTINUE) {
        WSASetLastError(WSAECONNABORTED);
        return FALSE;
    }
    return ConnectTo(m_strProxyHost, m_wProxyPort, TRUE);
}

BOOL CHttpRequest::SendPacket(const void* data, DWORD length)
{
    {
        // The flag is tested and the bytes are added under one lock; otherwise OpenTunnel could
        // empty the buffer in between and these bytes would stay behind.
        CSingleLock hold(&m_pendingLock, TRUE);
        if (!m_bTunnelOpen) {
            // While the answer is awaited the link state is already LINK_CONNECTED, so both states
            // mean waiting here.
            const LONG state = GetLinkState();
            if (state != LINK_CONNECTING && state != LINK_CONNECTED) return FALSE;
            if (length && !data) return FALSE;
            if (static_cast<ULONGLONG>(m_bufPending.m_dwLength) + length > kMaxPending) return FALSE;
            try {
                m_bufPending.Add(data, length);
            } catch (CException* e) {
                e->Delete();
                return FALSE;
            }
            return TRUE;
        }
    }
    return CTCPClient::SendPacket(data, length);
}

void CHttpRequest::OnConnected()
{
    const CString request = BuildRequest();
    // The base's SendPacket is named because this class's own would put the request into
    // m_bufPending, to wait for a tunnel that the request itself must open.
    if (!CTCPClient::SendPacket(request.GetString(), static_cast<DWORD>(request.GetLength()))) Abort(WSAGetLastError());
}

BOOL CHttpRequest::OnRead(DWORD bytes)
{
    if (m_bTunnelOpen) return CTCPClient::OnRead(bytes);
    // Incomplete bytes stay in m_bufInput and are searched again from the start, so a blank line
    // split between two receives is found.
    const DWORD head = HeadLength(m_bufInput);
    if (!head) {
        if (m_bufInput.m_dwLength <= kMaxAnswerHead) return TRUE;  // more of the head to come
        CEventService::Message(LOG_ERROR, "proxy answer head for %s too long", m_strTarget.GetString());
        // TRUE is returned after an Abort because FALSE would make Dispatch log unconsumed input
        // and abort a second time.
        Abort(WSAECONNREFUSED);
        return TRUE;
    }
    m_nStatusCode = StatusCode(m_bufInput, head);
    // The head must go before the base reads m_bufInput, or it would be parsed as packets.
    m_bufInput.Remove(head);
    if (m_nStatusCode < 200 || m_nStatusCode > 299) {
        CEventService::Message(LOG_ERROR, "proxy refused the tunnel to %s (%d)", m_strTarget.GetString(), m_nStatusCode);
        Abort(WSAECONNREFUSED);
        return TRUE;
    }
    // This comes before the sink is told, so output that waited goes ahead of anything the sink
    // sends from its OnConnected.
    if (!OpenTunnel()) {
        Abort(WSAGetLastError());
        return TRUE;
    }
    CTCPClient::OnConnected();
    // Bytes that came with the answer already belong to the tunnel.
    return CTCPClient::OnRead(bytes);
}

BOOL CHttpRequest::OpenTunnel()
{
    // Held across the send, so another thread's SendPacket follows the waiting bytes. The base
    // takes m_lock inside it: m_pendingLock comes first, never the other way round.
    CSingleLock hold(&m_pendingLock, TRUE);
    m_bTunnelOpen = TRUE;
    BOOL sent = TRUE;
    if (m_bufPending.m_dwLength) sent = CTCPClient::SendPacket(m_bufPending.m_pData, m_bufPending.m_dwLength);
    // The base has copied the bytes into its own output by now. They are dropped on failure too,
    // since OnRead then aborts the link.
    m_bufPending.Clear();
    return sent;
}
