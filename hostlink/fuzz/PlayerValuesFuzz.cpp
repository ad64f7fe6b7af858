// The attribute packet's reader over any bytes, with both views' tables: it never reads past
// the body, and the two tables read the same pairs (the login view's two own numbers are the
// hall's unknown ids, skipped with the same four bytes) until one of those two ids comes after
// the texts, where the login view ends the packet and the hall skips it.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "hostlink/PlayerValues.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TPlayerValues logon, hall;
    const PlayerValuesStatus logonStatus = ReadPlayerValues(data, size, kLogonAttributeTable, logon);
    const PlayerValuesStatus hallStatus = ReadPlayerValues(data, size, kHallAttributeTable, hall);
    const bool textsPrefix = logon.texts.size() <= hall.texts.size() &&
                             std::equal(logon.texts.begin(), logon.texts.end(), hall.texts.begin());
    if (!textsPrefix || logon.numbers.size() < hall.numbers.size()) abort();
    if (logon.texts.size() == hall.texts.size() && logonStatus != hallStatus &&
        logonStatus != PlayerValuesStatus::Complete)
        abort();
    return 0;
}
