// Double-byte rules of GBK, the program's text encoding, and the scans for ASCII delimiters
// that keep a double-byte character whole.
//   IsLeadByte, IsTrailByte, CharLength, SafeCut, FindAscii, FindLastAscii, FindAnyAscii,
//   IsPathSeparator, LastPathSeparator, EndsWithPathSeparator
#pragma once

namespace platform {

// A byte from 0x81 to 0xFE starts a double-byte character.
inline bool IsLeadByte(unsigned char b) { return b >= 0x81 && b <= 0xFE; }

// A byte from 0x40 to 0xFE other than 0x7F can be the second byte of a double-byte character;
// so can the ASCII delimiters among them: '@', '[', '\\', ']', '`', '{', '|', '}'.
inline bool IsTrailByte(unsigned char b) { return b >= 0x40 && b <= 0xFE && b != 0x7F; }

// Length in bytes of the character at text[pos] within a text of length bytes: 2 for a lead
// byte followed by a second byte, else 1. A lead byte at the end, or before a byte that cannot
// be a second byte, stands alone: a byte below 0x40 (a quote, a slash, a colon, a control
// byte) is always a character of its own.
inline int CharLength(const char* text, int length, int pos)
{
    return (IsLeadByte(static_cast<unsigned char>(text[pos])) && pos + 1 < length &&
            IsTrailByte(static_cast<unsigned char>(text[pos + 1])))
               ? 2
               : 1;
}

// Largest count <= maxBytes of leading bytes of text (length bytes) that does not cut a
// double-byte character in two.
int SafeCut(const char* text, int length, int maxBytes);

// Position of the first ASCII byte ch at or after start that is a character of its own (never
// the second byte of a double-byte character), or -1.
int FindAscii(const char* text, int length, char ch, int start = 0);
// Position of the last such ch, or -1.
int FindLastAscii(const char* text, int length, char ch);
// Position of the first character of its own that is one of the ASCII bytes of set (a
// zero-terminated text), or -1: strpbrk by characters.
int FindAnyAscii(const char* text, int length, const char* set);

inline bool IsPathSeparator(char c) { return c == '\\' || c == '/'; }
// Position of the last '\\' or '/' of a path, or -1.
int LastPathSeparator(const char* text, int length);
// Whether the path's last character is '\\' or '/' (a path ending in a double-byte character
// whose second byte is 0x5C does not).
bool EndsWithPathSeparator(const char* text, int length);

}  // namespace platform
