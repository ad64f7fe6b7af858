#include "common/Randomize.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// The classic C run-time sequence: both builds must draw these from the same seed.
TEST(RandomizeTest, SeededGeneratorGivesTheClassicSequence)
{
    CRandomize::SetSeed(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (int value : expected) EXPECT_EQ(CRandomize::NextValue(), value);

    CRandomize::SetSeed(0xFFFFFFFFu);
    EXPECT_EQ(CRandomize::NextValue(), 35);  // the product wraps at 32 bits
}

TEST(RandomizeTest, GetRandomFormsDoubleTheGeneratorValues)
{
    CRandomize::SetSeed(1);
    WORD stored = 0;
    EXPECT_EQ(CRandomize::GetRandom(&stored), 82);
    EXPECT_EQ(stored, 82);
    EXPECT_EQ(CRandomize::GetRandom(static_cast<WORD*>(nullptr)), 36934);

    // Next three: 6334, 26500, 19169, doubled and folded.
    DWORD word = 0;
    const DWORD expected = 12668u ^ (53000u << 8) ^ (38338u << 16);
    EXPECT_EQ(CRandomize::GetRandom(&word), expected);
    EXPECT_EQ(word, expected);
    EXPECT_EQ(CRandomize::GetRandom(static_cast<DWORD*>(nullptr)), (31448u ^ (22956u << 8) ^ (58716u << 16)));
}

std::vector<int> Draw(int count)
{
    std::vector<int> values;
    for (int i = 0; i < count; ++i) values.push_back(CRandomize::NextValue());
    return values;
}

// A seed decides the whole sequence: the same seed gives it again, another seed another one,
// except a seed that differs only in its top bit, which never reaches the 15 bits drawn (as in
// the C run time).
TEST(RandomizeTest, TheSeedDecidesTheSequence)
{
    const struct {
        DWORD first, second;
        bool same;
    } rows[] = {{1, 2, false}, {0, 0xFFFFFFFFu, false}, {12345, 12346, false}, {0x80000000u, 0, true}};
    for (const auto& row : rows) {
        CRandomize::SetSeed(row.first);
        const std::vector<int> first = Draw(64);
        CRandomize::SetSeed(row.second);
        const std::vector<int> second = Draw(64);
        CRandomize::SetSeed(row.first);
        EXPECT_EQ(Draw(64), first) << row.first;
        EXPECT_EQ(second == first, row.same) << row.first << " and " << row.second;
    }
}

// CreateRandom seeds from the process and the clock: it leaves the sequence the generator was
// on, and seeding again once the clock has moved gives yet another one.
TEST(RandomizeTest, CreateRandomSeedsFromTheClock)
{
    CRandomize::SetSeed(1);
    const std::vector<int> fromOne = Draw(8);
    CRandomize::SetSeed(1);
    CRandomize::CreateRandom();
    const std::vector<int> seeded = Draw(8);
    EXPECT_NE(seeded, fromOne);

    bool moved = false;
    for (int attempt = 0; attempt < 200 && !moved; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        CRandomize::CreateRandom();
        moved = Draw(8) != seeded;
    }
    EXPECT_TRUE(moved) << "seeding again later gave the same sequence";
}

// One process-wide generator: threads drawing at once share one sequence, none lost or repeated.
TEST(RandomizeTest, ThreadsShareOneSequence)
{
    const int kThreads = 4, kDraws = 5000;
    CRandomize::SetSeed(12345);
    std::vector<int> expected;
    for (int i = 0; i < kThreads * kDraws; ++i) expected.push_back(CRandomize::NextValue());

    CRandomize::SetSeed(12345);
    std::vector<std::vector<int>> drawn(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&drawn, t] {
            for (int i = 0; i < kDraws; ++i) drawn[t].push_back(CRandomize::NextValue());
        });
    }
    for (std::thread& thread : threads) thread.join();

    std::vector<int> all;
    for (const std::vector<int>& values : drawn) all.insert(all.end(), values.begin(), values.end());
    std::sort(all.begin(), all.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(all, expected);
}

}  // namespace
