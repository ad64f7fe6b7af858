// The tables by which a family's factory turns a name into a new message.
#pragma once

#include <cstddef>

#include "dataengine/PacketRaw.h"

namespace quill {

enum MatchRule {
    kNameIs,        // the whole name, without regard to case (double-byte characters exact)
    kNameContains,  // the text anywhere in the name, bytes compared after toupper
};

struct FactoryEntry {
    MatchRule rule;
    const char* text;
    CPacketRaw* (*make)();
};

template <class Message>
CPacketRaw* Make()
{
    return new Message();
}

bool NameIs(const char* name, const char* text);
bool NameMatches(MatchRule rule, const char* name, const char* text);
// The message of the first entry whose test holds, or null.
CPacketRaw* MakeByName(const FactoryEntry* table, size_t count, const char* name);

template <size_t N>
CPacketRaw* MakeByName(const FactoryEntry (&table)[N], const char* name)
{
    return MakeByName(table, N, name);
}

}  // namespace quill
