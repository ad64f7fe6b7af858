// Flow through the kernel when one side is faster than the other: a producer that outruns the
// queue's sink or a connection's peer is held back (the queue and the output stay within their
// limits, a waiting producer goes on once there is room, nothing is lost or reordered), sends
// put off during a delivery still go out when the sink waits for the output, and large
// receives reach the reader whole and in order.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include "netkernel/QueueService.h"

using namespace nktest;

namespace {

using Flow = KernelTest;

// A queue sink that holds the queue thread until released, then records what it is handed.
class CGateSink : public IQueueServiceSink {
public:
    BOOL OnQueueData(DWORD, const void* data, DWORD length) override
    {
        while (!m_open) Sleep(1);
        std::lock_guard<std::mutex> hold(m_mutex);
        m_seen.append(static_cast<const char*>(data), length);
        return TRUE;
    }
    std::atomic<bool> m_open{false};
    std::mutex m_mutex;
    std::string m_seen;
};

TEST(QueueFlow, AProducerThatOutrunsTheSinkWaitsForRoomAndLosesNothing)
{
    CGateSink sink;
    CQueueService queue(&sink);
    queue.SetQueueLimit(1000);
    ASSERT_TRUE(queue.StartThread());
    ASSERT_TRUE(queue.AddToQueue(1, "a", 1));  // taken by the thread, which then waits at the gate
    ASSERT_TRUE(WaitUntil([&] { return queue.GetQueuedBytes() == 0; }));

    std::string sent = "a";
    int refused = 0;
    for (int i = 0; i < 200; ++i) {
        const std::string entry = std::to_string(i) + ";";
        if (!queue.AddToQueue(1, entry.data(), static_cast<DWORD>(entry.size()))) {
            ++refused;
            break;
        }
        sent += entry;
    }
    EXPECT_EQ(refused, 1) << "the queue refuses past its limit";
    EXPECT_LE(queue.GetQueuedBytes(), 1000u);
    EXPECT_FALSE(queue.WaitForRoom(900, 30)) << "no room while the sink holds the thread";

    std::atomic<int> waits{0};
    std::thread producer([&] {
        for (int i = 0; i < 2000; ++i) {
            const std::string entry = "<" + std::to_string(i) + ">";
            while (!queue.AddToQueue(1, entry.data(), static_cast<DWORD>(entry.size()))) {
                ++waits;
                ASSERT_TRUE(queue.WaitForRoom(static_cast<DWORD>(entry.size()), 10000));
            }
            sent += entry;
        }
    });
    // The queue is full, so the producer's first entry is refused and it waits for room.
    ASSERT_TRUE(WaitUntil([&] { return waits > 0; }));
    sink.m_open = true;
    producer.join();
    EXPECT_TRUE(queue.StopThread(INFINITE));
    EXPECT_EQ(sink.m_seen, sent);
    EXPECT_FALSE(queue.WaitForRoom(1, INFINITE)) << "a stopped queue has no room, and says so at once";
}

TEST_F(Flow, ASenderWaitsForTheOutputToDrainAndTheEndOfTheLinkEndsTheWait)
{
    CRecordingSink sink;
    CLoopbackListener listener;
    auto* client = new CTCPClient(&sink);
    client->SetSocketID(1);
    ASSERT_TRUE(client->ConnectTo("127.0.0.1", listener.Port(), TRUE));
    SOCKET peer = listener.Accept();
    ASSERT_TRUE(WaitUntil([&] { return sink.Get(1).connected == 1; }));
    client->SetOutputLimit(256 * 1024);
    // Small socket buffers that do not grow, so what the peer does not read stays in the output.
    const int small = 8 * 1024;
    setsockopt(peer, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&small), sizeof small);
    setsockopt(client->GetSocket(), SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&small), sizeof small);

    // The peer reads nothing: the socket's buffers fill, then the output.
    const std::string block(16 * 1024, 'o');
    size_t accepted = 0;
    for (int i = 0; i < 4096 && client->SendPacket(block.data(), static_cast<DWORD>(block.size())); ++i)
        accepted += block.size();
    EXPECT_LE(client->GetOutputBytes(), 256u * 1024);
    EXPECT_GT(client->GetOutputBytes(), 128u * 1024);
    EXPECT_FALSE(client->WaitForOutputBelow(1024, 30)) << "nothing drains while the peer does not read";

    std::thread reader([&] { EXPECT_EQ(ReceiveBytes(peer, accepted, 10000).size(), accepted); });
    EXPECT_TRUE(client->WaitForOutputBelow(1, 10000));
    reader.join();

    // Full again, then the peer goes away under the waiting sender. The drop is held until
    // the wait has returned, as an engine holds it with the lock its drop path takes.
    while (client->SendPacket(block.data(), static_cast<DWORD>(block.size()))) {
    }
    std::atomic<bool> waited{false};
    sink.m_onDropped = [&](CTCPClient*, int) {
        while (!waited) Sleep(1);
    };
    // The sleep gives the sender time to begin its wait. Were the reset earlier, the wait
    // would find the link already gone and return at once: the test still holds, it only
    // tries the easier order.
    std::thread ender([&] {
        Sleep(50);
        closesocket(peer);  // with unread bytes: the link is reset
    });
    const ULONGLONG start = GetTickCount64();
    EXPECT_FALSE(client->WaitForOutputBelow(1, 10000));
    waited = true;
    EXPECT_LT(GetTickCount64() - start, 5000u);
    ender.join();
    EXPECT_TRUE(WaitUntil([&] { return sink.Get(1).dropped == 1; }));
}

