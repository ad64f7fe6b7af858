// Connection ids: how they are drawn, redrawn on collision, and removed only by their owner.
#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "dataengine/SocketRegistry.h"

namespace {

TEST(SocketID, Mix)
{
    // The first four bytes of the GUID's tail go in as a little-endian word, 01 02 03 04 giving
    // 0x04030201, while AA BB CC DD take no part in the expected value.
    const GUID guid = {0x11223344, 0x5566, 0x7788, {0x01, 0x02, 0x03, 0x04, 0xAA, 0xBB, 0xCC, 0xDD}};
    // 0x11223344 ^ 0x5566 ^ 0x7788 ^ 0x04030201 ^ (0xFFFE * 0x00012345 mod 2^32)
    EXPECT_EQ(0x11223344u ^ 0x5566u ^ 0x7788u ^ 0x04030201u ^ 0x2342B976u, MixSocketID(guid, 0xFFFE, 0x00012345));
    EXPECT_EQ(0x2342B976u, static_cast<DWORD>(0xFFFEull * 0x12345ull));
    const GUID zero = {};
    EXPECT_EQ(0u, MixSocketID(zero, 0, 0xFFFFFFFF)) << "zero is a possible id";
    // 0xFFFE * 0xFFFFFFFF equals minus 0xFFFE modulo 2^32, which is 0xFFFF0002.
    EXPECT_EQ(0xFFFF0002u, MixSocketID(zero, 0xFFFE, 0xFFFFFFFF))
        << "the product wraps at 32 bits";
}

TEST(SocketID, DrawsDistinctIds)
{
    std::set<DWORD> seen;
    for (int i = 0; i < 1000; ++i) seen.insert(CreateSocketID());
    // Drawn ids are not promised to be unique, so up to 9 repeats in 1000 pass; the registry deals
    // with collisions by drawing again.
    EXPECT_GT(seen.size(), 990u);
}

struct Script {
    std::vector<DWORD> ids;
    size_t next = 0;
    static DWORD Draw(void* context)
    {
        auto* self = static_cast<Script*>(context);
        // Wraps to the start when used up, while next keeps the total number of draws.
        return self->ids[self->next++ % self->ids.size()];
    }
};

TEST(SocketRegistry, CollisionsAreDrawnAgain)
{
    CSocketRegistry<int> registry;
    // The first Add takes 5, the second draws 5, 5, 0 and the third 5, 9: six draws in all.
    Script script{{5, 5, 5, 0, 5, 9}};
    registry.SetIdSource(&Script::Draw, &script);
    int a = 0, b = 0, c = 0;
    EXPECT_EQ(5u, registry.Add(&a));
    EXPECT_EQ(0u, registry.Add(&b)) << "5 is taken: drawn again twice, then 0";
    EXPECT_EQ(9u, registry.Add(&c));
    EXPECT_EQ(6u, script.next);
    EXPECT_EQ(3, registry.Count());
    EXPECT_EQ(&a, registry.Find(5));
    EXPECT_EQ(&b, registry.Find(0));
    EXPECT_EQ(nullptr, registry.Find(7));
}

TEST(SocketRegistry, RemovesOnlyItsOwnEntry)
{
    CSocketRegistry<int> registry;
    // The script has one id, so the second Add can only succeed if Remove really freed 42.
    Script script{{42}};
    registry.SetIdSource(&Script::Draw, &script);
    int old = 0, fresh = 0;
    ASSERT_EQ(42u, registry.Add(&old));
    EXPECT_TRUE(registry.Remove(42, &old));
    ASSERT_EQ(42u, registry.Add(&fresh)) << "the id is free again";
    // The old connection's late removal must not take the new one's entry.
    EXPECT_FALSE(registry.Remove(42, &old));
    EXPECT_EQ(&fresh, registry.Find(42));
    // The object is registered, but under 42: both the id and the object must match.
    EXPECT_FALSE(registry.Remove(43, &fresh));
    EXPECT_TRUE(registry.Remove(42, &fresh));
    EXPECT_EQ(0, registry.Count());
}

TEST(SocketRegistry, ConcurrentUse)
{
    CSocketRegistry<int> registry;
    std::vector<std::thread> threads;
    // Sized once, so the pointers stay valid. Each thread uses its own 200 elements, and removing
    // those with odd i leaves 8 * 100 = 800.
    std::vector<int> objects(8 * 200);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                int* object = &objects[t * 200 + i];
                DWORD id = registry.Add(object);
                EXPECT_EQ(object, registry.Find(id));
                if (i % 2) {
                    EXPECT_TRUE(registry.Remove(id, object));
                }
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(800, registry.Count());
}

}  // namespace
