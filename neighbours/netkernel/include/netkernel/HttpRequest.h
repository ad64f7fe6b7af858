// CHttpRequest: a connection opened through an HTTP proxy with a CONNECT tunnel.
#pragma once

#include "netkernel/TCPClient.h"
#include "platform/CString.h"

class CHttpRequest;

// Called by Execute before the request is built, to add headers and post data. Return
// HTTP_CALLBACK_CONTINUE to go on; any other value abandons the request.
typedef int (*HTTP_REQUEST_CALLBACK)(CHttpRequest* request);
constexpr int HTTP_CALLBACK_FAILED = 1;
constexpr int HTTP_CALLBACK_CONTINUE = 2;

// Calling order: CreateRequest (the proxy), OpenURL (the tunnel's end, the verb CONNECT and a
// callback), Execute. The connection reaches the proxy, sends the CONNECT request and reads the
// proxy's answer; a 2xx status opens the tunnel and only then does the sink hear OnConnected,
// and the bytes that follow (and output sent meanwhile) travel as on any connection. Any other
// answer, or an answer head past 8 KiB, drops the connection with WSAECONNREFUSED.
class QUENTERBROOKE_API CHttpRequest : public CTCPClient {
public:
    explicit CHttpRequest(ITCPSocketSink* sink);
    ~CHttpRequest() override;

    // The proxy, as "http://host:port" (port 80 when absent). FALSE for another form.
    BOOL CreateRequest(const char* proxy);
    // The tunnel's end as "proxy://host:port" and the verb, which must be CONNECT; the
    // callback may be null. FALSE for another form or verb.
    BOOL OpenURL(const char* address, const char* verb, HTTP_REQUEST_CALLBACK callback);
    // Adds "name: value" to the request. FALSE for a name or value that holds a line break
    // or a name that is empty.
    BOOL AddHeader(const char* name, const char* value);
    // The request body (a text; null: none) and its Content-Type (null: none). CONNECT
    // requests normally carry no body.
    BOOL PostData(const char* data, const char* contentType);
    // Runs the callback, then connects to the proxy. flags must be 0. FALSE when the request
    // is incomplete, the callback refuses or the connect fails at once.
    BOOL Execute(int flags);

    // The status code of the proxy's answer, 0 before it arrived.
    int GetStatusCode() const { return m_nStatusCode; }
    // The request as it is put on the wire (for traces and tests).
    CString BuildRequest() const;

    using CTCPClient::SendPacket;
    // Before the tunnel is open, bytes wait for it.
    BOOL SendPacket(const void* data, DWORD length) override;

protected:
    // The proxy connection came up: sends the request instead of telling the sink.
    void OnConnected() override;
    using CTCPClient::OnRead;
    // Reads the proxy's answer while the tunnel is not open yet.
    BOOL OnRead(DWORD bytes) override;

private:
    BOOL OpenTunnel();

    CString m_strProxyHost;
    WORD m_wProxyPort;
    CString m_strTarget;  // host:port of the tunnel's end
    HTTP_REQUEST_CALLBACK m_pCallback;
    CString m_strHeaders;  // "name: value\r\n" lines added
    CString m_strContentType;
    CString m_strBody;
    BOOL m_bHasBody;
    BOOL m_bTunnelOpen;
    int m_nStatusCode;
    CCriticalSection m_pendingLock;
    CBuffer m_bufPending;  // output sent before the tunnel opened
};
