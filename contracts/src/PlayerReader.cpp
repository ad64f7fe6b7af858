#include "host/PlayerReader.h"

#include <climits>
#include <cstring>

#include "ReadableText.h"
#include "platform/Gbk.h"

namespace {

// The lowest 64 KiB of the address space are never mapped: a value below them is a number, never
// a text the host made.
constexpr DWORD_PTR kLowestAddress = 0x10000;

// The bytes of text (bound bytes readable) that end before the cut: a lead byte just before the
// cut may have its second byte after it, so it goes too.
int WholeCharacters(const char* text, int bound)
{
    int pos = 0;
    while (pos < bound) {
        if (platform::IsLeadByte(static_cast<unsigned char>(text[pos])) && pos + 1 == bound) break;
        pos += platform::CharLength(text, bound, pos);
    }
    return pos;
}

}  // namespace

DWORD PlayerNumber(IGameObject* player, WORD id, DWORD absent)
{
    if (player == nullptr) return absent;
    const DWORD_PTR value = player->GetValue(id);
    return value == GAME_VALUE_NONE ? absent : static_cast<DWORD>(value);
}

CString PlayerText(IGameObject* player, WORD id, size_t maxBytes)
{
    if (player == nullptr) return CString();
    const DWORD_PTR value = player->GetValue(id);
    if (value == GAME_VALUE_NONE || value < kLowestAddress) return CString();
    const char* text = reinterpret_cast<const char*>(value);
    const size_t bound = ReadableSpan(text, maxBytes < static_cast<size_t>(INT_MAX) ? maxBytes : INT_MAX);
    if (const void* end = std::memchr(text, 0, bound))
        return CString(text, static_cast<int>(static_cast<const char*>(end) - text));
    return CString(text, WholeCharacters(text, static_cast<int>(bound)));
}

CString TokenHex(DWORD high, DWORD low)
{
    CString text;
    text.Format("%08x%08x", static_cast<unsigned>(high), static_cast<unsigned>(low));
    return text;
}

CString PlayerTokenHex(IGameObject* player)
{
    return TokenHex(PlayerNumber(player, UA_TOKEN_HIGH), PlayerNumber(player, UA_TOKEN_LOW));
}
