// Feeds arbitrary bytes to the match rows' reply reader as a reply of a daily or a timed match
// (the first byte chooses): it must neither throw nor read past the reply, and a reply it reads
// as over or signed up is one that it read.
#include <cstddef>
#include <cstdint>
#include <string>

#include "MatchReply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const bool daily = (data[0] & 1) != 0;
    const std::string reply(reinterpret_cast<const char*>(data) + 1, size - 1);
    const TMatchReply read = ReadMatchReply(daily, 150002, reply);
    if (read.status != TMatchReply::Read && (read.ended || read.signedUp || read.start)) __builtin_trap();
    if (!daily && (read.ended || read.signedUp)) __builtin_trap();
    DailyColumnText(read);
    return 0;
}
