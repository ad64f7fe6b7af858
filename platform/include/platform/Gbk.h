// Double-byte rules of GBK, the program's text encoding.
#pragma once

namespace platform {

// A byte from 0x81 to 0xFE starts a double-byte character.
inline bool IsLeadByte(unsigned char b) { return b >= 0x81 && b <= 0xFE; }

// Length in bytes of the character at text[pos] within a text of length bytes: 2 for a lead
// byte followed by a byte of the text, else 1. A lead byte at the end stands alone.
inline int CharLength(const char* text, int length, int pos)
{
    return (IsLeadByte(static_cast<unsigned char>(text[pos])) && pos + 1 < length) ? 2 : 1;
}

// Largest count <= maxBytes of leading bytes of text (length bytes) that does not cut a
// double-byte character in two.
int SafeCut(const char* text, int length, int maxBytes);

}  // namespace platform
