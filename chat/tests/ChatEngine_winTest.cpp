/*
 * Runs the chat engine over real loopback sockets: peers are registered under an id and an
 * address, packets sent by id are enciphered and leave through the one UDP socket, and arriving
 * datagrams reach a sink. Each registered peer also has a repeating keep-alive event armed under
 * its id. Engine, socket and event service are process-wide, so the fixture starts the socket
 * before each test and afterwards removes every peer, restores the clock and stops the socket.
 * Tests that depend on time use a manual clock and wait for the event service to go idle before
 * they count datagrams.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

#include "ChatTestSupport.h"
#include "chat/ChatEngine.h"
#include "chat/UDPSocketEngine.h"
#include "netkernel/EventService.h"
#include "netkernel/TransferManager.h"

namespace {

using namespace chattest;

// Atomic, so that releases made on other threads are counted correctly too.
std::atomic<int> g_released{0};

// A chat packet that counts its releases.
class CCountedPacket : public CCASPacket {
public:
    explicit CCountedPacket(DWORD command) : CCASPacket(Header(command)) {}
    void Release() override
    {
        ++g_released;
        CCASPacket::Release();
    }

private:
    static tagPacketHeader Header(DWORD command)
    {
        // The base constructor is called directly rather than through CreateCASPacket, so the
        // magic is filled in here.
        tagPacketHeader header{};
        header.wMagic = PACKET_HEADER_MAGIC;
        header.dwCommand = command;
        return header;
    }
};

sockaddr_in Address(const char* dotted, WORD port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = inet_addr(dotted);
    return address;
}

// The library's socket runs on loopback; every peer a test makes is removed at its end, and
// the event service gets its own clock back once nothing is armed.
class ChatEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Port 0 lets the system choose a free one; the real number is read back on the next line.
        ASSERT_TRUE(CUDPSocketEngine::Instance().Start(0, "127.0.0.1"));
        port = CUDPSocketEngine::Instance().GetLocalPort();
        g_released = 0;
    }
    void TearDown() override
    {
        // Some ids were refused or already removed by the test, so the result is not checked. The
        // sender count below shows whether a peer was left over.
        for (DWORD id : ids) engine.RemoveSender(nullptr, id);
        EXPECT_EQ(engine.GetSenderCount(), 0);
        for (DWORD id : ids) EXPECT_FALSE(CEventService::IsEventArmed(EVENT_KEEP_ALIVE, id));
        CEventService::SetClock(nullptr);
        CUDPSocketEngine::Instance().Stop();
        CUDPSocketEngine::Instance().SetSink(nullptr);
        EXPECT_EQ(CTransferManager::GetAttachedCount(), 0);
    }
    ICASSender* Create(const sockaddr_in& address, DWORD id)
    {
        // Recorded before the attempt, so teardown also checks that a refused id has no event
        // armed.
        ids.insert(id);
        return engine.CreateSender(&address, id);
    }
    static BOOL SendBytes(DWORD id, const Bytes& bytes)
    {
        return CDunmarrowelEngine::Instance().SendData(id, bytes.data(), static_cast<DWORD>(bytes.size()));
    }

    CDunmarrowelEngine& engine = CDunmarrowelEngine::Instance();
    WORD port = 0;
    std::set<DWORD> ids;
};

TEST_F(ChatEngineTest, SendsGoToThePeerOfTheirIdAndReportWhatHappened)
{
    CPlainPeer peer;
    ICASSender* sender = Create(peer.Address(), 7);
    ASSERT_NE(sender, nullptr);

    // Raw packet bytes go in, and the engine enciphers them; the peer deciphers what it gets with
    // the same codec.
    EXPECT_TRUE(SendBytes(7, PacketBytes(0x55, "hi")));
    Received got;
    ASSERT_TRUE(peer.ReceivePacket(got));
    EXPECT_EQ(got.command, 0x55u);
    EXPECT_EQ(got.body, "hi");

    EXPECT_FALSE(SendBytes(8, PacketBytes(0x56, "nobody")));
    // 1010 body bytes would need a 1030-byte datagram, which the codec refuses.
    EXPECT_FALSE(SendBytes(7, PacketBytes(0x57, std::string(1010, 'L'))));  // longer than a datagram
    EXPECT_FALSE(SendBytes(7, Bytes(5, 'K')));                            // shorter than a header
    // Waits until 100 ms pass in silence, so it shows that none of the three refused sends reached
    // the network.
    EXPECT_EQ(peer.Drain(100), 0);

    struct Case {
        const char* label;
        DWORD id;
        BOOL keep;
        BOOL sent;
    };
    const Case cases[] = {
        {"known id, given up", 7, FALSE, TRUE},
        {"known id, kept", 7, TRUE, TRUE},
        {"unknown id, given up", 8, FALSE, FALSE},
        {"unknown id, kept", 8, TRUE, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        g_released = 0;
        auto* packet = new CCountedPacket(0x60);
        EXPECT_EQ(engine.SendPacket(c.id, packet, c.keep), c.sent);
        // With keep false the engine takes the packet over and releases it exactly once, even when
        // the id is unknown and nothing is sent. With keep true the caller still owns it, whatever
        // the outcome.
        EXPECT_EQ(g_released.load(), c.keep ? 0 : 1);
        if (c.keep) packet->Release();
        EXPECT_EQ(peer.Drain(100), c.sent ? 1 : 0);
    }

    // The same through the sender and through the socket engine's interface.
    g_released = 0;
    EXPECT_TRUE(sender->SendPacket(new CCountedPacket(0x61), FALSE));
    ICASSocketEngine& socketEngine = CUDPSocketEngine::Instance();
    EXPECT_TRUE(socketEngine.SendPacket(7, new CCountedPacket(0x62), FALSE));
    EXPECT_FALSE(socketEngine.SendPacket(9, new CCountedPacket(0x63), FALSE));
    // Three packets were given up, one of them to the unknown id 9, and all three are released.
    EXPECT_EQ(g_released.load(), 3);
    Received a, b;
    ASSERT_TRUE(peer.ReceivePacket(a));
    ASSERT_TRUE(peer.ReceivePacket(b));
    // UDP does not promise order, so the sum is compared instead of each command.
    EXPECT_EQ(a.command + b.command, 0x61u + 0x62u);

    // With the socket closed a send fails at once.
    CUDPSocketEngine::Instance().Stop();
    EXPECT_FALSE(SendBytes(7, PacketBytes(0x64, "closed")));
}

TEST_F(ChatEngineTest, ARemovedPeerIsGoneWithItsKeepAlive)
{
    ASSERT_NE(Create(Address("10.0.0.5", 4000), 7), nullptr);
    // Creating a peer arms its event at once. The clock is the real one here, and the first
    // keep-alive is not due for 30 seconds.
    EXPECT_TRUE(CEventService::IsEventArmed(EVENT_KEEP_ALIVE, 7));
    EXPECT_EQ(engine.GetSenderCount(), 1);
    EXPECT_TRUE(engine.RemoveSender(nullptr, 7));
    EXPECT_FALSE(CEventService::IsEventArmed(EVENT_KEEP_ALIVE, 7));
    // A second removal finds nothing and says so.
    EXPECT_FALSE(engine.RemoveSender(nullptr, 7));
    EXPECT_FALSE(SendBytes(7, PacketBytes(1, "")));
    EXPECT_EQ(engine.GetSenderCount(), 0);
}

TEST_F(ChatEngineTest, ASecondPeerForAnAddressOrAnIdIsRefused)
{
    CPlainPeer first;
    CPlainPeer second;
    ASSERT_NE(Create(first.Address(), 7), nullptr);
    // Id and address must each be unique. This call fails on the address, the next on the id, and
    // neither may disturb the peer already there.
    EXPECT_EQ(Create(first.Address(), 8), nullptr);   // same address, another id
    EXPECT_EQ(Create(second.Address(), 7), nullptr);  // same id, another address
    EXPECT_FALSE(CEventService::IsEventArmed(EVENT_KEEP_ALIVE, 8));
    EXPECT_TRUE(CEventService::IsEventArmed(EVENT_KEEP_ALIVE, 7));  // the refused one left it armed
    EXPECT_EQ(engine.GetSenderCount(), 1);

    EXPECT_TRUE(SendBytes(7, PacketBytes(3, "to the first")));
    Received got;
    ASSERT_TRUE(first.ReceivePacket(got));
    EXPECT_EQ(got.body, "to the first");
    EXPECT_EQ(second.Drain(100), 0);

    sockaddr_in otherPort = first.Address();
    // The port is part of the address: the same host with another port counts as a new peer.
    otherPort.sin_port = htons(static_cast<WORD>(first.m_port + 1));
    EXPECT_NE(Create(otherPort, 9), nullptr);
    EXPECT_EQ(engine.GetSenderCount(), 2);
    EXPECT_EQ(engine.CreateSender(nullptr, 10), nullptr);
}

TEST_F(ChatEngineTest, CreatePacketStampsTheCallersHeader)
{
    tagPacketHeader header{};
    header.wLength = 100;
    header.dwCommand = 3;
    CPacket* packet = nullptr;
    ASSERT_TRUE(engine.CreatePacket(&packet, &header));
    ASSERT_NE(packet, nullptr);
    // The header is also an output: the caller's magic is filled in and its claimed length of 100
    // is reset, since the new packet has no body.
    EXPECT_EQ(header.wMagic, PACKET_HEADER_MAGIC);
    EXPECT_EQ(header.wLength, 0);
    const tagPacketHeader* made = dynamic_cast<tagPacketHeader*>(packet);
    ASSERT_NE(made, nullptr);
    // The fields are copied to locals because gtest takes its arguments by reference and dwCommand
    // sits at offset 6, not a multiple of four.
    const WORD magic = made->wMagic;
    const WORD length = made->wLength;
    const DWORD command = made->dwCommand;
    EXPECT_EQ(magic, PACKET_HEADER_MAGIC);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(command, 3u);
    packet->Release();

    // A non-null marker that is never used as a packet. It shows that a failed call writes null
    // and does not leave the old pointer for a caller to release.
    packet = reinterpret_cast<CPacket*>(1);
    EXPECT_FALSE(engine.CreatePacket(&packet, nullptr));
    EXPECT_EQ(packet, nullptr);
    EXPECT_FALSE(engine.CreatePacket(nullptr, &header));
}

TEST_F(ChatEngineTest, KeepAlivesComeEveryThirtySecondsUntilRemoval)
{
    CManualEventClock clock;
    // Set before the peer is created, so that its event is timed by the manual clock from the
    // start.
    CEventService::SetClock(&clock);
    CPlainPeer peer;
    ASSERT_NE(Create(peer.Address(), 21), nullptr);

    auto advance = [&clock](ULONGLONG ms) {
        clock.Advance(ms);
        // Handlers run apart from this thread, so the step waits for them before anything is
        // counted. A failed ASSERT here leaves just the lambda, not the test.
        ASSERT_TRUE(CEventService::WaitForIdle(5000));
    };
    advance(29999);
    EXPECT_EQ(peer.Drain(100), 0);
    // 29999 + 1 = 30000 ms, the exact moment the first one is due.
    advance(1);
    Bytes bytes;
    ASSERT_TRUE(peer.Receive(bytes));
    EXPECT_EQ(bytes.size(), 14u);  // a header-only datagram
    Received got;
    ASSERT_TRUE(Decode(bytes.data(), static_cast<DWORD>(bytes.size()), got));
    EXPECT_EQ(got.command, 0u);
    EXPECT_TRUE(got.body.empty());
    advance(30000);
    advance(5000);  // 65 s in all
    // The second came at 60 s and the next is due at 90 s, so 65 s brings one more.
    EXPECT_EQ(peer.Drain(), 1);

    EXPECT_TRUE(engine.RemoveSender(nullptr, 21));
    // Two full periods pass after removal, enough for a surviving event to fire.
    advance(60000);
    EXPECT_EQ(peer.Drain(), 0);
}

TEST_F(ChatEngineTest, EndToEndOnLoopback)
{
    CPlainPeer peer;
    ICASSender* sender = Create(peer.Address(), 5);
    ASSERT_NE(sender, nullptr);
    CRecordingSink sink;
    // The game answers from inside its sink, as it may.
    sink.onReceive = [sender] {
        tagPacketHeader header{};
        header.dwCommand = 0x78;
        CPacket* reply = nullptr;
        if (CDunmarrowelEngine::Instance().CreatePacket(&reply, &header)) {
            reply->WriteString("pong");
            sender->SendPacket(reply, FALSE);
        }
    };
    CUDPSocketEngine::Instance().SetSink(&sink);

    peer.SendTo(port, Datagram(0x77, "ping"));
    Received reply;
    ASSERT_TRUE(peer.ReceivePacket(reply));
    EXPECT_EQ(reply.command, 0x78u);
    // WriteString put the two-byte length 4 before the text. The size 6 is given because the zero
    // byte would otherwise end the string early.
    EXPECT_EQ(reply.body, std::string("\x04\x00pong", 6));
    // The sink answers before it records, so the reply can reach the peer while the count is still
    // 0.
    ASSERT_TRUE(WaitUntil([&sink] { return sink.Count() == 1; }));
    const std::vector<Received> got = sink.Get();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].command, 0x77u);
    EXPECT_EQ(got[0].body, "ping");
    EXPECT_EQ(ntohs(got[0].from.sin_port), peer.m_port);
}

TEST_F(ChatEngineTest, PeersComeAndGoWhileKeepAlivesFire)
{
    CManualEventClock clock;
    CEventService::SetClock(&clock);
    CPlainPeer watched;  // the address of peer 1
    constexpr DWORD kPeers = 16;
    auto addressOf = [&watched](DWORD id) {
        sockaddr_in address = watched.Address();
        // Peer 1 alone has the watched socket's address; the others get ports 40002 to 40016, so
        // that the final count concerns peer 1.
        if (id != 1) address.sin_port = htons(static_cast<WORD>(40000 + id));
        return address;
    };
    for (DWORD id = 1; id <= kPeers; ++id) ASSERT_NE(Create(addressOf(id), id), nullptr);

    std::atomic<bool> done{false};
    // No ASSERT may stand between here and the join: its early return would destroy a running
    // std::thread, which ends the process.
    std::thread ticker([&] {
        while (!done) {
            // Each step is a full period, so keep-alives keep falling due while peers are removed
            // and created.
            clock.Advance(30000);
            Sleep(0);
        }
    });
    int refused = 0;
    for (int round = 0; round < 200; ++round) {
        for (DWORD id = 1; id <= kPeers; ++id) {
            // The removal must have freed both id and address by the time it returns, even with a
            // keep-alive under way, or the creation right after it is refused.
            if (!engine.RemoveSender(nullptr, id)) ++refused;
            const sockaddr_in address = addressOf(id);
            if (!engine.CreateSender(&address, id)) ++refused;
        }
    }
    done = true;
    ticker.join();
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(engine.GetSenderCount(), static_cast<int>(kPeers));
    ASSERT_TRUE(CEventService::WaitForIdle(5000));

    for (DWORD id = 1; id <= kPeers; ++id) EXPECT_TRUE(engine.RemoveSender(nullptr, id));
    // Clears keep-alives sent before the removal, so that the last count sees just what two
    // further periods bring.
    watched.Drain(100);
    clock.Advance(60000);
    ASSERT_TRUE(CEventService::WaitForIdle(5000));
    EXPECT_EQ(watched.Drain(100), 0);
}

}  // namespace
