/*
 * Wraps blocking Winsock calls for both ends of a loopback link. The listener's constructor starts
 * Winsock and its destructor ends it; the free functions don't start it, so they need it running
 * already. The receivers return whatever arrived before the link ended, so a short result signals
 * a failure, a close or a time-out.
 */
#include "testsupport/Loopback.h"

#include <algorithm>

CLoopbackListener::CLoopbackListener()
{
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    // Port 0 lets the system choose; getsockname then reads the chosen port back.
    sockaddr_in address = LoopbackAddress(0);
    bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(s, SOMAXCONN);
    int length = sizeof address;
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    m_socket = s;
}

CLoopbackListener::~CLoopbackListener()
{
    Close();
    WSACleanup();
}

SOCKET CLoopbackListener::Accept()
{
    SOCKET s = accept(m_socket, nullptr, nullptr);
    if (s != INVALID_SOCKET) SetNoDelay(s);
    return s;
}

void CLoopbackListener::Close()
{
    // The exchange hands the handle to one caller only, so the destructor can follow an explicit
    // Close without closing twice.
    const SOCKET s = m_socket.exchange(INVALID_SOCKET);
    if (s != INVALID_SOCKET) closesocket(s);
}

sockaddr_in LoopbackAddress(WORD port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

SOCKET ConnectLoopback(WORD port)
{
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = LoopbackAddress(port);
    if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == SOCKET_ERROR) {
        closesocket(s);
        return INVALID_SOCKET;
    }
    SetNoDelay(s);
    return s;
}

void SetNoDelay(SOCKET s)
{
    BOOL on = TRUE;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
}

void SendAll(SOCKET s, const std::string& bytes)
{
    size_t sent = 0;
    while (sent < bytes.size()) {
        // send may take only part of the bytes, so the next call continues at sent.
        const int n = send(s, bytes.data() + sent, static_cast<int>(bytes.size() - sent), 0);
        if (n <= 0) return;
        sent += static_cast<size_t>(n);
    }
}

std::string ReceiveBytes(SOCKET s, size_t count, DWORD ms)
{
    // The time-out stays set on the socket for later receives and restarts with each recv.
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&ms), sizeof ms);
    return ReceiveExactly(s, count);
}

std::string ReceiveExactly(SOCKET s, size_t count)
{
    std::string bytes;
    char block[4096];
    while (bytes.size() < count) {
        // Never asks for more than is missing, so later bytes stay in the socket: for a count of
        // 5000 the first call asks for 4096, and after a full block the next for 904.
        const int want = static_cast<int>(std::min(sizeof block, count - bytes.size()));
        const int got = recv(s, block, want, 0);
        if (got <= 0) break;
        bytes.append(block, static_cast<size_t>(got));
    }
    return bytes;
}

std::string ReceiveHead(SOCKET s)
{
    std::string head;
    char c;
    // Reading one byte at a time leaves any body after the head unread for the next receive.
    while (head.size() < 65536 && recv(s, &c, 1, 0) == 1) {
        head.push_back(c);
        if (head.size() >= 4 && head.compare(head.size() - 4, 4, "\r\n\r\n") == 0) break;
    }
    return head;
}
