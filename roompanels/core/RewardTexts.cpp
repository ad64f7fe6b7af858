/*
 * Formats the reward and task values into the lines the panels show. A box title takes its amount
 * from RewardAmountText, and a reward row takes a time already converted by LocalRowTime.
 */
#include "RewardTexts.h"

#include <cstring>
#include <ctime>

namespace roompanels {
namespace {

constexpr const char* kSilver = "银子";

}  // namespace

CString RewardAmountText(const char* award, int amount)
{
    CString text;
    // The name is compared byte for byte, so it must be in the same encoding as the literal here.
    // A remainder under 1000 drops the decimal: 20999 gives 2万, not 2.0万.
    if (award != nullptr && std::strcmp(award, kSilver) == 0 && amount >= 10000) {
        // One decimal of ten thousands, cut (not rounded): 12345 is 1.2, 19999 is 1.9.
        if ((amount % 10000) / 1000 > 0)
            text.Format("%.1f万", (amount / 1000) / 10.0);
        else
            text.Format("%d万", amount / 10000);
    } else {
        text.Format("%d", amount);
    }
    return text;
}

CString RewardBoxTitle(const char* award, int amount, const char* unit)
{
    CString title;
    // Null names become empty text, since %s must not be given a null pointer.
    title.Format("%s奖励总计:%s%s", award ? award : "", RewardAmountText(award, amount).GetString(), unit ? unit : "");
    return title;
}

tagRowTime LocalRowTime(DWORD seconds)
{
    const std::time_t moment = static_cast<std::time_t>(seconds);
    std::tm local{};
#if defined(_WIN32)
    const bool converted = localtime_s(&local, &moment) == 0;
#else
    const bool converted = localtime_r(&moment, &local) != nullptr;
#endif
    tagRowTime time;
    // A failed conversion gives the defaults, shown as 01-01 0:00.
    if (!converted) return time;
    // tm_mon counts from 0.
    time.month = local.tm_mon + 1;
    time.day = local.tm_mday;
    time.hour = local.tm_hour;
    time.minute = local.tm_min;
    return time;
}

CString RewardRowText(const tagRowTime& time, const char* detail)
{
    CString text;
    // Only the hour is unpadded: 7 March, five past nine, starts the row with "03-07 9:05".
    text.Format("%02d-%02d %d:%02d %s", time.month, time.day, time.hour, time.minute, detail ? detail : "");
    return text;
}

CString TaskProgressText(DWORD awardType, DWORD awardNumber, DWORD completed, DWORD target)
{
    CString text;
    text.Format("奖励:%u%s 进度:%u/%u", static_cast<unsigned>(awardNumber), awardType == 1 ? kSilver : "",
                static_cast<unsigned>(completed), static_cast<unsigned>(target));
    return text;
}

}  // namespace roompanels
