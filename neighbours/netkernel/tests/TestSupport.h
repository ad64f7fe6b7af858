// Helpers of the kernel's tests: a length-prefixed test framing (a 16-bit little-endian
// length, then the bytes), a sink that records what the kernel reports and a fixture that runs
// the transfer manager. Loopback sockets and waits come from the shared test support.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "common/Buffer.h"
#include "netkernel/TCPClient.h"
#include "netkernel/TransferManager.h"
#include "testsupport/Loopback.h"
#include "testsupport/NullPacket.h"
#include "testsupport/Wait.h"

namespace nktest {

inline std::string Frame(const std::string& body)
{
    const WORD length = static_cast<WORD>(body.size());
    std::string framed(reinterpret_cast<const char*>(&length), 2);
    return framed + body;
}

// A packet of the test framing.
class CFramePacket : public CNullPacket {
public:
    explicit CFramePacket(std::string body = std::string(), bool encodes = true)
        : m_body(std::move(body)), m_encodes(encodes)
    {
    }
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
