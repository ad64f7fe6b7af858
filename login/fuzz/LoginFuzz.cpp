// libFuzzer target over the login view's readers of server bytes: the attribute packet
// (command 5), the attempt's hold of such packets, and the 28-byte logon reply with its token
// text. Every input goes to each.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "HeldPlayerValues.h"
#include "LogonProtocol.h"
#include "hostlink/PlayerValues.h"

namespace {

// The attribute packet read with the login view's ids (the reader itself has its own target,
// player_values_fuzz): what it hands over never adds up to more than the packet.
void CheckValues(const uint8_t* data, size_t size)
{
    TPlayerValues values;
    ReadPlayerValues(data, size, kLogonAttributeTable, values);
    size_t read = values.userRead ? 6 : 0;
    for (const auto& number : values.numbers) {
        if (!kLogonAttributeTable.IsNumeric(number.first)) std::abort();
        read += 6;
    }
    for (const auto& text : values.texts) {
        if (!kLogonAttributeTable.IsText(text.first)) std::abort();
        read += 4 + text.second.size();
    }
    if (read > size) std::abort();
}

void CheckReply(const uint8_t* data, size_t size)
{
    if (size < sizeof(tagLogonReply)) return;
    tagLogonReply reply;
    std::memcpy(&reply, data, sizeof reply);
    ULONGLONG token = 0;
    if (ParseLogonToken(reply.szToken, token)) {
        // Accepted only as exactly 16 hexadecimal digits ending the text: they read back.
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(token));
        for (int i = 0; i < 16; ++i)
            if (std::tolower(static_cast<unsigned char>(reply.szToken[i])) != text[i]) std::abort();
        if (reply.szToken[16] != '\0') std::abort();
    }
    for (WORD kind : {WORD(1), WORD(0x1001)}) {
        const TLogonStep step = DecideLogonStep(kind, reply.dwResult, (reply.dwUserID & 1) != 0);
        // A refused result never leads to a logon.
        if (reply.dwResult >= 100 && step.next == TLogonStep::Succeed) std::abort();
    }
}

// The input cut into packets at the bytes 0xFF: held, then accepted for the user the first one
// names; only that user's packets are handed back, whole, and afterwards only its packets are
// taken.
void CheckHold(const uint8_t* data, size_t size)
{
    CHeldPlayerValues held;
    std::string all(reinterpret_cast<const char*>(data), size);
    size_t start = 0, count = 0;
    DWORD first = 0;
    bool named = false;
    while (start <= all.size()) {
        size_t end = all.find('\xFF', start);
        if (end == std::string::npos) end = all.size();
        const std::string body = all.substr(start, end - start);
        DWORD user = 0;
        if (held.Offer(reinterpret_cast<const BYTE*>(body.data()), body.size(), user) == CHeldPlayerValues::Verdict::Held) {
            ++count;
            if (!named) first = user, named = true;
        }
        start = end + 1;
    }
    size_t dropped = 0;
    const std::vector<std::string> taken = held.Accept(first, dropped);
    if (taken.size() + dropped != count) std::abort();
    for (const std::string& body : taken) {
        DWORD user = 0;
        if (!PeekPlayerValuesUser(reinterpret_cast<const BYTE*>(body.data()), body.size(), user) || user != first)
            std::abort();
    }
    DWORD user = 0;
    const auto verdict = held.Offer(data, size, user);
    if (verdict == CHeldPlayerValues::Verdict::Held) std::abort();
    if (verdict == CHeldPlayerValues::Verdict::Take && user != first) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CheckValues(data, size);
    CheckReply(data, size);
    CheckHold(data, size);
    return 0;
}
