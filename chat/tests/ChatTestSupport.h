// Helpers of the chat library's Wine tests: a plain UDP socket on loopback that plays the
// peer, datagrams made with the library's codec, and a sink that records what arrives.
#pragma once

#include <winsock2.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "chat/CASPacket.h"
#include "chat/CASReader.h"
#include "chat/CASSocketEngine.h"
#include "common/Buffer.h"

namespace chattest {

using Bytes = std::vector<BYTE>;

inline sockaddr_in Loopback(WORD port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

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

// The packet bytes of a chat packet (header and body).
inline Bytes PacketBytes(DWORD command, const std::string& body)
{
    tagPacketHeader header{};
    header.dwCommand = command;
    CCASPacket* packet = CreateCASPacket(&header);
    if (!body.empty()) packet->WriteValue(const_cast<char*>(body.data()), static_cast<UINT>(body.size()));
    CBuffer out;
    packet->EncodeBody(&out);
    packet->Release();
    return Bytes(out.m_pData, out.m_pData + out.m_dwLength);
}

// The datagram a chat peer sends for the packet.
inline Bytes Datagram(DWORD command, const std::string& body)
{
    const Bytes packet = PacketBytes(command, body);
    CBuffer out;
    CCASReader::Instance().WritePacket(packet.data(), static_cast<DWORD>(packet.size()), &out);
    return Bytes(out.m_pData, out.m_pData + out.m_dwLength);
}

// What a datagram carried, as a receiver reads it.
struct Received {
    sockaddr_in from{};
    DWORD command = 0;
    std::string body;
};

inline bool Decode(const BYTE* data, DWORD n, Received& out)
{
    CPacket* packet = CCASReader::Instance().ReadPacket(data, n);
    if (!packet) return false;
    const tagPacketHeader* header = dynamic_cast<tagPacketHeader*>(packet);
    out.command = header->dwCommand;
    const WORD length = header->wLength;
    if (length) out.body.assign(reinterpret_cast<const char*>(packet->GetBuffer()), length);
    packet->Release();
    return true;
}

// A blocking UDP socket on 127.0.0.1 with a port the system chose: the far end of the tests.
class CPlainPeer {
public:
    CPlainPeer()
    {
        m_socket = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
        sockaddr_in address = Loopback(0);
        bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        int length = sizeof address;
        getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
    }
    ~CPlainPeer() { closesocket(m_socket); }
    CPlainPeer(const CPlainPeer&) = delete;
    CPlainPeer& operator=(const CPlainPeer&) = delete;

    sockaddr_in Address() const { return Loopback(m_port); }

    void SendTo(WORD port, const Bytes& bytes)
    {
        sockaddr_in to = Loopback(port);
        sendto(m_socket, reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()), 0,
               reinterpret_cast<sockaddr*>(&to), sizeof to);
    }

    // The next datagram's bytes, or false after ms without one.
    bool Receive(Bytes& bytes, DWORD ms = 2000)
    {
        setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&ms), sizeof ms);
        char block[4096];
        const int n = recv(m_socket, block, sizeof block, 0);
        if (n < 0) return false;
        bytes.assign(block, block + n);
        return true;
    }

    // The next datagram, decoded; false when none came or it does not read.
    bool ReceivePacket(Received& packet, DWORD ms = 2000)
    {
        Bytes bytes;
        return Receive(bytes, ms) && Decode(bytes.data(), static_cast<DWORD>(bytes.size()), packet);
    }

    // Datagrams that arrive within ms.
    int Drain(DWORD ms = 200)
    {
        int count = 0;
        Bytes bytes;
        while (Receive(bytes, ms)) ++count;
        return count;
    }

    SOCKET m_socket;
    WORD m_port = 0;
};

// Records every packet the engine hands over; onReceive runs first, on the completion thread.
class CRecordingSink : public ICASSocketSink {
public:
    void OnReceive(const sockaddr_in* from, CPacket* packet) override
    {
        if (onReceive) onReceive();
        Received r;
        r.from = *from;
        const tagPacketHeader* header = dynamic_cast<tagPacketHeader*>(packet);
        r.command = header->dwCommand;
        const WORD length = header->wLength;
        if (length) r.body.assign(reinterpret_cast<const char*>(packet->GetBuffer()), length);
        std::lock_guard<std::mutex> hold(m_mutex);
        m_received.push_back(r);
    }

    std::vector<Received> Get()
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_received;
    }
    size_t Count()
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_received.size();
    }

    std::function<void()> onReceive;

private:
    std::mutex m_mutex;
    std::vector<Received> m_received;
};

}  // namespace chattest
