// The texts of the reward panel (box titles, rows) and of the task rows.
#pragma once

#include "platform/CString.h"
#include "platform/Types.h"

namespace roompanels {

// A reward type's total: silver ("银子") of 10000 or more in units of ten thousand ("1.2万",
// "2万"), anything else as a whole number.
CString RewardAmountText(const char* award, int amount);
// A reward box's title: "%s奖励总计:%s%s" with the award name, the amount text and the unit.
CString RewardBoxTitle(const char* award, int amount, const char* unit);

// A moment in local time as a reward row shows it.
struct tagRowTime {
    int month = 1;  // 1 to 12
    int day = 1;
    int hour = 0;
    int minute = 0;
};
// Seconds since 1 January 1970 (UTC) in the local time zone.
tagRowTime LocalRowTime(DWORD seconds);
// A reward row: "%02d-%02d %d:%02d %s", the time and the item's detail.
CString RewardRowText(const tagRowTime& time, const char* detail);

// A task row's progress line: "奖励:%u%s 进度:%u/%u", "银子" after the amount for award type 1.
CString TaskProgressText(DWORD awardType, DWORD awardNumber, DWORD completed, DWORD target);

}  // namespace roompanels
