// A loopback game server for the engine tests: accepts one connection at a time, sends raw
// bytes (frames made with PacketBytes.h) and reads whole frames back.
#pragma once

#include <winsock2.h>
#include <ws2tcpip.h>

#include <functional>
#include <string>

#include "PacketBytes.h"

namespace gametest {

// Polls until done() holds or ms pass.
inline bool WaitUntil(const std::function<bool()>& done, DWORD ms = 5000)
{
    const ULONGLONG start = GetTickCount64();
    while (!done()) {
        if (GetTickCount64() - start > ms) return false;
        Sleep(1);
    }
    return true;
}

class GameServer {
public:
    GameServer()
    {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
        m_listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(m_listener, 8);
        int length = sizeof address;
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
    }
    ~GameServer()
    {
        Close();
        closesocket(m_listener);
    }
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    WORD Port() const { return m_port; }

    // Waits up to 5 s for the client's connection.
    bool Accept()
    {
        fd_set ready;
        FD_ZERO(&ready);
        FD_SET(m_listener, &ready);
        timeval wait{5, 0};
        if (select(0, &ready, nullptr, nullptr, &wait) != 1) return false;
        m_client = accept(m_listener, nullptr, nullptr);
        DWORD timeout = 5000;
        setsockopt(m_client, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
        return m_client != INVALID_SOCKET;
    }

    // One send call: several frames joined travel in one segment.
    void Send(const Bytes& bytes)
    {
        send(m_client, reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()), 0);
    }

    // Reads exactly n bytes (fewer when the link ends or 5 s pass).
    Bytes Receive(size_t n)
    {
        Bytes got;
        char block[2048];
        while (got.size() < n) {
            const int want = static_cast<int>(n - got.size() < sizeof block ? n - got.size() : sizeof block);
            const int r = recv(m_client, block, want, 0);
            if (r <= 0) break;
            got.insert(got.end(), block, block + r);
        }
        return got;
    }

    // Reads one frame: its length and body.
    Bytes ReceiveFrame()
    {
        Bytes frame = Receive(4);
        if (frame.size() != 4) return frame;
        const DWORD length = DWORD(frame[0]) | (DWORD(frame[1]) << 8) | (DWORD(frame[2]) << 16) | (DWORD(frame[3]) << 24);
        const Bytes body = Receive(length);
        frame.insert(frame.end(), body.begin(), body.end());
        return frame;
    }

    // TRUE when the client ended the link.
    bool ClosedByClient()
    {
        char byte;
        return recv(m_client, &byte, 1, 0) <= 0 && WSAGetLastError() != WSAETIMEDOUT;
    }

    void Close()
    {
        if (m_client != INVALID_SOCKET) closesocket(m_client);
        m_client = INVALID_SOCKET;
    }

private:
    SOCKET m_listener = INVALID_SOCKET;
    SOCKET m_client = INVALID_SOCKET;
    WORD m_port = 0;
};

}  // namespace gametest
