/*
 * Carries a host link through an HTTP or SOCKS5 proxy. The HTTP item turns a connect meant for a
 * server into a CONNECT request to the proxy, and its base class does the rest. The SOCKS5 item
 * connects to the proxy, remembers the real target and answers the proxy step by step from
 * ReadBuffer; m_stage records which reply is due. Until the tunnel is open, outgoing bytes collect
 * in m_pending, and OpenTunnel sends them before it reports the connection.
 */
#include "hostengine/HostProxyItems_win.h"

#include <cstdio>
#include <cstring>

namespace {

// Packs three bytes into 24 bits and emits four 6-bit digits. A short last group is padded with
// '=': the single byte "M" (0x4D) gives digits 19 and 16, so "TQ==". Empty input gives an empty
// string.
std::string Base64(const std::string& bytes)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // The cast to BYTE keeps characters above 0x7F from being sign-extended into the other
        // bits.
        unsigned value = static_cast<BYTE>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) value |= static_cast<BYTE>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) value |= static_cast<BYTE>(bytes[i + 2]);
        out += alphabet[(value >> 18) & 63];
        out += alphabet[(value >> 12) & 63];
        out += i + 1 < bytes.size() ? alphabet[(value >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? alphabet[value & 63] : '=';
    }
    return out;
}

// Takes the address in network byte order but the port in host order, as the route stores it.
sockaddr_in Address(DWORD address, WORD port)
{
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_addr.s_addr = address;
    peer.sin_port = htons(port);
    return peer;
}

}  // namespace

bool IsProxyAddress(const tagHostRoute& route, const sockaddr_in* peer)
{
    if (!peer || !route.szProxyHost[0]) return false;
    DWORD address = CConnection::TranslateAddr(route.szProxyHost);
    // A failed lookup yields INADDR_NONE, which is also the broadcast address, so it has to be
    // ruled out before the comparison.
    return address != INADDR_NONE && peer->sin_addr.s_addr == address && peer->sin_port == htons(route.wProxyPort);
}

// --- HTTP CONNECT ------------------------------------------------------------------------------

CHostHttpItem::CHostHttpItem(ITCPSocketSink* sink, CHostItemOwner* owner, const tagHostRoute& route)
    : CHostFramedItem<CHttpRequest>(sink, owner), m_route(route), m_bOpeningOwnRequest(false)
{
}

BOOL CHostHttpItem::ConnectTo(const sockaddr_in* peer, BOOL blocking)
{
    // No proxy in the settings, the request the caller built reaching its proxy, or the
    // item's own request below reaching it.
    if (m_bOpeningOwnRequest || !m_route.szProxyHost[0] || !peer || IsProxyAddress(m_route, peer))
        return CHostFramedItem<CHttpRequest>::ConnectTo(peer, blocking);
    // The proxy is resolved once and named by its address in the request. Execute's connect
    // comes back here; the flag sends it on to the proxy, so a name that resolves differently
    // each time, or not at all as typed, cannot turn it into another tunnel's end.
    in_addr proxyAddress;
    proxyAddress.s_addr = CConnection::TranslateAddr(m_route.szProxyHost);
    if (proxyAddress.s_addr == INADDR_NONE) {
        WSASetLastError(WSAHOST_NOT_FOUND);
        return FALSE;
    }
    char proxy[64];
    // inet_ntoa returns a buffer that its next call may overwrite, so this text is formatted
    // before the peer's address is converted below.
    std::snprintf(proxy, sizeof proxy, "http://%s:%u", inet_ntoa(proxyAddress), static_cast<unsigned>(m_route.wProxyPort));
    char target[64];
    std::snprintf(target, sizeof target, "proxy://%s:%u", inet_ntoa(peer->sin_addr),
                  static_cast<unsigned>(ntohs(peer->sin_port)));
    if (!CreateRequest(proxy) || !OpenURL(target, "CONNECT", &CHostHttpItem::AddCredentials)) return FALSE;
    m_bOpeningOwnRequest = true;
    const BOOL started = Execute(0);
    // Cleared on success and failure alike, so that a later ConnectTo is judged by its address
    // again.
    m_bOpeningOwnRequest = false;
    return started;
}

