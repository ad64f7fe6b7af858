// The queue of texts the hall shows one box at a time: the bound, the summary of what it
// dropped, repeats, and the wake-up of the showing thread.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "NoticeQueue.h"

namespace {

// What the showing thread takes, each text with the count dropped before it.
std::vector<std::pair<std::string, unsigned>> TakeAll(CNoticeQueue& queue)
{
    std::vector<std::pair<std::string, unsigned>> taken;
    TNotice notice;
    while (queue.Take(notice)) taken.emplace_back(notice.text, notice.dropped);
    return taken;
}

TEST(NoticeQueue, WhatWaitsForTheNextBoxes)
{
    using Taken = std::vector<std::pair<std::string, unsigned>>;
    struct Pushed {
        std::string text;
        uint32_t ms;
    };
    const struct {
        const char* label;
        std::vector<Pushed> pushed;
        Taken taken;
    } rows[] = {
        {"one", {{"a", 0}}, {{"a", 0}}},
        {"in order", {{"a", 0}, {"b", 1}, {"c", 2}}, {{"a", 0}, {"b", 0}, {"c", 0}}},
        {"a repeat in a row is shown once", {{"a", 0}, {"a", 1}, {"a", 2}, {"b", 3}, {"b", 4}, {"a", 5}},
         {{"a", 0}, {"b", 0}, {"a", 0}}},
        {"repeats keep the burst going", {{"a", 0}, {"a", 9000}, {"a", 18000}, {"a", 27999}}, {{"a", 0}}},
        {"the same text after a quiet while is news", {{"a", 0}, {"a", 10000}}, {{"a", 0}, {"a", 0}}},
        {"a clock that wraps", {{"a", 0xFFFFFF00u}, {"a", 0x100}, {"a", 0x3000}}, {{"a", 0}, {"a", 0}}},
        {"the bound exactly", {{"1", 0}, {"2", 0}, {"3", 0}, {"4", 0}, {"5", 0}, {"6", 0}, {"7", 0}, {"8", 0}},
         {{"1", 0}, {"2", 0}, {"3", 0}, {"4", 0}, {"5", 0}, {"6", 0}, {"7", 0}, {"8", 0}}},
        {"one past the bound drops the oldest",
         {{"1", 0}, {"2", 0}, {"3", 0}, {"4", 0}, {"5", 0}, {"6", 0}, {"7", 0}, {"8", 0}, {"9", 0}},
         {{"2", 1}, {"3", 0}, {"4", 0}, {"5", 0}, {"6", 0}, {"7", 0}, {"8", 0}, {"9", 0}}},
        {"repeats take no room",
         {{"1", 0}, {"1", 0}, {"2", 0}, {"3", 0}, {"4", 0}, {"5", 0}, {"6", 0}, {"7", 0}, {"8", 0}, {"8", 0}, {"8", 0}},
         {{"1", 0}, {"2", 0}, {"3", 0}, {"4", 0}, {"5", 0}, {"6", 0}, {"7", 0}, {"8", 0}}},
        {"an empty text is a text", {{"", 0}, {"", 0}}, {{"", 0}}},
    };
    for (const auto& row : rows) {
        CNoticeQueue queue;
        for (const Pushed& pushed : row.pushed) queue.Push(pushed.text, pushed.ms);
        EXPECT_EQ(row.taken, TakeAll(queue)) << row.label;
        EXPECT_EQ(0u, queue.Waiting()) << row.label;
    }
}

// Ten thousand notices in a burst leave the bound: the newest, the first of them saying how
// many went before it.
TEST(NoticeQueue, ABurstKeepsTheNewestAndCountsTheRest)
{
    CNoticeQueue queue;
    for (int i = 0; i < 10000; ++i) queue.Push("notice " + std::to_string(i), static_cast<uint32_t>(i / 10));
    EXPECT_EQ(CNoticeQueue::kBound, queue.Waiting());
    const auto taken = TakeAll(queue);
    ASSERT_EQ(CNoticeQueue::kBound, taken.size());
    EXPECT_EQ("notice 9992", taken.front().first);
    EXPECT_EQ(10000u - CNoticeQueue::kBound, taken.front().second);
    EXPECT_EQ("notice 9999", taken.back().first);
    EXPECT_EQ(0u, taken.back().second);

    // Drops while a box is on screen are told with the next text.
    queue.Push("x", 2000);
    TNotice shown;
    ASSERT_TRUE(queue.Take(shown));
    for (int i = 0; i < 20; ++i) queue.Push("y" + std::to_string(i), 2000);
    TNotice next;
    ASSERT_TRUE(queue.Take(next));
    EXPECT_EQ("y12", next.text);
    EXPECT_EQ(12u, next.dropped);
}

// Ten thousand copies of one notice in a burst are one box, also when the box was taken
// meanwhile; Clear forgets the last text.
TEST(NoticeQueue, ABurstOfOneTextIsOneBox)
{
    CNoticeQueue queue;
    queue.Push("maintenance", 0);
    TNotice notice;
    ASSERT_TRUE(queue.Take(notice));
    for (uint32_t i = 0; i < 10000; ++i) queue.Push("maintenance", i / 10);
    EXPECT_EQ(0u, queue.Waiting());
    queue.Clear();
    queue.Push("maintenance", 1000);
    EXPECT_EQ(1u, queue.Waiting());
}

// The showing thread is woken once per round: the first push after it found the queue empty
// asks for it, the others ride along; Clear starts afresh.
TEST(NoticeQueue, WakesTheShowingThreadOncePerRound)
{
    CNoticeQueue queue;
    EXPECT_TRUE(queue.Push("a", 0));
    EXPECT_FALSE(queue.Push("b", 0));
    EXPECT_FALSE(queue.Push("b", 0)) << "a repeat asks for nothing";
    TNotice notice;
    ASSERT_TRUE(queue.Take(notice));
    EXPECT_FALSE(queue.Push("c", 0)) << "the thread is still taking";
    EXPECT_EQ(2u, TakeAll(queue).size());
    EXPECT_FALSE(queue.Push("c", 1)) << "a repeat after the round asks for nothing either";
    EXPECT_TRUE(queue.Push("d", 1));
    queue.Clear();
    EXPECT_EQ(0u, queue.Waiting());
    EXPECT_TRUE(queue.Push("e", 1));
}

// Pushes from several threads while the showing thread takes: every text that waits was
// announced by a wake the showing thread has yet to handle, so none is left behind unseen.
TEST(NoticeQueue, NoTextIsLeftWithoutAWake)
{
    CNoticeQueue queue;
    std::atomic<int> wakes{0};
    std::atomic<bool> producing{true};
    std::vector<std::thread> producers;
    for (int t = 0; t < 4; ++t)
        producers.emplace_back([&, t] {
            for (int i = 0; i < 20000; ++i)
                if (queue.Push(std::to_string(t) + ":" + std::to_string(i), 0)) ++wakes;
        });
    std::thread closer([&] {
        for (auto& producer : producers) producer.join();
        producing = false;
    });
    size_t taken = 0;
    for (;;) {
        const bool last = !producing;
        if (wakes > 0) {
            --wakes;
            TNotice notice;
            while (queue.Take(notice)) ++taken;
        } else if (last) {
            break;
        } else {
            std::this_thread::yield();
        }
    }
    closer.join();
    EXPECT_EQ(0u, queue.Waiting());
    EXPECT_GT(taken, 0u);
}

TEST(NoticeQueue, TheBoxTextSaysHowManyWereDropped)
{
    EXPECT_EQ("text", NoticeBoxText({"text", 0}));
    EXPECT_EQ("（另有 3 条较早的通知未能显示）\r\ntext http://a.b/", NoticeBoxText({"text http://a.b/", 3}));
}

}  // namespace
