// CConnection: a TCP socket with its peer address, and the address and socket helpers.
#pragma once

#include <winsock2.h>

#include "netkernel/Api.h"

// Link states of a connection.
enum : LONG {
    LINK_IDLE = 0,        // no link (a socket may be held, not yet started)
    LINK_CONNECTING = 1,  // a connect is under way
    LINK_CONNECTED = 2,   // the link is up
    LINK_CLOSED = 3,      // the link ended; the object stays closed
};

// On its own a plain blocking connection; CTCPClient replaces the operations with overlapped
// ones on the completion port. Virtual slots: destructor, Connect, three ConnectTo, AcceptFrom,
// AttachTo, Close.
class QUENTERBROOKE_API CConnection {
public:
    CConnection();
    // Takes an open socket (accepted elsewhere) and its peer address; nothing starts yet.
    CConnection(SOCKET socket, const sockaddr_in* peer);
    // Closes a socket still held.
    virtual ~CConnection();
    CConnection(const CConnection&) = delete;
    CConnection& operator=(const CConnection&) = delete;

    // Connects to the peer address already held.
    virtual BOOL Connect();
    // Connects to host (dotted address or name) and port.
    virtual BOOL ConnectTo(const char* host, WORD port, BOOL blocking);
    // Connects to an IPv4 address in network byte order (as TranslateAddr gives it).
    virtual BOOL ConnectTo(DWORD address, WORD port, BOOL blocking);
    // Connects to peer. blocking nonzero waits for the outcome; zero returns once the connect
    // has started. FALSE when it failed at once (WSAGetLastError tells why) or a socket is held.
    virtual BOOL ConnectTo(const sockaddr_in* peer, BOOL blocking);
    // Waits for one connection on the listening socket and takes it.
    virtual BOOL AcceptFrom(SOCKET listener);
    // Takes a connected socket (INVALID_SOCKET: the one given to the constructor) and its
    // peer (null: asked from the socket). On failure a socket given here stays the caller's.
    virtual BOOL AttachTo(SOCKET socket, const sockaddr_in* peer);
    // Closes the socket.
    virtual void Close();

    // The IPv4 address of host (dotted text or a name) in network byte order, INADDR_NONE
    // when there is none.
    static DWORD TranslateAddr(const char* host);
    // A new TCP socket made for overlapped operations, in blocking mode or not;
    // INVALID_SOCKET on failure.
    static SOCKET CreateSocket(BOOL blocking);
    // Starts Windows Sockets 2.2 once for the process; FALSE when that failed.
    static BOOL StartWinsock();

    // TRUE while the link is up.
    BOOL IsConnected() const { return m_lLinkState == LINK_CONNECTED; }
    LONG GetLinkState() const { return m_lLinkState; }
    SOCKET GetSocket() const { return m_hSocket; }
    // The peer's IPv4 address and port (network byte order), zero before any.
    const sockaddr_in* GetPeerAddr() const { return &m_addrPeer; }

protected:
    // Takes s as the link's socket and peer as its address, or asks the socket when null.
    void AdoptSocket(SOCKET s, const sockaddr_in* peer);

    SOCKET m_hSocket;
    sockaddr_in m_addrPeer;
    volatile LONG m_lLinkState;
};
