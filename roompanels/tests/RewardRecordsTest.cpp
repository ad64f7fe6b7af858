/*
 * Checks the helpers over the reward records: an entry count above 16 is cut to 16, the lookup and
 * the waiting check stay within that count and find nothing in a failed fetch, and fixed fields
 * end at a NUL or at their size.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "RewardRecords.h"

namespace {

using namespace roompanels;

TEST(RewardRecords, CountsAreBoundedBySixteen)
{
    EXPECT_EQ(EntryCount(0), 0);
    EXPECT_EQ(EntryCount(15), 15);
    EXPECT_EQ(EntryCount(16), 16);
    EXPECT_EQ(EntryCount(17), 16);
    EXPECT_EQ(EntryCount(20), 16);
    EXPECT_EQ(EntryCount(255), 16);
}

TEST(RewardRecords, TotalsEntryOfAType)
{
    sGetTotalResponse totals;
    for (int n = 0; n < 16; ++n) totals.i[n].cid = 100 + n;
    totals.len = 20;  // handled as 16
    EXPECT_EQ(FindTotalsEntry(totals, 100), 0);
    EXPECT_EQ(FindTotalsEntry(totals, 115), 15);
    EXPECT_EQ(FindTotalsEntry(totals, 116), -1);
    totals.len = 2;
    EXPECT_EQ(FindTotalsEntry(totals, 102), -1) << "only the first count entries";
    totals.len = kRewardFetchFailed;
    EXPECT_EQ(FindTotalsEntry(totals, 100), -1);
}

TEST(RewardRecords, SomethingWaits)
{
    sGetTotalResponse totals;
    totals.len = 2;
    totals.i[0].total = 0;
    totals.i[1].total = 500;
    EXPECT_TRUE(AnyRewardWaiting(totals));
    totals.len = 1;
    EXPECT_FALSE(AnyRewardWaiting(totals));
    totals.len = 20;
    // With entry 1 cleared, only entry 15 waits, the last one a count of 20 covers.
    totals.i[1].total = 0;
    totals.i[15].total = 1;
    EXPECT_TRUE(AnyRewardWaiting(totals));
    totals.len = kRewardFetchFailed;
    EXPECT_FALSE(AnyRewardWaiting(totals));
}

TEST(RewardRecords, FixedFieldsAreReadWithinTheirSize)
{
    char award[32];
    // No NUL anywhere, so only the given size can end the text.
    std::memset(award, 'x', sizeof award);
    EXPECT_EQ(FixedText(award, sizeof award).GetLength(), 32);
    std::strcpy(award, "银子");
    EXPECT_STREQ(FixedText(award, sizeof award), "银子");
}

}  // namespace
