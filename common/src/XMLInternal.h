// Byte classes and small helpers shared by the XML reader, writer and document model.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>

#include "common/XML.h"
#include "platform/Gbk.h"

// The hash of attribute keys that a crowded element keeps beside its attribute list.
struct CXMLAttributeIndex {
    std::unordered_map<std::string, CXMLAttribute*> byKey;
};

namespace xmlimpl {

// The reader takes no file larger than this.
constexpr DWORD kMaxFileSize = CXMLElement::maxFileBytes;

// An element starts hashing its attribute keys once it holds this many.
constexpr int kIndexThreshold = 12;

// White space between tokens: tab, line feed, carriage return and blank.
constexpr bool IsMarkupSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// White space inside values: 0x09 to 0x0D and the blank.
constexpr bool IsValueSpace(unsigned char c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }

inline const char* SkipMarkupSpace(const char* p)
{
    while (IsMarkupSpace(static_cast<unsigned char>(*p))) ++p;
    return p;
}

// ParseMatch of a one-character token.
inline bool MatchChar(const char*& cursor, char ch)
{
    const char* p = SkipMarkupSpace(cursor);
    if (*p != ch || ch == '\0') return false;
    cursor = p + 1;
    return true;
}

// Names take ASCII letters, digits, "-", ":" and "_" only.
struct NameBytes {
    bool table[256];
    constexpr NameBytes() : table()
    {
        for (int c = 0; c < 256; ++c) {
            table[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == ':' || c == '_';
        }
    }
};
constexpr NameBytes kNameBytes;

inline bool IsNameByte(unsigned char c) { return kNameBytes.table[c]; }


inline char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether a byte of [p, end) is 0x80 or above; eight bytes at a time.
inline bool HasHighByte(const char* p, const char* end)
{
    uint64_t bits = 0;
    for (; end - p >= 8; p += 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        bits |= word;
    }
    for (; p < end; ++p) bits |= static_cast<unsigned char>(*p);
    return (bits & 0x8080808080808080ull) != 0;
}

// What the bytes of [p, end) are, looked at eight at a time: whether one is 0x80 or above, and
// whether one is a byte that a value does not take as it stands ("&", white space, control
// bytes).
struct ValueBytes {
    bool high;
    bool special;
};

inline ValueBytes ScanValueBytes(const char* p, const char* end)
{
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kHighs = 0x8080808080808080ull;
    uint64_t high = 0;
    uint64_t special = 0;
    for (; end - p >= 8; p += 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        high |= word;
        const uint64_t notAmp = word ^ (kOnes * '&');
        special |= ((word - kOnes * 0x21) & ~word) | ((notAmp - kOnes) & ~notAmp);
    }
    bool tailSpecial = false;
    for (; p < end; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        high |= c;
        tailSpecial |= c < 0x21 || c == '&';
    }
    return {(high & kHighs) != 0, (special & kHighs) != 0 || tailSpecial};
}

// The first ch (an ASCII byte) at or after p, stepping over double-byte characters whole (their
// second byte is never a match); null when the text ends first.
inline const char* FindChar(const char* p, char ch)
{
    // Mostly ASCII: find the byte with the library's scan, then walk by characters only when a
    // byte at or above 0x80 comes before it.
    const char* found = std::strchr(p, ch);
    const char* limit = found ? found : p + std::strlen(p);
    if (!HasHighByte(p, limit)) return found;
    for (;;) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == static_cast<unsigned char>(ch)) return p;
        if (c == 0) return nullptr;
        p += (platform::IsLeadByte(c) && p[1] != 0) ? 2 : 1;
    }
}

// Whether a name holds an ASCII capital outside double-byte characters, which its key would
// have in lower case.
inline bool HasCapital(const std::string& name)
{
    const size_t length = name.size();
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c >= 'A' && c <= 'Z') return true;
        if (platform::IsLeadByte(c) && i + 1 < length) ++i;
    }
    return false;
}

// The key an attribute is filed under: its name with the ASCII letters outside double-byte
// characters lower-cased, as CString::MakeLower does.
inline void MakeKey(CString& key)
{
    if (key.IsEmpty()) return;
    const int length = key.GetLength();
    char* p = key.GetBuffer(length);
    for (int i = 0; i < length; ++i) {
        if (platform::IsLeadByte(static_cast<unsigned char>(p[i])) && i + 1 < length) {
            ++i;
        } else {
            p[i] = AsciiLower(p[i]);
        }
    }
}

// Appends the value text in [p, end) (which holds no 0 byte) to out and returns where the
// reading stopped: end, or earlier at a reference it cannot read.
const char* ReadValue(const char* p, const char* end, CString& out);

// Hides a pointer's value from the optimiser, so that a check of `this` against null (the
// model's calls that are safe on a null node) is not folded away.
template <class T>
inline T* Opaque(T* p)
{
    asm("" : "+r"(p));
    return p;
}

}  // namespace xmlimpl
