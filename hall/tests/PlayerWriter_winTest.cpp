// The host link's player writer: the player object is written on the thread of the view's
// window only; a write from any other thread (the kernel's, in a link's sink) is refused.
#include <gtest/gtest.h>

#include <thread>

#include "HallTestHost_win.h"
#include "host/AttributeIds.h"
#include "host/PlayerManager.h"
#include "hostlink/PlayerWriter_win.h"

namespace {

constexpr DWORD kUser = 42424;

TEST(PlayerWriter, WritesOnTheViewsThreadAndRefusesAnyOther)
{
    HWND view = ::CreateWindowExA(0, "STATIC", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, view);
    IGameObject* player = PlayerManager.CreateObject(kUser);
    ASSERT_NE(nullptr, player);
    TPlayerValues values;
    values.userRead = true;
    values.userId = kUser;
    values.numbers = {{UA_SILVER, 7}, {UA_LAST_ROOM, 12003}};
    values.texts = {{UA_MOBILE, "13800000000"}};

    HallLog::Clear();
    BOOL written = TRUE;
    std::thread kernel([&] { written = WritePlayerValues(view, player, values); });
    kernel.join();
    EXPECT_FALSE(written);
    EXPECT_EQ(GAME_VALUE_NONE, player->GetValue(UA_SILVER));
    EXPECT_EQ(GAME_VALUE_NONE, player->GetValue(UA_MOBILE));
    EXPECT_TRUE(HallLog::Has("not on the user-interface thread"));
    EXPECT_FALSE(WritePlayerValues(nullptr, player, values)) << "no view, no thread to write on";

    EXPECT_TRUE(WritePlayerValues(view, player, values));
    EXPECT_EQ(7u, player->GetValue(UA_SILVER));
    EXPECT_EQ(12003u, player->GetValue(UA_LAST_ROOM));
    EXPECT_STREQ("13800000000", reinterpret_cast<const char*>(player->GetValue(UA_MOBILE)));

    PlayerManager.RemoveObject(kUser);
    ::DestroyWindow(view);
}

}  // namespace
