#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "netkernel/EventService.h"

using namespace nktest;

namespace {

using TCPClient = KernelTest;

// A kernel client connected to a plain peer socket on loopback.
struct Link {
    CTCPClient* client = nullptr;
    SOCKET peer = INVALID_SOCKET;
};

Link Open(CRecordingSink& sink, CLoopbackListener& listener, DWORD id)
{
    Link link;
    link.client = new CTCPClient(&sink);
    link.client->SetSocketID(id);
    sockaddr_in address = LoopbackAddress(listener.Port());
    EXPECT_TRUE(link.client->ConnectTo(&address, TRUE));
    link.peer = listener.Accept();
    EXPECT_TRUE(WaitUntil([&] { return sink.Get(id).connected == 1; }));
    return link;
}

TEST_F(TCPClient, PacketsComeOutWholeHoweverThePeerCutsTheBytes)
{
    struct Row {
        const char* label;
        std::vector<std::string> segments;
        std::vector<std::string> packets;
    };
    const std::string hello = Frame("hello");
    const std::vector<Row> rows = {
        {"one byte at a time", {}, {"hello"}},
        {"two packets in one segment", {Frame("ab") + Frame("cde")}, {"ab", "cde"}},
        {"a packet and the head of the next", {Frame("xy") + Frame("zzz").substr(0, 1), Frame("zzz").substr(1)}, {"xy", "zzz"}},
        {"an empty body", {Frame("")}, {""}},
    };
    CRecordingSink sink;
    CLoopbackListener listener;
    DWORD id = 100;
    for (Row row : rows) {
        SCOPED_TRACE(row.label);
        if (row.segments.empty())
            for (char c : hello) row.segments.push_back(std::string(1, c));
        Link link = Open(sink, listener, ++id);
        for (const std::string& segment : row.segments) {
            SendAll(link.peer, segment);
            Sleep(2);  // separate reads on the kernel's side
        }
        EXPECT_TRUE(WaitUntil([&] { return sink.Get(id).packets.size() >= row.packets.size(); }));
        EXPECT_EQ(sink.Get(id).packets, row.packets);
        closesocket(link.peer);
        EXPECT_TRUE(WaitUntil([&] { return sink.Get(id).dropped == 1; }));
        EXPECT_EQ(sink.Get(id).dropCode, 0);  // an orderly end
    }
}

TEST_F(TCPClient, EveryLinkIsDroppedOnceHoweverItEnds)
{
    struct Row {
        const char* label;
        bool peerSeesEnd;  // the kernel closed, so the peer reads the end of the stream
        std::function<void(Link&, CRecordingSink&)> end;
    };
    const std::vector<Row> rows = {
        {"peer closes", false, [](Link& l, CRecordingSink&) { closesocket(l.peer); l.peer = INVALID_SOCKET; }},
        {"local destroy", true, [](Link& l, CRecordingSink&) { l.client->Destroy(0); }},
        {"every way at once from inside the packet callback", true,
         [](Link& l, CRecordingSink& sink) {
             // The object is alive while its own callback runs, so every call here is safe.
             sink.m_onPacket = [](CTCPClient* c, const std::string&) {
                 c->Destroy(0);
                 c->Destroy(1);
                 c->Close();
                 c->Release();
             };
             SendAll(l.peer, Frame("bye") + Frame("never read"));
         }},
        {"release by the owner", true, [](Link& l, CRecordingSink&) { static_cast<ITransferable*>(l.client)->Release(); }},
    };
    DWORD id = 200;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        CRecordingSink sink;
        CLoopbackListener listener;
        Link link = Open(sink, listener, ++id);
        row.end(link, sink);
        EXPECT_TRUE(WaitUntil([&] { return sink.Get(id).unbound == 1; }));
        // Once the connection is freed it can report nothing more: a second drop would be in.
        EXPECT_TRUE(WaitUntil([] { return CTCPClient::GetLiveCount() == 0; }));
        const CRecordingSink::Record r = sink.Get(id);
        EXPECT_EQ(r.dropped, 1);
        EXPECT_EQ(r.unbound, 1);
        EXPECT_LE(r.packets.size(), 1u);  // dispatch stops once the end has begun
        if (row.peerSeesEnd) {
            EXPECT_EQ(ReceiveBytes(link.peer, 1, 2000), "");
        }
        if (link.peer != INVALID_SOCKET) closesocket(link.peer);
    }
}