// Passed to OpenURL as the callback for the CONNECT request. Without a proxy user it adds nothing
// and lets the request go on; a header that can't be added fails the request instead of sending it
// without the login.
int CHostHttpItem::AddCredentials(CHttpRequest* request)
{
    CHostHttpItem* item = dynamic_cast<CHostHttpItem*>(request);
    if (!item) return HTTP_CALLBACK_FAILED;
    if (item->m_route.szProxyUser[0]) {
        std::string basic = "Basic " + Base64(std::string(item->m_route.szProxyUser) + ":" + item->m_route.szProxyPassword);
        if (!request->AddHeader("Proxy-Authorization", basic.c_str())) return HTTP_CALLBACK_FAILED;
    }
    return HTTP_CALLBACK_CONTINUE;
}

// --- SOCKS5 ------------------------------------------------------------------------------------

CHostSocksItem::CHostSocksItem(ITCPSocketSink* sink, CHostItemOwner* owner, const tagHostRoute& route)
    : CHostFramedItem<CTCPClient>(sink, owner), m_route(route), m_target{}, m_stage(Stage::Greeting)
{
}

// Both branches settle m_target, the address the proxy is later asked for; the socket itself goes
// to the proxy either way.
BOOL CHostSocksItem::ConnectTo(const sockaddr_in* peer, BOOL blocking)
{
    DWORD proxyAddress = m_route.szProxyHost[0] ? CConnection::TranslateAddr(m_route.szProxyHost) : INADDR_NONE;
    if (!peer || proxyAddress == INADDR_NONE) {
        WSASetLastError(WSAEDESTADDRREQ);
        return FALSE;
    }
    if (IsProxyAddress(m_route, peer)) {
        // The login view's way: it connects to the proxy and means the server of the settings.
        DWORD server = CConnection::TranslateAddr(m_route.szServerHost);
        if (server == INADDR_NONE) {
            WSASetLastError(WSAHOST_NOT_FOUND);
            return FALSE;
        }
        m_target = Address(server, m_route.wServerPort);
    } else {
        m_target = *peer;
    }
    sockaddr_in proxy = Address(proxyAddress, m_route.wProxyPort);
    return CHostFramedItem<CTCPClient>::ConnectTo(&proxy, blocking);
}

void CHostSocksItem::OnConnected()
{
    // Each new connection starts the handshake over. The base's OnConnected is not called here but
    // in OpenTunnel, once the proxy has agreed.
    m_stage = Stage::Greeting;
    // The greetings the login view gives: user name and password offered first.
    static const BYTE anonymous[] = {0x05, 0x01, 0x00};
    // Version 5, the number of methods, then the methods: 0x02 is user name and password, 0x00 is
    // no login.
    static const BYTE withPassword[] = {0x05, 0x02, 0x02, 0x00};
    if (m_route.szProxyUser[0])
        CTCPClient::SendPacket(withPassword, sizeof withPassword);
    else
        CTCPClient::SendPacket(anonymous, sizeof anonymous);
}

// Before the tunnel is open, bytes are held and reported as sent. Sends that belong to the
// handshake call CTCPClient::SendPacket directly, or they would be held here too.
BOOL CHostSocksItem::SendPacket(const void* data, DWORD length)
{
    CSingleLock lock(&m_pendingLock, TRUE);
    if (m_stage == Stage::Open) return CTCPClient::SendPacket(data, length);
    const BYTE* bytes = static_cast<const BYTE*>(data);
    // A greeting's second byte counts the methods after it: 05 01 00 has length 3 and count 1.
    bool greeting = length >= 3 && bytes[0] == 0x05 && bytes[1] == length - 2;
    if (greeting && m_pending.empty()) return TRUE;  // the item greets the proxy itself
    // At most 65536 bytes are held; a packet that would pass that is refused whole.
    if (m_pending.size() + length > 64 * 1024) return FALSE;
    m_pending.append(static_cast<const char*>(data), length);
    return TRUE;
}

