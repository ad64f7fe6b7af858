// The reward service's records as the side views use them: the data engine's totals and items
// records (its banker catalogue), bounded to their 16 entries.
#pragma once

#include "dataengine/BankerMessages.h"

namespace roompanels {

// A totals count that marks a failed fetch inside the library.
constexpr BYTE kRewardFetchFailed = 255;
// Entries a record holds; a larger count counts as this.
constexpr int kRewardEntries = 16;

// The entries of a record that are read: its count, at most 16.
int EntryCount(BYTE len);

// The index among the totals' entries whose cid is type; -1 when none is.
int FindTotalsEntry(const sGetTotalResponse& totals, int type);
// Some entry waits with a total above 0 (the reward tab's red dot).
bool AnyRewardWaiting(const sGetTotalResponse& totals);

// The text of a fixed field of a record, up to its first NUL or its size.
CString FixedText(const char* field, size_t size);

}  // namespace roompanels
