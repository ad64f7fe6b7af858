// Name matching of the family factories.
#include "PacketFactory.h"

#include <new>

#include "common/TextHelpers.h"
#include "platform/Gbk.h"

namespace quill {

namespace {

char FoldAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool NameIs(const char* name, const char* text)
{
    // Letters fold; a double-byte character, whose second byte may look like a letter,
    // compares exactly.
    while (*name != '\0' && *text != '\0') {
        if (platform::IsLeadByte(static_cast<unsigned char>(*name)) && name[1] != '\0') {
            if (name[0] != text[0] || name[1] != text[1]) return false;
            name += 2;
            text += 2;
            continue;
        }
        if (FoldAscii(*name) != FoldAscii(*text)) return false;
        ++name;
        ++text;
    }
    return *name == *text;
}

bool NameMatches(MatchRule rule, const char* name, const char* text)
{
    return rule == kNameIs ? NameIs(name, text) : _tcsistr(name, text) != nullptr;
}

CPacketRaw* MakeByName(const FactoryEntry* table, size_t count, const char* name)
{
    if (name == nullptr || *name == '\0') return nullptr;  // no family has an empty name
    for (size_t i = 0; i < count; ++i) {
        if (!NameMatches(table[i].rule, name, table[i].text)) continue;
        try {
            return table[i].make();
        } catch (const std::bad_alloc&) {
            return nullptr;  // no memory: no packet
        }
    }
    return nullptr;
}

}  // namespace quill
