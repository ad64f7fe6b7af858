/*
 * Checks the texts of the reward and task panels as pure functions, from amounts and titles to row
 * times and progress lines.
 */
#include <gtest/gtest.h>

#include "RewardTexts.h"

namespace {

using namespace roompanels;

TEST(RewardTexts, AmountsOfSilverInTenThousands)
{
    // Silver from 10000 up is shown in ten thousands with one digit, cut and not rounded, and a
    // zero digit is dropped: 19999 gives 1.9 and 10500 gives 1. Negative silver and other awards,
    // null included, stay plain.
    const struct {
        const char* award;
        int amount;
        const char* text;
    } cases[] = {
        {"银子", 12345, "1.2万"}, {"银子", 20000, "2万"},   {"银子", 10500, "1万"},
        {"银子", 9999, "9999"},   {"银子", 10000, "1万"},   {"银子", 19999, "1.9万"},
        {"银子", 123456789, "12345.6万"}, {"银子", 0, "0"}, {"银子", -20000, "-20000"},
        {"金币", 12345, "12345"}, {"", 20000, "20000"},     {nullptr, 12345, "12345"},
    };
    for (const auto& c : cases) EXPECT_STREQ(RewardAmountText(c.award, c.amount), c.text) << c.amount;
}

TEST(RewardTexts, BoxTitle)
{
    EXPECT_STREQ(RewardBoxTitle("银子", 12345, "两"), "银子奖励总计:1.2万两");
    EXPECT_STREQ(RewardBoxTitle("话费", 50, "元"), "话费奖励总计:50元");
}

TEST(RewardTexts, RowText)
{
    tagRowTime time;
    time.month = 3;
    time.day = 7;
    time.hour = 9;
    time.minute = 5;
    // The hour is not padded; month, day and minute are.
    EXPECT_STREQ(RewardRowText(time, "比赛第3名奖励"), "03-07 9:05 比赛第3名奖励");
    time.month = 12;
    time.day = 31;
    time.hour = 23;
    time.minute = 59;
    EXPECT_STREQ(RewardRowText(time, ""), "12-31 23:59 ");
}

TEST(RewardTexts, LocalTimeOfARow)
{
    // Whatever the zone, a moment's local fields are in range; a minute later is another minute.
    const tagRowTime time = LocalRowTime(1700000000u);
    EXPECT_GE(time.month, 1);
    EXPECT_LE(time.month, 12);
    EXPECT_GE(time.day, 1);
    EXPECT_LE(time.day, 31);
    EXPECT_LT(time.hour, 24);
    EXPECT_LT(time.minute, 60);
    // The remainder covers minute 59, which is followed by 0.
    EXPECT_EQ(LocalRowTime(1700000000u + 60).minute, (time.minute + 1) % 60);
}

TEST(RewardTexts, TaskProgressLine)
{
    EXPECT_STREQ(TaskProgressText(1, 500, 3, 10), "奖励:500银子 进度:3/10");
    EXPECT_STREQ(TaskProgressText(2, 8, 0, 1), "奖励:8 进度:0/1");
    // Both large values exceed a signed 32-bit integer, and progress beyond the goal is not
    // capped.
    EXPECT_STREQ(TaskProgressText(1, 3000000000u, 4294967295u, 1), "奖励:3000000000银子 进度:4294967295/1");
}

}  // namespace