TEST_F(TCPClient, TheLastStopOfTheTransferManagerDropsWhatIsLeft)
{
    CRecordingSink sink;
    CLoopbackListener listener;
    Link first = Open(sink, listener, 301);
    Link second = Open(sink, listener, 302);
    ASSERT_TRUE(CTransferManager::StartService());  // a nested start keeps the links
    EXPECT_TRUE(CTransferManager::StopService());
    EXPECT_EQ(CTransferManager::GetAttachedCount(), 2);
    EXPECT_TRUE(CTransferManager::StopService());
    EXPECT_EQ(sink.Get(301).dropped, 1);
    EXPECT_EQ(sink.Get(302).dropped, 1);
    EXPECT_EQ(CTCPClient::GetLiveCount(), 0);
    EXPECT_FALSE(CTransferManager::StopService());  // a stop without a start is refused
    closesocket(first.peer);
    closesocket(second.peer);
    ASSERT_TRUE(CTransferManager::StartService());  // for the fixture's stop
}

TEST_F(TCPClient, AnAcceptedSocketStartsWithAttachToAndSendsPackets)
{
    CRecordingSink sink;
    CLoopbackListener listener;
    SOCKET plain = ConnectLoopback(listener.Port());
    sockaddr_in peer{};
    int length = sizeof peer;
    SOCKET accepted = accept(listener.Socket(), reinterpret_cast<sockaddr*>(&peer), &length);
    auto* item = new CTCPClient(accepted, &peer, &sink);
    item->SetSocketID(401);
    ASSERT_TRUE(item->AttachTo(INVALID_SOCKET, nullptr));
    EXPECT_TRUE(item->IsConnected());
    EXPECT_EQ(item->GetPeerAddr()->sin_port, peer.sin_port);
    EXPECT_TRUE(WaitUntil([&] { return sink.Get(401).connected == 1; }));

    EXPECT_TRUE(item->SendPacket(new CFramePacket("first"), FALSE));
    CFramePacket kept("kept");
    EXPECT_TRUE(item->SendPacket(&kept, TRUE));
    CFramePacket broken("never", false);
    EXPECT_FALSE(item->SendPacket(&broken, TRUE));  // a failed encoding sends nothing
    const std::string expected = Frame("first") + Frame("kept");
    EXPECT_EQ(ReceiveBytes(plain, expected.size()), expected);

    SendAll(plain, Frame("back"));
    EXPECT_TRUE(WaitUntil([&] { return sink.Get(401).packets.size() == 1; }));
    item->Destroy(0);
    EXPECT_TRUE(WaitUntil([&] { return sink.Get(401).dropped == 1; }));
    closesocket(plain);
}

TEST_F(TCPClient, OutputWaitsForTheLinkAndAGracefulDestroyLetsItGoOut)
{
    CRecordingSink sink;
    CLoopbackListener listener;
    auto* client = new CTCPClient(&sink);
    client->SetSocketID(501);
    const std::string early = Frame("before the link");
    ASSERT_TRUE(client->ConnectTo("127.0.0.1", listener.Port(), TRUE));
    EXPECT_TRUE(client->SendPacket(early.data(), static_cast<DWORD>(early.size())));
    SOCKET peer = listener.Accept();
    EXPECT_EQ(ReceiveBytes(peer, early.size()), early);

    const std::string bulk(1024 * 1024, 'b');
    EXPECT_TRUE(client->SendPacket(bulk.data(), static_cast<DWORD>(bulk.size())));
    client->Destroy(1);
    EXPECT_EQ(ReceiveBytes(peer, bulk.size() + 1, 10000), bulk);  // everything, then the end
    EXPECT_TRUE(WaitUntil([&] { return sink.Get(501).dropped == 1; }));
    closesocket(peer);
}

// Large writes from a thread that is not a completion thread are started by one; small ones
// go out at once. Mixed, they still reach the peer in the order they were given.
TEST_F(TCPClient, SmallAndLargeWritesFromAnyThreadKeepTheirOrder)
{
    CRecordingSink sink;
    CLoopbackListener listener;
    Link link = Open(sink, listener, 551);
    std::string expected;
    for (int i = 0; i < 300; ++i) {
        const size_t size = i % 3 == 0 ? 40000 + i : i % 3 == 1 ? 7 : 20000;
        std::string block(size, static_cast<char>('a' + i % 26));
        block.replace(0, std::min<size_t>(size, 4), std::to_string(i).substr(0, 4));
        while (!link.client->SendPacket(block.data(), static_cast<DWORD>(block.size())))
            ASSERT_TRUE(link.client->WaitForOutputBelow(1024 * 1024, 10000));
        expected += block;
    }
    EXPECT_TRUE(ReceiveBytes(link.peer, expected.size(), 20000) == expected);
    link.client->Destroy(0);
    EXPECT_TRUE(WaitUntil([&] { return sink.Get(551).dropped == 1; }));
    closesocket(link.peer);
}