CPacket* CHostSocksItem::ReadBuffer(CBuffer* input)
{
    if (m_stage != Stage::Open) {
        if (!Handshake(input)) {
            Abort(WSAECONNREFUSED);
            return nullptr;
        }
        // When the last reply has just opened the tunnel, control falls through, so frames that
        // arrived behind it in the same buffer are read at once.
        if (m_stage != Stage::Open) return nullptr;
    }
    return CHostFramedItem<CTCPClient>::ReadBuffer(input);
}

// Returns false only when the proxy refuses or breaks the protocol. An incomplete reply returns
// true and stays in the buffer for the next read. After each finished step it calls itself, since
// the next reply may already be there.
bool CHostSocksItem::Handshake(CBuffer* input)
{
    const BYTE* at = input->m_pData;
    DWORD held = input->m_dwLength;
    switch (m_stage) {
    case Stage::Greeting: {
        if (held < 2) return true;
        if (at[0] != 0x05) return false;
        // Copied out before Remove takes the bytes from the buffer.
        BYTE method = at[1];
        input->Remove(2);
        if (method == 0x00) {
            SendConnectRequest();
        } else if (method == 0x02 && m_route.szProxyUser[0]) {
            size_t user = std::strlen(m_route.szProxyUser), password = std::strlen(m_route.szProxyPassword);
            // Each length is sent as a single byte. User "bob" with password "key" makes 01 03 bob
            // 03 key, 9 bytes.
            if (user > 255 || password > 255) return false;
            std::string request(1, '\x01');
            request += static_cast<char>(user);
            request += m_route.szProxyUser;
            request += static_cast<char>(password);
            request += m_route.szProxyPassword;
            CTCPClient::SendPacket(request.data(), static_cast<DWORD>(request.size()));
            m_stage = Stage::Authenticating;
            return Handshake(input);
        } else {
            return false;
        }
        return Handshake(input);
    }
    case Stage::Authenticating:
        if (held < 2) return true;
        if (at[0] != 0x01 || at[1] != 0x00) return false;
        input->Remove(2);
        SendConnectRequest();
        return Handshake(input);
    case Stage::Connecting: {
        // The fifth byte is needed because it holds the name's length when the proxy answers with
        // a host name.
        if (held < 5) return true;
        if (at[0] != 0x05 || at[1] != 0x00) return false;
        DWORD size = 0;
        switch (at[3]) {
        case 0x01: size = 4 + 6; break;
        // A 3-letter name takes 5 + 3 + 2 = 10 bytes. The bound address itself is not used, but
        // all of it must be removed or its rest would be read as frames.
        case 0x03: size = 5 + at[4] + 2; break;
        case 0x04: size = 4 + 16 + 2; break;
        default: return false;
        }
        if (held < size) return true;
        input->Remove(size);
        OpenTunnel();
        return true;
    }
    case Stage::Open:
        return true;
    }
    return false;
}

void CHostSocksItem::SendConnectRequest()
{
    BYTE request[10] = {0x05, 0x01, 0x00, 0x01};
    // Address and port are already in network order and are copied as they stand; port 8080 goes
    // out as 1F 90.
    std::memcpy(request + 4, &m_target.sin_addr.s_addr, 4);
    std::memcpy(request + 8, &m_target.sin_port, 2);
    CTCPClient::SendPacket(request, sizeof request);
    m_stage = Stage::Connecting;
}

void CHostSocksItem::OpenTunnel()
{
    {
        CSingleLock lock(&m_pendingLock, TRUE);
        // Stage and held bytes change under the lock SendPacket takes, so a concurrent packet
        // either joins m_pending before the flush or follows it on the wire.
        m_stage = Stage::Open;
        if (!m_pending.empty()) CTCPClient::SendPacket(m_pending.data(), static_cast<DWORD>(m_pending.size()));
        m_pending.clear();
    }
    // Called after the lock is released and the held bytes have been handed on.
    CTCPClient::OnConnected();
}
