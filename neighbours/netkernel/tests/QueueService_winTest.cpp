#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "netkernel/QueueService.h"

using namespace nktest;

namespace {

// Routes queued bytes to the connection registered under their id, as a socket engine does;
// bytes for an unknown id are dropped.
class CRoutingSink : public IQueueServiceSink {
public:
    BOOL OnQueueData(DWORD id, const void* data, DWORD length) override
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_seen.push_back(std::string(static_cast<const char*>(data), length));
        auto it = m_routes.find(id);
        if (it == m_routes.end()) {
            ++m_unknown;
            return TRUE;
        }
        it->second->SendPacket(data, length);
        return TRUE;
    }
    void Route(DWORD id, CTCPClient* connection)
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_routes[id] = connection;
    }
    void Forget(DWORD id)
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_routes.erase(id);
    }
    int Unknown()
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_unknown;
    }
    std::vector<std::string> Seen()
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_seen;
    }

private:
    std::mutex m_mutex;
    std::map<DWORD, CTCPClient*> m_routes;
    std::vector<std::string> m_seen;
    int m_unknown = 0;
};

using QueueService = KernelTest;

TEST_F(QueueService, AThousandQueuedSendsArriveInOrderAndUnknownIdsAreDropped)
{
    CRecordingSink sink;
    CLoopbackListener listener;
    auto* client = new CTCPClient(&sink);
    client->SetSocketID(7);
    ASSERT_TRUE(client->ConnectTo("127.0.0.1", listener.Port(), TRUE));
    SOCKET peer = listener.Accept();
    ASSERT_TRUE(WaitUntil([&] { return sink.Get(7).connected == 1; }));

    CRoutingSink routing;
    routing.Route(7, client);
    CQueueService queue(&routing);
    ASSERT_TRUE(queue.StartThread());
    std::string expected;
    for (int i = 0; i < 1000; ++i) {
        const std::string body = "packet " + std::to_string(i);
        expected += Frame(body);
        CFramePacket packet(body);
        ASSERT_TRUE(queue.PutQueue(7, &packet));
        if (i % 100 == 0) {
            ASSERT_TRUE(queue.AddToQueue(8, "lost", 4));
        }
    }
    EXPECT_EQ(ReceiveBytes(peer, expected.size()), expected);
    EXPECT_TRUE(WaitUntil([&] { return routing.Unknown() == 10; }));
    EXPECT_TRUE(queue.StopThread(INFINITE));

    routing.Forget(7);
    client->Destroy(0);
    closesocket(peer);
    EXPECT_TRUE(WaitUntil([&] { return sink.Get(7).dropped == 1; }));
}

TEST(QueueServiceAlone, CopiesTheBytesAndRefusesWhatItCannotQueue)
{
    CRoutingSink routing;
    CQueueService queue(&routing);
    EXPECT_FALSE(queue.AddToQueue(1, "early", 5));  // not started

    ASSERT_TRUE(queue.StartThread());
    EXPECT_FALSE(queue.StartThread());  // one thread only
    char bytes[] = "original";
    ASSERT_TRUE(queue.AddToQueue(1, bytes, 8));
    bytes[0] = 'X';  // the queue holds its own copy
    CFramePacket broken("never", false);
    EXPECT_FALSE(queue.PutQueue(1, &broken));
    EXPECT_FALSE(queue.PutQueue(1, nullptr));
    EXPECT_FALSE(queue.AddToQueue(1, nullptr, 3));
    ASSERT_TRUE(queue.AddToQueue(1, nullptr, 0));  // an empty entry is still an entry

    queue.SetQueueLimit(64);
    const std::string big(100, 'b');
    EXPECT_FALSE(queue.AddToQueue(1, big.data(), static_cast<DWORD>(big.size())));
    EXPECT_TRUE(WaitUntil([&] { return routing.Seen().size() == 2; }));
    EXPECT_EQ(routing.Seen(), (std::vector<std::string>{"original", ""}));
    EXPECT_TRUE(queue.StopThread(INFINITE));
    EXPECT_FALSE(queue.AddToQueue(1, "late", 4));  // stopped
}

