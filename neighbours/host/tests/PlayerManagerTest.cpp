// The player manager and its objects: filing by user id, retirement instead of deletion, and
// text attributes that stay readable while other threads replace them.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "host/PlayerManager.h"

namespace {

const char* Text(DWORD_PTR value)
{
    return reinterpret_cast<const char*>(value);
}

TEST(PlayerManager, FilesObjectsByUserIdInCreationOrder)
{
    CPlayerManager manager;
    EXPECT_EQ(manager.GetFirst(), nullptr);
    EXPECT_EQ(manager.FindObject(7), nullptr);

    IGameObject* first = manager.CreateObject(7);
    IGameObject* second = manager.CreateObject(9);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, first);
    EXPECT_EQ(manager.CreateObject(7), first) << "an id that exists gives its object";
    EXPECT_EQ(manager.GetFirst(), first);
    EXPECT_EQ(manager.FindObject(9), second);
    EXPECT_EQ(first->GetValue(0), 7u);
    EXPECT_EQ(manager.GetCount(), 2);

    EXPECT_TRUE(manager.RemoveObject(7));
    EXPECT_FALSE(manager.RemoveObject(7));
    EXPECT_EQ(manager.GetFirst(), second) << "the next oldest becomes the logged-in player";
    EXPECT_EQ(manager.FindObject(7), nullptr);
    // A removed object stays usable for whoever still holds it.
    first->SetValue(4, 100);
    EXPECT_EQ(first->GetValue(4), 100u);
    EXPECT_NE(manager.CreateObject(7), first) << "a new login makes a new object";
}

TEST(PlayerManager, AttributesAnswerNoneUntilSet)
{
    CPlayerManager manager;
    IGameObject* player = manager.CreateObject(1);
    EXPECT_EQ(player->GetValue(32), GAME_VALUE_NONE);
    EXPECT_FALSE(player->HasValue(32));
    EXPECT_TRUE(player->HasValue(0));
    player->SetValue(254, 0xDEADBEEF);
    EXPECT_TRUE(player->HasValue(254));
    EXPECT_EQ(player->GetValue(254), 0xDEADBEEFu);
}

TEST(PlayerManager, ReallocTextCopiesAndKeepsReplacedTexts)
{
    char source[] = "13800138000";
    char* copy = CPlayerManager::ReallocText(nullptr, source);
    ASSERT_NE(copy, source);
    source[0] = 'x';
    EXPECT_STREQ(copy, "13800138000");

    EXPECT_EQ(CPlayerManager::ReallocText(copy, "13800138000"), copy) << "an unchanged text is not copied again";
    char* replaced = CPlayerManager::ReallocText(copy, "13900139000");
    EXPECT_NE(replaced, copy);
    EXPECT_STREQ(copy, "13800138000") << "the old text stays valid for readers";
    EXPECT_STREQ(replaced, "13900139000");

    EXPECT_STREQ(CPlayerManager::ReallocText(reinterpret_cast<const char*>(GAME_VALUE_NONE), "a"), "a");
    EXPECT_STREQ(CPlayerManager::ReallocText(nullptr, nullptr), "");
    // A text that is not the host's is never handed back as the host's own.
    char foreign[] = "same";
    EXPECT_NE(CPlayerManager::ReallocText(foreign, "same"), foreign);
}

// Writers replace a text attribute as the attribute packets do while readers use what
// GetValue gives them; a freed or torn text shows as a crash (AddressSanitizer natively) or as
// a text that is not one of the written ones.
TEST(PlayerManager, TextAttributesStayValidAcrossThreads)
{
    CPlayerManager manager;
    IGameObject* player = manager.CreateObject(42);
    player->SetValue(10, reinterpret_cast<DWORD_PTR>(CPlayerManager::ReallocText(nullptr, "session-0000")));

    std::atomic<bool> stop{false};
    std::atomic<int> badReads{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < 3; ++w) {
        threads.emplace_back([&, w] {
            for (int i = 0; i < 3000; ++i) {
                char text[32];
                std::snprintf(text, sizeof text, "session-%d%03d", w, i % 1000);
                DWORD_PTR old = player->GetValue(10);
                player->SetValue(10, reinterpret_cast<DWORD_PTR>(CPlayerManager::ReallocText(Text(old), text)));
                player->SetValue(4, static_cast<DWORD_PTR>(i));
            }
        });
    }
    for (int r = 0; r < 3; ++r) {
        threads.emplace_back([&] {
            while (!stop) {
                const char* text = Text(player->GetValue(10));
                std::string seen(text);
                if (seen.size() != 12 || seen.compare(0, 8, "session-") != 0) ++badReads;
                IGameObject* found = manager.FindObject(42);
                if (found != player) ++badReads;
            }
        });
    }
    for (int w = 0; w < 3; ++w) threads[w].join();
    stop = true;
    for (size_t t = 3; t < threads.size(); ++t) threads[t].join();
    EXPECT_EQ(badReads.load(), 0);
}

}  // namespace
