/*
 * Reads the reward records within their fixed bounds, whatever count or unterminated text they
 * carry.
 */
#include "RewardRecords.h"

#include <cstring>

namespace roompanels {

int EntryCount(BYTE len) { return len < kRewardEntries ? len : kRewardEntries; }

int FindTotalsEntry(const sGetTotalResponse& totals, int type)
{
    // The failure mark is tested before EntryCount, which would turn 255 into 16 and let the
    // entries be read.
    const int count = totals.len == kRewardFetchFailed ? 0 : EntryCount(totals.len);
    for (int n = 0; n < count; ++n)
        if (totals.i[n].cid == type) return n;
    return -1;
}

bool AnyRewardWaiting(const sGetTotalResponse& totals)
{
    if (totals.len == kRewardFetchFailed) return false;
    for (int n = 0; n < EntryCount(totals.len); ++n)
        if (totals.i[n].total > 0) return true;
    return false;
}

CString FixedText(const char* field, size_t size)
{
    const void* end = std::memchr(field, 0, size);
    // A field filled to its last byte has no NUL, so size ends the text.
    return CString(field, static_cast<int>(end ? static_cast<const char*>(end) - field : size));
}

}  // namespace roompanels