TEST_F(TCPClient, SendsAfterTheEndAndPastTheOutputLimitAreRefused)
{
    CRecordingSink sink;
    CLoopbackListener listener;
    Link link = Open(sink, listener, 601);
    link.client->SetOutputLimit(100);
    const std::string big(101, 'x');
    EXPECT_FALSE(link.client->SendPacket(big.data(), static_cast<DWORD>(big.size())));
    EXPECT_TRUE(link.client->SendPacket(big.data(), 100));
    EXPECT_EQ(ReceiveBytes(link.peer, 100).size(), 100u);
    // The object lives while its own callback runs: a send there, after Destroy, is refused.
    BOOL sentAfterDestroy = TRUE;
    sink.m_onPacket = [&](CTCPClient* c, const std::string&) {
        c->Destroy(0);
        sentAfterDestroy = c->SendPacket("x", 1);
    };
    SendAll(link.peer, Frame("end"));
    EXPECT_TRUE(WaitUntil([&] { return sink.Get(601).dropped == 1; }));
    EXPECT_FALSE(sentAfterDestroy);
    closesocket(link.peer);

    auto* idle = new CTCPClient(&sink);
    idle->SetSocketID(602);
    EXPECT_FALSE(idle->SendPacket("x", 1));  // no link yet
    idle->Release();
    EXPECT_EQ(sink.Get(602).dropped, 1);  // given up before any link: dropped at once, once
}

TEST_F(TCPClient, UnconsumedInputPastTheLimitDropsTheLink)
{
    CRecordingSink sink;
    CLoopbackListener listener;
    Link link = Open(sink, listener, 701);
    link.client->SetInputLimit(1000);
    const WORD announced = 60000;
    std::string bytes(reinterpret_cast<const char*>(&announced), 2);
    bytes += std::string(3000, 'q');
    SendAll(link.peer, bytes);
    EXPECT_TRUE(WaitUntil([&] { return sink.Get(701).dropped == 1; }));
    EXPECT_EQ(sink.Get(701).dropCode, WSAEMSGSIZE);
    closesocket(link.peer);
}

// Reads the test frames at an offset of its own and removes the bytes of all it read at once,
// when no whole frame is left.
class COffsetReadingSink : public CRecordingSink {
public:
    CPacket* ReadBuffer(CBuffer* input, CTCPClient*) override
    {
        if (m_offset + 2 <= input->m_dwLength) {
            WORD length = 0;
            memcpy(&length, input->m_pData + m_offset, 2);
            if (m_offset + 2u + length <= input->m_dwLength) {
                auto* packet = new CFramePacket(std::string(reinterpret_cast<char*>(input->m_pData) + m_offset + 2, length));
                m_offset += 2u + length;
                return packet;
            }
        }
        if (m_offset) {
            input->Remove(m_offset);
            ++m_removals;
            m_offset = 0;
        }
        return nullptr;
    }
    std::atomic<int> m_removals{0};

private:
    DWORD m_offset = 0;  // one connection, read by one thread at a time
};

TEST_F(TCPClient, AReaderAtAnOffsetGetsEveryPacketAndRemovesOnce)
{
    COffsetReadingSink sink;
    CLoopbackListener listener;
    Link link = Open(sink, listener, 651);
    std::string bytes;
    std::vector<std::string> expected;
    for (int i = 0; i < 2000; ++i) {
        expected.push_back("p" + std::to_string(i));
        bytes += Frame(expected.back());
    }
    // The last frame comes in two parts.
    SendAll(link.peer, bytes.substr(0, bytes.size() - 2));
    Sleep(20);
    SendAll(link.peer, bytes.substr(bytes.size() - 2));
    EXPECT_TRUE(WaitUntil([&] { return sink.Get(651).packets.size() == expected.size(); }));
    EXPECT_EQ(sink.Get(651).packets, expected);
    EXPECT_GE(sink.m_removals.load(), 2);
    EXPECT_LE(sink.m_removals.load(), 40) << "the bytes leave in a few steps, not one per packet";
    closesocket(link.peer);
    EXPECT_TRUE(WaitUntil([&] { return sink.Get(651).dropped == 1; }));
}

