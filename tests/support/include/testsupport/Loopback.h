// CLoopbackListener: a listening socket on 127.0.0.1; blocking helpers for the test's own end
// of a link (connect, send all, receive a count or an HTTP head). Windows.
#pragma once

#include <winsock2.h>
#include <ws2tcpip.h>

#include <atomic>
#include <string>

class CLoopbackListener {
public:
    // Listens on a port the system chooses; Winsock is started for the listener's life.
    CLoopbackListener();
    ~CLoopbackListener();
    CLoopbackListener(const CLoopbackListener&) = delete;
    CLoopbackListener& operator=(const CLoopbackListener&) = delete;

    WORD Port() const { return m_port; }
    SOCKET Socket() const { return m_socket.load(); }
    // Waits for the next connection; the socket has Nagle's delay off. INVALID_SOCKET once the
    // listener is closed.
    SOCKET Accept();
    // Stops listening; a waiting Accept returns.
    void Close();

private:
    // Closed from another thread while Accept waits on it.
    std::atomic<SOCKET> m_socket{INVALID_SOCKET};
    WORD m_port = 0;
};

// 127.0.0.1:port.
sockaddr_in LoopbackAddress(WORD port);

// A blocking socket connected to 127.0.0.1:port with Nagle's delay off; INVALID_SOCKET when
// the connection is refused.
SOCKET ConnectLoopback(WORD port);

void SetNoDelay(SOCKET s);

// Sends every byte (stops early only when the link fails).
void SendAll(SOCKET s, const std::string& bytes);

// Receives until count bytes arrived, the peer closed or ms passed without a byte (the
// socket's receive time-out is set to ms); the bytes received. For the test's own end.
std::string ReceiveBytes(SOCKET s, size_t count, DWORD ms = 5000);

// Receives until count bytes arrived or the peer closed, however long that takes; the bytes
// received. For a server's handler, whose server shuts the connection down when it ends.
std::string ReceiveExactly(SOCKET s, size_t count);

// Receives up to and including the blank line that ends an HTTP head (at most 64 KiB).
std::string ReceiveHead(SOCKET s);
