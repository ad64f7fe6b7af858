// The session registry: registrations, calls, and removal while calls are under way.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "SessionManager.h"
#include "testsupport/Wait.h"

namespace {

class TestSink : public ISessionSink {
public:
    explicit TestSink(bool answers = true) : m_answers(answers) {}
    void Release() override {}
    void* QueryInterface(const GUID& riid, DWORD version) override
    {
        if (!m_answers) return nullptr;
        return QueryComponentInterface<ISessionSink>(this, riid, version, IID_ISessionSink, VER_ISessionSink);
    }
    BOOL OnPacket(CPacket*, CTCPClient*) override
    {
        ++packets;
        if (onPacket) onPacket();
        return TRUE;
    }
    BOOL OnClose(DWORD, CTCPClient*) override
    {
        ++closes;
        if (onClose) onClose();
        return TRUE;
    }

    std::atomic<int> packets{0};
    std::atomic<int> closes{0};
    std::function<void()> onPacket;
    std::function<void()> onClose;

private:
    bool m_answers;
};

BOOL DeliverPacket(CSessionManager& registry, DWORD id)
{
    return registry.CallSession(id, [](ISessionSink* s) { s->OnPacket(nullptr, nullptr); }, false);
}

BOOL DeliverClose(CSessionManager& registry, DWORD id)
{
    return registry.CallSession(id, [id](ISessionSink* s) { s->OnClose(id, nullptr); }, true);
}

TEST(SessionRegistry, Table)
{
    CSessionManager registry;
    TestSink first, second, silent(false);

    EXPECT_FALSE(registry.RemoveSession(7));     // no session
    EXPECT_FALSE(DeliverPacket(registry, 7));    // dropped without a call

    registry.AddSession(7, &first);
    registry.AddSession(7, &second);             // the second replaces the first
    EXPECT_TRUE(DeliverPacket(registry, 7));
    EXPECT_EQ(first.packets, 0);
    EXPECT_EQ(second.packets, 1);

    registry.AddSession(8, &silent);             // does not answer: no events, stays registered
    EXPECT_FALSE(DeliverPacket(registry, 8));
    EXPECT_TRUE(registry.HasSession(8));

    EXPECT_TRUE(DeliverClose(registry, 7));      // a drop removes the session it called
    EXPECT_EQ(second.closes, 1);
    EXPECT_FALSE(registry.HasSession(7));
    EXPECT_FALSE(DeliverPacket(registry, 7));    // a reconnect must register again

    EXPECT_TRUE(registry.RemoveSession(8));
    EXPECT_FALSE(registry.HasSession(8));
    EXPECT_FALSE(registry.RemoveSession(8));
}

TEST(SessionRegistry, RemovalWaitsForACallUnderWay)
{
    CSessionManager registry;
    TestSink sink;
    std::promise<void> entered, release;
    std::shared_future<void> released = release.get_future().share();
    sink.onPacket = [&] {
        entered.set_value();
        released.wait();
    };
    registry.AddSession(3, &sink);
    std::thread network([&] { DeliverPacket(registry, 3); });
    entered.get_future().wait();

    std::atomic<bool> removed{false};
    std::thread game([&] {
        registry.RemoveSession(3);
        removed = true;
    });
    // Once the removal has begun no new call can start, but the removal waits for the one
    // under way (waiting for the first, not sleeping, holds on a loaded machine).
    EXPECT_TRUE(WaitUntil([&] { return !registry.HasSession(3); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(removed);  // the sink is still being called
    release.set_value();
    game.join();
    network.join();
    EXPECT_TRUE(removed);
    EXPECT_FALSE(DeliverPacket(registry, 3));
    EXPECT_EQ(sink.packets, 1);
}

TEST(SessionRegistry, ASessionMayRemoveOrReplaceItselfFromItsOwnCalls)
{
    CSessionManager registry;
    TestSink leaving, next;
    leaving.onPacket = [&] { EXPECT_TRUE(registry.RemoveSession(4)); };  // would wait for itself
    registry.AddSession(4, &leaving);
    EXPECT_TRUE(DeliverPacket(registry, 4));
    EXPECT_FALSE(registry.HasSession(4));

    // A re-registration made inside OnClose is kept: the drop removes only what it called.
    TestSink closing;
    closing.onClose = [&] { registry.AddSession(4, &next); };
    registry.AddSession(4, &closing);
    EXPECT_TRUE(DeliverClose(registry, 4));
    EXPECT_TRUE(registry.HasSession(4));
    EXPECT_TRUE(DeliverPacket(registry, 4));
    EXPECT_EQ(next.packets, 1);
}

TEST(SessionRegistry, AThrowingCallGivesItsHoldBack)
{
    CSessionManager registry;
    TestSink sink;
    sink.onPacket = [] { throw std::string("session failed"); };
    registry.AddSession(5, &sink);
    EXPECT_THROW(DeliverPacket(registry, 5), std::string);
    std::future<BOOL> removal = std::async(std::launch::async, [&] { return registry.RemoveSession(5); });
    ASSERT_EQ(removal.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_TRUE(removal.get());
}

TEST(SessionRegistry, ManyThreadsCallWhileTheGameReplacesSinks)
{
    CSessionManager registry;
    std::vector<TestSink> sinks(20);
    registry.AddSession(1, &sinks[0]);
    std::atomic<bool> stop{false};
    std::atomic<int> delivered{0};
    std::vector<std::thread> network;
    for (int t = 0; t < 4; ++t)
        network.emplace_back([&] {
            while (!stop)
                if (DeliverPacket(registry, 1)) ++delivered;
        });
    for (size_t i = 1; i < sinks.size(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        registry.AddSession(1, &sinks[i]);
        // Replaced: from here on the old sink is never called.
        const int before = sinks[i - 1].packets;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_EQ(sinks[i - 1].packets, before);
    }
    stop = true;
    for (std::thread& t : network) t.join();
    int total = 0;
    for (TestSink& s : sinks) total += s.packets;
    EXPECT_EQ(total, delivered);
}

}  // namespace
