// Helpers of the kernel's tests: loopback sockets, a length-prefixed test framing (a 16-bit
// little-endian length, then the bytes) and a sink that records what the kernel reports.
#pragma once

#include <winsock2.h>
#include <ws2tcpip.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "common/Buffer.h"
#include "common/Packet.h"
#include "netkernel/TCPClient.h"
#include "netkernel/TransferManager.h"

namespace nktest {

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

inline std::string Frame(const std::string& body)
{
    const WORD length = static_cast<WORD>(body.size());
    std::string framed(reinterpret_cast<const char*>(&length), 2);
    return framed + body;
}

// A packet of the test framing.
class CFramePacket : public CPacket {
public:
    explicit CFramePacket(std::string body = std::string(), bool encodes = true) : m_body(std::move(body)), m_encodes(encodes) {}
    BYTE* GetBuffer() const override { return reinterpret_cast<BYTE*>(const_cast<char*>(m_body.data())); }
    DWORD GetSize() const override { return static_cast<DWORD>(m_body.size()); }
    BOOL LoadPacket(BYTE* data, DWORD length) override
    {
        m_body.assign(reinterpret_cast<const char*>(data), length);
        return TRUE;
    }
    BOOL EncodeBody(CBuffer* out) override
    {
        if (!m_encodes) return FALSE;
        const std::string framed = Frame(m_body);
        out->Add(framed.data(), static_cast<DWORD>(framed.size()));
        return TRUE;
    }
    BOOL ReadValue(void*, UINT) override { return FALSE; }
    BOOL WriteValue(void*, UINT) override { return FALSE; }
    BOOL ReadString(CString&) override { return FALSE; }
    BOOL WriteString(const char*) override { return FALSE; }

    std::string m_body;
    bool m_encodes;
};

// Reads one test frame from the front of input; null while it is incomplete.
inline CPacket* ReadFrame(CBuffer* input)
{
    if (input->m_dwLength < 2) return nullptr;
    WORD length = 0;
    memcpy(&length, input->m_pData, 2);
    if (input->m_dwLength < 2u + length) return nullptr;
    auto* packet = new CFramePacket(std::string(reinterpret_cast<const char*>(input->m_pData) + 2, length));
    input->Remove(2u + length);
    return packet;
}

// Records per connection id (set by the tests with SetSocketID) what the kernel reports.
class CRecordingSink : public ITCPSocketSink {
public:
    struct Record {
        int connected = 0;
        int dropped = 0;
        int unbound = 0;
        int dropCode = -1;
        std::vector<std::string> packets;
    };

    BOOL OnConnected(CTCPClient* connection) override
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        ++m_records[connection->GetSocketID()].connected;
        return TRUE;
    }
    BOOL OnDropped(CTCPClient* connection, int code) override
    {
        if (m_onDropped) m_onDropped(connection, code);
        std::lock_guard<std::mutex> hold(m_mutex);
        Record& r = m_records[connection->GetSocketID()];
        ++r.dropped;
        r.dropCode = code;
        return TRUE;
    }
    BOOL OnPacket(CTCPClient* connection, CPacket* packet) override
    {
        std::string body = static_cast<CFramePacket*>(packet)->m_body;
        if (m_onPacket) m_onPacket(connection, body);
        std::lock_guard<std::mutex> hold(m_mutex);
        m_records[connection->GetSocketID()].packets.push_back(body);
        return TRUE;
    }
    CPacket* ReadBuffer(CBuffer* input, CTCPClient*) override { return ReadFrame(input); }
    BOOL Bind(CTCPClient*, DWORD) override { return TRUE; }
    BOOL Unbind(CTCPClient* connection) override
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        ++m_records[connection->GetSocketID()].unbound;
        return TRUE;
    }

    Record Get(DWORD id)
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_records[id];
    }

    // Run on the completion thread before the packet or the drop is recorded.
    std::function<void(CTCPClient*, const std::string&)> m_onPacket;
    std::function<void(CTCPClient*, int)> m_onDropped;

private:
    std::mutex m_mutex;
    std::map<DWORD, Record> m_records;
};

// A listening socket on 127.0.0.1 with a port the system chose.
class CLoopbackListener {
public:
    CLoopbackListener()
    {
        m_socket = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(m_socket, SOMAXCONN);
        int length = sizeof address;
        getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
    }
    ~CLoopbackListener() { closesocket(m_socket); }
    CLoopbackListener(const CLoopbackListener&) = delete;
    CLoopbackListener& operator=(const CLoopbackListener&) = delete;

    SOCKET Accept()
    {
        SOCKET s = accept(m_socket, nullptr, nullptr);
        NoDelay(s);
        return s;
    }
    static void NoDelay(SOCKET s)
    {
        BOOL on = TRUE;
        setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
    }

    SOCKET m_socket;
    WORD m_port = 0;
};

inline sockaddr_in Loopback(WORD port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A plain blocking client socket connected to 127.0.0.1:port.
inline SOCKET ConnectPlain(WORD port)
{
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = Loopback(port);
    if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == SOCKET_ERROR) {
        closesocket(s);
        return INVALID_SOCKET;
    }
    CLoopbackListener::NoDelay(s);
    return s;
}

inline void SendAll(SOCKET s, const std::string& bytes)
{
    size_t at = 0;
    while (at < bytes.size()) {
        const int n = send(s, bytes.data() + at, static_cast<int>(bytes.size() - at), 0);
        if (n <= 0) return;
        at += static_cast<size_t>(n);
    }
}

// Reads until count bytes arrived, the peer closed or ms passed (a receive time-out).
inline std::string ReceiveBytes(SOCKET s, size_t count, DWORD ms = 5000)
{
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&ms), sizeof ms);
    std::string got;
    char block[4096];
    while (got.size() < count) {
        const int n = recv(s, block, sizeof block, 0);
        if (n <= 0) break;
        got.append(block, static_cast<size_t>(n));
    }
    return got;
}

// Starts the transfer manager for a test and checks at its end that every connection was
// freed and nothing stays attached.
class KernelTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(CTransferManager::StartService()); }
    void TearDown() override
    {
        EXPECT_TRUE(CTransferManager::StopService());
        EXPECT_EQ(CTransferManager::GetAttachedCount(), 0);
        EXPECT_TRUE(WaitUntil([] { return CTCPClient::GetLiveCount() == 0; }));
    }
};

}  // namespace nktest