// Routes each entry to its connection and, when the output is full, waits for it to drain.
class CWaitingRouter : public IQueueServiceSink {
public:
    BOOL OnQueueData(DWORD id, const void* data, DWORD length) override
    {
        CTCPClient* client = m_clients.at(id);
        while (!client->SendPacket(data, length))
            if (!client->WaitForOutputBelow(m_limit - length + 1, 10000)) return FALSE;
        return TRUE;
    }
    std::vector<CTCPClient*> m_clients;
    DWORD m_limit = 0;
};

// Sends started during a delivery wait for its end; a sink that waits for the output in the
// middle of one must still see it drain, even with an output limit below the batching size.
TEST_F(Flow, SendsOfADeliveryGoOutWholeAndInOrderWhateverTheOutputLimit)
{
    for (DWORD limit : {100u, 4096u, 1024u * 1024}) {
        SCOPED_TRACE(limit);
        CRecordingSink sink;
        CLoopbackListener listener;
        CWaitingRouter router;
        router.m_limit = limit;
        std::vector<SOCKET> peers;
        for (DWORD id = 0; id < 3; ++id) {
            auto* client = new CTCPClient(&sink);
            client->SetSocketID(id);
            client->SetOutputLimit(limit);
            ASSERT_TRUE(client->ConnectTo("127.0.0.1", listener.Port(), TRUE));
            peers.push_back(listener.Accept());
            router.m_clients.push_back(client);
        }
        ASSERT_TRUE(WaitUntil([&] { return sink.Get(2).connected == 1; }));
        std::vector<std::string> expected(3);
        {
            CQueueService queue(&router);
            ASSERT_TRUE(queue.StartThread());
            for (int i = 0; i < 3000; ++i) {
                const DWORD id = static_cast<DWORD>(i % 3);
                const std::string frame = Frame("packet " + std::to_string(i));
                expected[id] += frame;
                while (!queue.AddToQueue(id, frame.data(), static_cast<DWORD>(frame.size())))
                    ASSERT_TRUE(queue.WaitForRoom(static_cast<DWORD>(frame.size()), 10000));
            }
            for (DWORD id = 0; id < 3; ++id) EXPECT_EQ(ReceiveBytes(peers[id], expected[id].size()), expected[id]);
        }
        for (CTCPClient* client : router.m_clients) client->Destroy(0);
        for (SOCKET peer : peers) closesocket(peer);
        EXPECT_TRUE(WaitUntil([] { return CTCPClient::GetLiveCount() == 0; }));
    }
}

TEST_F(Flow, LargeReceivesReachTheReaderWholeAndInOrder)
{
    struct Row {
        const char* label;
        std::vector<std::string> bodies;
    };
    std::vector<std::string> many;
    for (int i = 0; i < 20000; ++i) many.push_back("small " + std::to_string(i));
    const std::vector<Row> rows = {
        {"twenty thousand packets in one write", many},
        {"packets near the largest the framing allows",
         {std::string(65535, 'x'), "between", std::string(65000, 'y'), std::string(65535, 'z')}},
    };
    DWORD id = 10;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        CRecordingSink sink;
        CLoopbackListener listener;
        auto* client = new CTCPClient(&sink);
        client->SetSocketID(++id);
        ASSERT_TRUE(client->ConnectTo("127.0.0.1", listener.Port(), TRUE));
        SOCKET peer = listener.Accept();
        ASSERT_TRUE(WaitUntil([&] { return sink.Get(id).connected == 1; }));
        std::string bytes;
        for (const std::string& body : row.bodies) bytes += Frame(body);
        SendAll(peer, bytes);
        EXPECT_TRUE(WaitUntil([&] { return sink.Get(id).packets.size() == row.bodies.size(); }, 20000));
        EXPECT_TRUE(sink.Get(id).packets == row.bodies);
        EXPECT_EQ(sink.Get(id).dropped, 0);
        closesocket(peer);
        EXPECT_TRUE(WaitUntil([&] { return sink.Get(id).dropped == 1; }));
    }
}

}  // namespace