// A reader that gives packets without ever taking a byte is asked no more often than the input
// holds bytes: the link does not spin on it.
class CNeverConsumingSink : public CRecordingSink {
public:
    CPacket* ReadBuffer(CBuffer*, CTCPClient*) override
    {
        ++m_calls;
        return new CFramePacket("again");
    }
    std::atomic<int> m_calls{0};
};

TEST_F(TCPClient, AReaderThatNeverConsumesIsNotAskedForever)
{
    CNeverConsumingSink sink;
    CLoopbackListener listener;
    Link link = Open(sink, listener, 661);
    SendAll(link.peer, std::string(10, 'x'));
    EXPECT_TRUE(WaitUntil([&] { return sink.m_calls.load() > 0; }));
    Sleep(50);
    EXPECT_LE(sink.m_calls.load(), 11);
    closesocket(link.peer);
    EXPECT_TRUE(WaitUntil([&] { return sink.Get(661).dropped == 1; }));
}

// Few items: two threads wait on the port; more than a few: the threads grow (to at most the
// processors) and stay until the last stop.
TEST_F(TCPClient, CompletionThreadsGrowWithTheItemsAttached)
{
    // Copies: the constants of an imported class are not taken by reference.
    const int few = CTransferManager::kFewWorkers;
    const int most = CTransferManager::kManyWorkers;
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    const int many = std::max(few, std::min(most, static_cast<int>(info.dwNumberOfProcessors)));
    CRecordingSink sink;
    CLoopbackListener listener;
    std::vector<Link> links;
    for (int i = 0; i < CTransferManager::kManyItems; ++i) links.push_back(Open(sink, listener, 801 + i));
    EXPECT_EQ(CTransferManager::GetWorkerCount(), few);
    links.push_back(Open(sink, listener, 801 + CTransferManager::kManyItems));
    EXPECT_EQ(CTransferManager::GetWorkerCount(), many);
    // Every link still works on the grown threads, and ending them leaves the threads.
    for (size_t i = 0; i < links.size(); ++i) SendAll(links[i].peer, Frame("n" + std::to_string(i)));
    for (size_t i = 0; i < links.size(); ++i)
        EXPECT_TRUE(WaitUntil([&] { return sink.Get(801 + static_cast<DWORD>(i)).packets.size() == 1; }));
    for (Link& link : links) {
        link.client->Destroy(0);
        closesocket(link.peer);
    }
    EXPECT_TRUE(WaitUntil([] { return CTCPClient::GetLiveCount() == 0; }));
    EXPECT_EQ(CTransferManager::GetWorkerCount(), many);
}

TEST_F(TCPClient, AConnectThatFailsIsDroppedOnceWithoutConnecting)
{
    WORD port;
    {
        CLoopbackListener closed;
        port = closed.Port();
    }
    CRecordingSink sink;
    auto* client = new CTCPClient(&sink);
    client->SetSocketID(801);
    if (!client->ConnectTo("127.0.0.1", port, TRUE)) client->Release();
    EXPECT_TRUE(WaitUntil([&] { return sink.Get(801).dropped == 1; }, 10000));
    EXPECT_EQ(sink.Get(801).connected, 0);

    auto* unnamed = new CTCPClient(&sink);
    unnamed->SetSocketID(802);
    EXPECT_FALSE(unnamed->ConnectTo("no such host.invalid", 80, TRUE));
    unnamed->Release();
    EXPECT_EQ(sink.Get(802).dropped, 1);
}

TEST(Connection, TranslateAddrReadsDottedAddressesAndRefusesNonsense)
{
    EXPECT_EQ(CConnection::TranslateAddr("127.0.0.1"), htonl(INADDR_LOOPBACK));
    EXPECT_EQ(CConnection::TranslateAddr("10.1.2.3"), htonl(0x0A010203));
    EXPECT_EQ(CConnection::TranslateAddr(""), INADDR_NONE);
    EXPECT_EQ(CConnection::TranslateAddr(nullptr), INADDR_NONE);
    EXPECT_EQ(CConnection::TranslateAddr("no such host.invalid"), INADDR_NONE);
}

TEST(Connection, TheKernelRefusesToAttachWhileItsServiceIsStopped)
{
    CRecordingSink sink;
    CLoopbackListener listener;
    auto* client = new CTCPClient(&sink);
    client->SetSocketID(901);
    EXPECT_FALSE(client->ConnectTo("127.0.0.1", listener.Port(), TRUE));
    EXPECT_EQ(WSAGetLastError(), WSAENETDOWN);
    client->Release();
    EXPECT_EQ(sink.Get(901).dropped, 1);
    EXPECT_EQ(CTCPClient::GetLiveCount(), 0);
}

}  // namespace