// A caller that adds under a lock of its own wakes the thread after letting go of it: only
// the entry that finds the queue empty asks for the wake, and nothing is lost either way.
TEST(QueueServiceAlone, EntriesAddedUnwokenAskForOneWakeAndAreDeliveredInOrder)
{
    struct CGate : IQueueServiceSink {
        BOOL OnQueueData(DWORD, const void* data, DWORD length) override
        {
            while (!open) Sleep(1);
            std::lock_guard<std::mutex> hold(mutex);
            seen.append(static_cast<const char*>(data), length);
            return TRUE;
        }
        std::atomic<bool> open{false};
        std::mutex mutex;
        std::string seen;
    } gate;
    CQueueService queue(&gate);
    BOOL wake = TRUE;
    EXPECT_FALSE(queue.AddToQueueUnwoken(1, "x", 1, wake));  // not started
    EXPECT_FALSE(wake);
    ASSERT_TRUE(queue.StartThread());
    ASSERT_TRUE(queue.AddToQueue(1, "<", 1));  // the thread takes it and waits at the gate
    ASSERT_TRUE(WaitUntil([&] { return queue.GetQueuedBytes() == 0; }));

    EXPECT_TRUE(queue.AddToQueueUnwoken(1, "a", 1, wake));
    EXPECT_TRUE(wake) << "the first entry into an empty queue";
    EXPECT_TRUE(queue.AddToQueueUnwoken(2, "b", 1, wake));
    EXPECT_FALSE(wake) << "the queue already holds an entry";
    queue.Wake();
    gate.open = true;
    EXPECT_TRUE(WaitUntil([&] {
        std::lock_guard<std::mutex> hold(gate.mutex);
        return gate.seen == "<ab";
    }));

    EXPECT_TRUE(queue.AddToQueueUnwoken(1, "c", 1, wake));
    EXPECT_TRUE(wake);
    queue.Wake();
    EXPECT_TRUE(WaitUntil([&] {
        std::lock_guard<std::mutex> hold(gate.mutex);
        return gate.seen == "<abc";
    }));
    EXPECT_TRUE(queue.StopThread(INFINITE));
}

TEST(QueueServiceAlone, EntriesQueuedBeforeTheStopAreStillDelivered)
{
    CRoutingSink routing;
    {
        CQueueService queue(&routing);
        ASSERT_TRUE(queue.StartThread());
        for (int i = 0; i < 500; ++i) {
            const std::string body = std::to_string(i);
            ASSERT_TRUE(queue.AddToQueue(3, body.data(), static_cast<DWORD>(body.size())));
        }
    }  // the destructor stops and joins
    const std::vector<std::string> seen = routing.Seen();
    ASSERT_EQ(seen.size(), 500u);
    for (int i = 0; i < 500; ++i) EXPECT_EQ(seen[i], std::to_string(i));
}

// Records each delivery with its id.
class CIdRecordingSink : public IQueueServiceSink {
public:
    BOOL OnQueueData(DWORD id, const void* data, DWORD length) override
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_seen.emplace_back(id, std::string(static_cast<const char*>(data), length));
        return TRUE;
    }
    std::vector<std::pair<DWORD, std::string>> Seen()
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_seen;
    }

private:
    std::mutex m_mutex;
    std::vector<std::pair<DWORD, std::string>> m_seen;
};

// A batch goes in between what was queued before and after it; within it each id's bytes come
// in one delivery, in the order they were added, the ids in the order of their first entry.
TEST(QueueServiceAlone, ABatchIsDeliveredGroupedPerIdAndInOrder)
{
    CIdRecordingSink sink;
    CQueueService queue(&sink);
    CQueueBatch batch;
    ASSERT_TRUE(batch.Add(1, "a1", 2));
    EXPECT_FALSE(queue.AddBatch(batch));  // not started: the batch is kept
    EXPECT_FALSE(batch.IsEmpty());
    ASSERT_TRUE(queue.StartThread());

    ASSERT_TRUE(queue.AddToQueue(9, "before", 6));
    for (const auto& entry : std::vector<std::pair<DWORD, std::string>>{
             {2, "b1"}, {1, "a2"}, {3, "c1"}, {2, "b2"}, {1, "a3"}, {4, ""}})
        ASSERT_TRUE(batch.Add(entry.first, entry.second.data(), static_cast<DWORD>(entry.second.size())));
    EXPECT_EQ(batch.GetQueueBytes(), 4u * 8 + 12);
    EXPECT_FALSE(batch.Add(5, nullptr, 3));
    ASSERT_TRUE(queue.AddBatch(batch));
    EXPECT_TRUE(batch.IsEmpty());
    EXPECT_EQ(batch.GetQueueBytes(), 0u);
    ASSERT_TRUE(queue.AddToQueue(1, "after", 5));

    // A used batch starts afresh; one past the queue's limit is refused and kept.
    ASSERT_TRUE(batch.Add(7, "again", 5));
    ASSERT_TRUE(queue.AddBatch(batch));
    queue.SetQueueLimit(64);
    EXPECT_TRUE(WaitUntil([&] { return queue.GetQueuedBytes() == 0; }));
    const std::string big(100, 'z');
    ASSERT_TRUE(batch.Add(8, big.data(), static_cast<DWORD>(big.size())));
    EXPECT_FALSE(queue.AddBatch(batch));
    EXPECT_EQ(batch.GetQueueBytes(), 108u);
    EXPECT_TRUE(queue.AddBatch(*std::make_unique<CQueueBatch>()));  // an empty batch

    const std::vector<std::pair<DWORD, std::string>> expected = {
        {9, "before"}, {1, "a1a2a3"}, {2, "b1b2"}, {3, "c1"}, {4, ""}, {1, "after"}, {7, "again"}};
    EXPECT_TRUE(WaitUntil([&] { return sink.Seen().size() == expected.size(); }));
    EXPECT_TRUE(queue.StopThread(INFINITE));
    EXPECT_EQ(sink.Seen(), expected);
}

}  // namespace
