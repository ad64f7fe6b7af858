/*
 * Exercises the UDP engine over real loopback sockets, both through the shared instance and
 * through subclasses that script how a receive is posted. Datagrams leave from CPlainPeer sockets,
 * pass the engine's receive path and end in a CRecordingSink, which the tests poll with WaitUntil
 * before they look at its records. Because the shared instance outlives each test, the fixture
 * attaches its sink first, and afterwards stops the engine, takes the sink away and checks that
 * the transfer manager is neither running nor attached to.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "ChatTestSupport.h"
#include "chat/ChatEngine.h"
#include "chat/UDPSocketEngine.h"
#include "netkernel/TransferManager.h"

namespace {

using namespace chattest;

// The creator returns an untyped pointer, so this cast is right only while the requested interface
// id and the cast name the same interface.
ICASSocketEngine* SocketEngine()
{
    return static_cast<ICASSocketEngine*>(CreateCASSocketEngine(IID_ICASSocketEngine, VER_ICASSocketEngine));
}

// Each test starts and ends with the library's socket stopped and nothing of it left with the
// transfer manager.
class UDPEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(engine, nullptr);
        engine->SetSink(&sink);
    }
    // Stop comes before the sink is cleared, because the sink dies with the fixture while the
    // engine lives on. It must also return TRUE when the test body has already stopped the engine.
    void TearDown() override
    {
        EXPECT_TRUE(engine->Stop());
        engine->SetSink(nullptr);
        ExpectNothingLeft();
    }
    static void ExpectNothingLeft()
    {
        EXPECT_FALSE(CTransferManager::IsRunning()) << "a start of the transfer manager was not undone";
        EXPECT_EQ(CTransferManager::GetAttachedCount(), 0);
    }
    // Port 0 lets the system choose a free port, which is then read back from the engine. A
    // function that returns a value cannot use the ASSERT macros, so a failed start is only
    // recorded here and callers check the port themselves.
    WORD StartOnLoopback()
    {
        EXPECT_TRUE(engine->Start(0, "127.0.0.1"));
        return CUDPSocketEngine::Instance().GetLocalPort();
    }

    ICASSocketEngine* engine = SocketEngine();
    CRecordingSink sink;
};

// Receives nothing but lets a test choose how posting a receive behaves.
class CScriptedEngine : public CUDPSocketEngine {
public:
    // Posts the first `real` receives, then pretends to post (TRUE, nothing pending) or fails.
    CScriptedEngine(int real, BOOL afterwards) : m_real(real), m_afterwards(afterwards) {}
    BOOL PostReceive() override
    {
        // With m_real = 1 the first call sees 1 and posts for real; the second sees 0 and returns
        // the scripted answer, as do later calls while the counter runs below zero.
        if (m_real-- > 0) return CUDPSocketEngine::PostReceive();
        return m_afterwards;
    }

private:
    int m_real;
    BOOL m_afterwards;
};

TEST(ChatCreators, AnswerTheirInterfacesUnderTheVersionRule)
{
    void* socketEngine = CreateCASSocketEngine(IID_ICASSocketEngine, VER_ICASSocketEngine);
    // The instance is cast to the interface before comparing, since an interface base may lie at
    // another address than the object itself.
    EXPECT_EQ(socketEngine, static_cast<ICASSocketEngine*>(&CUDPSocketEngine::Instance()));
    EXPECT_NE(CreateCASSocketEngine(IID_IUnknownEx, VER_ICASSocketEngine), nullptr);
    EXPECT_EQ(CreateCASSocketEngine(IID_IDunmarrowelEngine, VER_ICASSocketEngine), nullptr);
    // The id is right here and only the version is wrong, so a null answer shows that the version
    // is checked as well.
    EXPECT_EQ(CreateCASSocketEngine(IID_ICASSocketEngine, INTERFACE_VERSION_DOWNLOAD), nullptr);

    auto* chat = static_cast<IDunmarrowelEngine*>(CreateDunmarrowelEngine(IID_IDunmarrowelEngine, VER_IDunmarrowelEngine));
    EXPECT_EQ(chat, static_cast<IDunmarrowelEngine*>(&CDunmarrowelEngine::Instance()));
    EXPECT_EQ(CreateDunmarrowelEngine(IID_ICASSocketEngine, VER_IDunmarrowelEngine), nullptr);
    EXPECT_EQ(CreateDunmarrowelEngine(IID_IDunmarrowelEngine, MakeInterfaceVersion(8, 1, 2)), nullptr);
    EXPECT_EQ(CDunmarrowelEngine::Instance().QuerySocketEngine(IID_ICASSocketEngine, VER_ICASSocketEngine),
              socketEngine);
}

TEST_F(UDPEngineTest, StopBeforeAnyStartChangesNothing)
{
    // A local engine is needed: the shared instance may have run in an earlier test and would then
    // report STATE_STOPPED instead of STATE_NEW.
    CUDPSocketEngine fresh;
    EXPECT_TRUE(fresh.Stop());
    EXPECT_EQ(fresh.GetState(), CUDPSocketEngine::STATE_NEW);
    ExpectNothingLeft();
}

// Seven unusable datagrams are sent between two good ones. The second good one arrives only if a
// receive is posted again after each bad one.
TEST_F(UDPEngineTest, DatagramsArriveOnceWithTheirSenderAndBrokenOnesDoNotStopTheReceiving)
{
    const WORD port = StartOnLoopback();
    ASSERT_NE(port, 0);
    EXPECT_EQ(CUDPSocketEngine::Instance().GetState(), CUDPSocketEngine::STATE_RUNNING);
    CPlainPeer peer;
    peer.SendTo(port, Datagram(0x101, "first"));
    ASSERT_TRUE(WaitUntil([&] { return sink.Count() == 1; }));

    Bytes badMagic = Datagram(0x102, "x");
    badMagic[0] = 'k';
    Bytes badCipher = Datagram(0x103, "y");
    badCipher.back() ^= 0x5A;
    Bytes cut = Datagram(0x104, "a longer body of some bytes");
    cut.resize(cut.size() - 8);
    // Past 4096 and up to the largest UDP datagram: never cut, so never a receive error.
    const Bytes broken[] = {Bytes(), Bytes(11, 'K'), badMagic, badCipher, cut, Bytes(5000, 'B'), Bytes(65000, 'C')};
    for (const Bytes& bytes : broken) peer.SendTo(port, bytes);
    peer.SendTo(port, Datagram(0x105, "second"));
    // Waiting for at least 2 lets a wrongly accepted datagram fail at the exact count below
    // instead of running into the timeout; the pause gives such extras time to show up.
    ASSERT_TRUE(WaitUntil([&] { return sink.Count() >= 2; }));
    Sleep(100);

    const std::vector<Received> got = sink.Get();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].command, 0x101u);
    EXPECT_EQ(got[0].body, "first");
    // The sender's address is in network byte order, while m_port is in host order.
    EXPECT_EQ(ntohs(got[0].from.sin_port), peer.m_port);
    EXPECT_EQ(got[0].from.sin_addr.s_addr, htonl(INADDR_LOOPBACK));
    EXPECT_EQ(got[1].command, 0x105u);
    EXPECT_EQ(got[1].body, "second");
}

TEST_F(UDPEngineTest, ASecondStartClosesTheFirstSocket)
{
    const WORD first = StartOnLoopback();
    const WORD second = StartOnLoopback();
    ASSERT_NE(second, 0);
    EXPECT_NE(first, second);
    CPlainPeer peer;
    peer.SendTo(second, Datagram(7, "to the new socket"));
    ASSERT_TRUE(WaitUntil([&] { return sink.Count() == 1; }));

    // The first port is free again.
    SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    sockaddr_in address = Loopback(first);
    // No address reuse option is set, so this bind would fail if the engine still held its first
    // socket.
    EXPECT_EQ(bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    closesocket(s);
}

// Covers two depths of failure: a bind that is refused, and a first receive that cannot be posted
// once the socket is already attached. Both must end with port 0 and the transfer manager
// released.
TEST_F(UDPEngineTest, FailedStartsLeaveNoSocketAndUndoTheirServiceStart)
{
    CPlainPeer holder;  // the port is taken: bind fails
    EXPECT_FALSE(engine->Start(holder.m_port, "127.0.0.1"));
    EXPECT_EQ(CUDPSocketEngine::Instance().GetLocalPort(), 0);
    EXPECT_FALSE(CUDPSocketEngine::Instance().IsRunning());
    ExpectNothingLeft();

    CScriptedEngine failing(0, FALSE);  // attached, then the first receive cannot be posted
    in_addr loopback;
    loopback.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_FALSE(failing.Open(0, &loopback));
    EXPECT_EQ(failing.GetLocalPort(), 0);
    ExpectNothingLeft();
}

// With no receive outstanding, no completion will come to finish the stop, so Stop has to detach
// without one. The first block never has a receive pending; the second loses its only one after a
// datagram.
TEST_F(UDPEngineTest, AStopWithNoReceivePendingStillDetaches)
{
    in_addr loopback;
    loopback.s_addr = htonl(INADDR_LOOPBACK);
    {
        CScriptedEngine idle(0, TRUE);  // runs with no receive posted
        ASSERT_TRUE(idle.Open(0, &loopback));
        // Shows that the engine really is attached, so that the zero after Stop means something.
        EXPECT_EQ(CTransferManager::GetAttachedCount(), 1);
        EXPECT_TRUE(idle.Stop());
        ExpectNothingLeft();
    }
    {
        CScriptedEngine once(1, FALSE);  // one real receive, then the re-post fails
        CRecordingSink own;
        once.SetSink(&own);
        ASSERT_TRUE(once.Open(0, &loopback));
        CPlainPeer peer;
        peer.SendTo(once.GetLocalPort(), Datagram(1, "only"));
        ASSERT_TRUE(WaitUntil([&] { return own.Count() == 1; }));
        // This reaches a socket that is still open, but the re-post fails, so the count must stay
        // at 1.
        peer.SendTo(once.GetLocalPort(), Datagram(2, "not read"));
        EXPECT_TRUE(once.Stop());
        EXPECT_EQ(own.Count(), 1u);
        ExpectNothingLeft();
    }
}

TEST_F(UDPEngineTest, NoSinkCallRunsAfterStopReturns)
{
    const WORD port = StartOnLoopback();
    std::atomic<bool> inside{false};
    std::atomic<bool> stopped{false};
    std::atomic<int> late{0};
    // Checks the flag on entry and again after the sleep, so both a call begun after Stop and one
    // still running when Stop returned are counted. It refers to locals of this test, which must
    // outlive its last call.
    sink.onReceive = [&] {
        if (stopped) ++late;
        inside = true;
        Sleep(300);
        if (stopped) ++late;
    };
    CPlainPeer peer;
    for (int i = 0; i < 5; ++i) peer.SendTo(port, Datagram(static_cast<DWORD>(i), "while stopping"));
    ASSERT_TRUE(WaitUntil([&] { return inside.load(); }));
    EXPECT_TRUE(engine->Stop());
    stopped = true;
    peer.SendTo(port, Datagram(9, "after the stop"));
    // Longer than the 300 ms spent inside the sink, so a call that outlived Stop would reach its
    // second check before late is read.
    Sleep(400);
    EXPECT_EQ(late.load(), 0);
    EXPECT_GE(sink.Count(), 1u);
    EXPECT_EQ(CUDPSocketEngine::Instance().GetState(), CUDPSocketEngine::STATE_STOPPED);
}

TEST_F(UDPEngineTest, BackToBackSendsCarryTheirOwnBytes)
{
    StartOnLoopback();
    CPlainPeer peer;
    const sockaddr_in to = peer.Address();
    {
        Bytes buffer = Datagram(1, "one");
        ASSERT_TRUE(CUDPSocketEngine::Instance().SendTo(&to, buffer.data(), static_cast<DWORD>(buffer.size())));
        // Overwrites the buffer right after the first send, and the fill below wipes the second.
        // Both packets arrive intact only if SendTo no longer depends on the caller's memory once
        // it returns.
        buffer = Datagram(2, "two, longer");
        ASSERT_TRUE(CUDPSocketEngine::Instance().SendTo(&to, buffer.data(), static_cast<DWORD>(buffer.size())));
        std::fill(buffer.begin(), buffer.end(), 0);
    }
    Received a, b;
    ASSERT_TRUE(peer.ReceivePacket(a));
    ASSERT_TRUE(peer.ReceivePacket(b));
    EXPECT_EQ(a.body + "|" + b.body, "one|two, longer");

    EXPECT_TRUE(engine->Stop());
    const Bytes bytes = Datagram(3, "closed");
    EXPECT_FALSE(CUDPSocketEngine::Instance().SendTo(&to, bytes.data(), static_cast<DWORD>(bytes.size())));
    EXPECT_EQ(peer.Drain(100), 0);
}

TEST_F(UDPEngineTest, SendsRacingStartsAndStopsNeitherHangNorLeak)
{
    CPlainPeer peer;
    const sockaddr_in to = peer.Address();
    const Bytes bytes = Datagram(4, "racing");
    std::atomic<bool> done{false};
    std::atomic<long> accepted{0};
    std::vector<std::thread> senders;
    for (int t = 0; t < 3; ++t) {
        // Refusals are expected while the engine is stopped, so a sender simply tries again until
        // done is set. The threads refer to locals, so they are joined before the test ends.
        senders.emplace_back([&] {
            while (!done) {
                if (CUDPSocketEngine::Instance().SendTo(&to, bytes.data(), static_cast<DWORD>(bytes.size())))
                    ++accepted;
            }
        });
    }
    for (int round = 0; round < 20; ++round) {
        ASSERT_TRUE(engine->Start(0, "127.0.0.1"));
        Sleep(2);
        ASSERT_TRUE(engine->Stop());
        ExpectNothingLeft();
    }
    done = true;
    for (std::thread& t : senders) t.join();
    // Without one accepted send, the rounds would never have raced a send against an open socket.
    EXPECT_GT(accepted.load(), 0);
}

TEST_F(UDPEngineTest, BurstsFromSeveralPeersAllArriveInTheirOrder)
{
    const WORD port = StartOnLoopback();
    CPlainPeer peers[3];
    constexpr int kEach = 300;
    constexpr int kBatch = 30;  // datagrams in flight per peer, well inside the socket's buffer
    // kEach must be a multiple of kBatch: 300 / 30 gives ten rounds with 90 datagrams in flight.
    // The expected total is cumulative, 90 after the first round and 900 after the last.
    for (int sent = 0; sent < kEach; sent += kBatch) {
        for (int i = sent; i < sent + kBatch; ++i)
            for (CPlainPeer& peer : peers) peer.SendTo(port, Datagram(static_cast<DWORD>(i), std::to_string(peer.m_port)));
        const size_t expected = static_cast<size_t>(sent + kBatch) * 3;
        ASSERT_TRUE(WaitUntil([&] { return sink.Count() == expected; })) << sink.Count() << " of " << expected;
    }
    int next[3] = {0, 0, 0};
    for (const Received& r : sink.Get()) {
        int from = -1;
        for (int p = 0; p < 3; ++p)
            if (ntohs(r.from.sin_port) == peers[p].m_port) from = p;
        ASSERT_GE(from, 0);
        EXPECT_EQ(r.body, std::to_string(peers[from].m_port));
        // The command carries the sender's loop index, so a lost, repeated or reordered datagram
        // breaks its peer's sequence. How the peers interleave is left open.
        EXPECT_EQ(r.command, static_cast<DWORD>(next[from]++));
    }
}

}  // namespace
