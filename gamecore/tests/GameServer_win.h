// A loopback game server for the engine tests: accepts one connection at a time, sends raw
// bytes (frames made with PacketBytes.h) and reads whole frames back.
#pragma once

#include <string>

#include "PacketBytes.h"
#include "testsupport/Loopback.h"
#include "testsupport/Wait.h"

namespace gametest {

class GameServer {
public:
    GameServer() = default;
    ~GameServer() { Close(); }
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    WORD Port() const { return m_listener.Port(); }

    // Waits up to 5 s for the client's connection.
    bool Accept()
    {
        fd_set ready;
        FD_ZERO(&ready);
        FD_SET(m_listener.Socket(), &ready);
        timeval wait{5, 0};
        if (select(0, &ready, nullptr, nullptr, &wait) != 1) return false;
        m_client = m_listener.Accept();
        DWORD timeout = 5000;
        setsockopt(m_client, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
        return m_client != INVALID_SOCKET;
    }

    // One send call: several frames joined travel in one segment.
    void Send(const Bytes& bytes) { SendAll(m_client, std::string(bytes.begin(), bytes.end())); }

    // Reads exactly n bytes (fewer when the link ends or 5 s pass).
    Bytes Receive(size_t n)
    {
        const std::string got = ReceiveExactly(m_client, n);
        return Bytes(got.begin(), got.end());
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
    CLoopbackListener m_listener;
    SOCKET m_client = INVALID_SOCKET;
};

}  // namespace gametest
