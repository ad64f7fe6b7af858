/*
 * Wraps one IPv4 TCP socket, its peer address and its link state, and closes the socket when the
 * object ends. The connect overloads narrow down to the one taking a sockaddr_in, while accepted
 * sockets come in through AttachTo. Failures are reported as FALSE with the reason left in the
 * Winsock last error, and a connection that already holds a socket refuses another.
 */
#include "netkernel/Connection.h"

#include <ws2tcpip.h>

BOOL CConnection::StartWinsock()
{
    // Once per process and never undone: sockets may live until the process ends.
    static const BOOL started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0 ? TRUE : FALSE;
    }();
    return started;
}

DWORD CConnection::TranslateAddr(const char* host)
{
    if (!host || !*host || !StartWinsock()) return INADDR_NONE;
    in_addr dotted;
    if (inet_pton(AF_INET, host, &dotted) == 1) return dotted.s_addr;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0 || !found) return INADDR_NONE;
    const DWORD address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    freeaddrinfo(found);
    return address;
}

SOCKET CConnection::CreateSocket(BOOL blocking)
{
    if (!StartWinsock()) return INVALID_SOCKET;
    // The overlapped flag lets the socket be used with a completion port later.
    SOCKET s = WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_OVERLAPPED);
    if (s == INVALID_SOCKET) return INVALID_SOCKET;
    u_long nonBlocking = blocking ? 0 : 1;
    if (ioctlsocket(s, FIONBIO, &nonBlocking) == SOCKET_ERROR) {
        // Saved first because closesocket may overwrite the last error.
        const int error = WSAGetLastError();
        closesocket(s);
        WSASetLastError(error);
        return INVALID_SOCKET;
    }
    return s;
}

CConnection::CConnection() : m_hSocket(INVALID_SOCKET), m_addrPeer{}, m_lLinkState(LINK_IDLE) {}

CConnection::CConnection(SOCKET socket, const sockaddr_in* peer)
    : m_hSocket(socket), m_addrPeer{}, m_lLinkState(LINK_IDLE)
{
    if (peer) m_addrPeer = *peer;
}

CConnection::~CConnection()
{
    // Close resets the handle, so a socket closed earlier is not closed twice.
    if (m_hSocket != INVALID_SOCKET) closesocket(m_hSocket);
}

BOOL CConnection::Connect() { return ConnectTo(&m_addrPeer, TRUE); }

BOOL CConnection::ConnectTo(const char* host, WORD port, BOOL blocking)
{
    const DWORD address = TranslateAddr(host);
    if (address == INADDR_NONE) {
        WSASetLastError(WSAHOST_NOT_FOUND);
        return FALSE;
    }
    return ConnectTo(address, port, blocking);
}

BOOL CConnection::ConnectTo(DWORD address, WORD port, BOOL blocking)
{
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    // Only the port is converted; address must already be in network byte order, as TranslateAddr
    // returns it.
    peer.sin_port = htons(port);
    peer.sin_addr.s_addr = address;
    return ConnectTo(&peer, blocking);
}

BOOL CConnection::ConnectTo(const sockaddr_in* peer, BOOL blocking)
{
    if (!peer) {
        WSASetLastError(WSAEFAULT);
        return FALSE;
    }
    // Only the handle is checked, so connecting again after Close is allowed.
    if (m_hSocket != INVALID_SOCKET) {
        WSASetLastError(WSAEISCONN);
        return FALSE;
    }
    SOCKET s = CreateSocket(blocking);
    if (s == INVALID_SOCKET) return FALSE;
    m_addrPeer = *peer;
    if (connect(s, reinterpret_cast<const sockaddr*>(peer), sizeof *peer) == SOCKET_ERROR) {
        const int error = WSAGetLastError();
        // On a non-blocking socket WSAEWOULDBLOCK means the connect is under way; any other error
        // ends the attempt with no socket kept.
        if (blocking || error != WSAEWOULDBLOCK) {
            closesocket(s);
            WSASetLastError(error);
            return FALSE;
        }
        // A non-blocking connect goes on; its outcome is the caller's to learn (select).
        m_hSocket = s;
        m_lLinkState = LINK_CONNECTING;
        return TRUE;
    }
    m_hSocket = s;
    m_lLinkState = LINK_CONNECTED;
    return TRUE;
}

BOOL CConnection::AcceptFrom(SOCKET listener)
{
    sockaddr_in peer{};
    int length = sizeof peer;
    SOCKET s = accept(listener, reinterpret_cast<sockaddr*>(&peer), &length);
    if (s == INVALID_SOCKET) return FALSE;
    // A refused AttachTo leaves the new socket with this method, which must close it.
    if (AttachTo(s, &peer)) return TRUE;
    const int error = WSAGetLastError();
    closesocket(s);
    WSASetLastError(error);
    return FALSE;
}

void CConnection::AdoptSocket(SOCKET s, const sockaddr_in* peer)
{
    m_hSocket = s;
    if (peer) {
        m_addrPeer = *peer;
    } else {
        // Without a given peer the address is asked from the socket; if that fails, the old
        // address stays.
        int length = sizeof m_addrPeer;
        getpeername(s, reinterpret_cast<sockaddr*>(&m_addrPeer), &length);
    }
}

BOOL CConnection::AttachTo(SOCKET socket, const sockaddr_in* peer)
{
    // INVALID_SOCKET means the socket already held. Holding 5, a call with 5 or INVALID_SOCKET
    // succeeds and one with 7 fails; holding none, INVALID_SOCKET fails.
    const SOCKET s = socket == INVALID_SOCKET ? m_hSocket : socket;
    if (s == INVALID_SOCKET || (m_hSocket != INVALID_SOCKET && m_hSocket != s)) {
        WSASetLastError(WSAENOTSOCK);
        return FALSE;
    }
    AdoptSocket(s, peer);
    m_lLinkState = LINK_CONNECTED;
    return TRUE;
}

void CConnection::Close()
{
    if (m_hSocket != INVALID_SOCKET) {
        closesocket(m_hSocket);
        m_hSocket = INVALID_SOCKET;
    }
    m_lLinkState = LINK_CLOSED;
}
