// Value text as read from documents: white space folded, entity and character references
// resolved into ANSI code page text.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "XMLInternal.h"
#include "common/XML.h"
#include "platform/CodePage.h"

namespace {

struct NamedEntity {
    const char* name;  // with its ";"
    int length;
    char ch;
};

const NamedEntity kNamedEntities[] = {
    {"amp;", 4, '&'}, {"lt;", 3, '<'}, {"gt;", 3, '>'}, {"quot;", 5, '"'}, {"apos;", 5, '\''}, {"nbsp;", 5, ' '},
};

// Past the last code point, so that an overlong number cannot wrap round to a valid one.
constexpr uint32_t kBeyondUnicode = 0x110000;

bool MatchesNoCase(const char* p, const char* end, const NamedEntity& entity)
{
    if (end - p < entity.length) return false;
    for (int i = 0; i < entity.length; ++i) {
        if (xmlimpl::AsciiLower(p[i]) != entity.name[i]) return false;
    }
    return true;
}

int DigitValue(char c, bool hex)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (!hex) return -1;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The character as text in the ANSI code page, written at out with room for `room` bytes (the
// length of the reference, which no code page's form of one character exceeds). That code page
// holds nothing beyond the basic plane, so those characters, lone surrogates and numbers past
// Unicode become its default character.
char* PutCodePoint(uint32_t cp, char* out, size_t room)
{
    if (cp < 0x80) {
        *out++ = static_cast<char>(cp);
        return out;
    }
    if (cp <= 0xFFFF && (cp < 0xD800 || cp >= 0xE000)) {
        const wchar_t wide = static_cast<wchar_t>(cp);
        const std::string bytes = platform::WideToMultiByte(CP_ACP, &wide, 1);
        if (!bytes.empty() && bytes.size() <= room) return std::copy(bytes.begin(), bytes.end(), out);
    }
    *out++ = '?';
    return out;
}

// Reads "#..." after an "&" at amp, writing the character at out. Returns where the reading goes
// on, or null when it stops at *stop: a reference that is not a number (stop inside it), the
// number 0 (stop at the "&", so the text reads as failed even at its very end) or a number
// without ";" in the range (stop after the number).
const char* ReadNumericReference(const char* amp, const char* end, char*& out, const char*& stop)
{
    const char* p = amp + 2;  // past "&#"
    if (p >= end) {
        stop = p;
        return nullptr;
    }
    const bool hex = *p == 'x';
    if (hex) {
        ++p;
    } else if (DigitValue(*p, false) < 0) {
        stop = p;
        return nullptr;
    }
    uint32_t value = 0;
    for (int digit; p < end && (digit = DigitValue(*p, hex)) >= 0; ++p) {
        value = value * (hex ? 16 : 10) + static_cast<uint32_t>(digit);
        if (value > kBeyondUnicode) value = kBeyondUnicode;
    }
    if (value == 0) {
        stop = amp;
        return nullptr;
    }
    out = PutCodePoint(value, out, static_cast<size_t>(p - amp));
    const char* const afterNumber = p;
    while (p < end && *p != ';') ++p;
    if (p == end) {
        stop = afterNumber;
        return nullptr;
    }
    return p + 1;
}

// Bytes copied as they stand: all but "&" and white space.
struct OrdinaryBytes {
    bool table[256];
    constexpr OrdinaryBytes() : table()
    {
        for (int c = 0; c < 256; ++c) table[c] = c != '&' && !xmlimpl::IsValueSpace(static_cast<unsigned char>(c));
    }
};
constexpr OrdinaryBytes kOrdinary;

inline bool IsOrdinary(unsigned char c) { return kOrdinary.table[c]; }

// The end of the run of ordinary bytes at p in [p, end). Whole words are passed over while
// none of their bytes is "&" or below 0x21 (a superset of white space), then bytes one by one.
inline const char* SkipOrdinary(const char* p, const char* end)
{
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kHighs = 0x8080808080808080ull;
    while (end - p >= 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        const uint64_t low = (word - kOnes * 0x21) & ~word & kHighs;
        const uint64_t notAmp = word ^ (kOnes * '&');
        const uint64_t amp = (notAmp - kOnes) & ~notAmp & kHighs;
        if (low | amp) break;
        p += 8;
    }
    while (p < end && IsOrdinary(static_cast<unsigned char>(*p))) ++p;
    return p;
}

// Writes the value text of [p, end) at w, which has room for end - p bytes (nothing in a value
// reads longer than it is written); first is where this value's text starts. Returns the end
// of the text written and leaves p where the reading stopped: end, or earlier at a reference
// it cannot read.
char* WriteValue(const char*& p, const char* end, char* const first, char* w)
{
    while (p < end) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (xmlimpl::IsValueSpace(c)) {
            // Leading white space leaves nothing; any other run leaves one blank.
            if (w > first) *w++ = ' ';
            do {
                ++p;
            } while (p < end && xmlimpl::IsValueSpace(static_cast<unsigned char>(*p)));
        } else if (c == '&') {
            const char* amp = p++;
            if (p == end) break;  // a final "&" is dropped
            const NamedEntity* named = nullptr;
            for (const NamedEntity& entity : kNamedEntities) {
                if (MatchesNoCase(p, end, entity)) {
                    named = &entity;
                    break;
                }
            }
            if (named) {
                *w++ = named->ch;
                p += named->length;
            } else if (*p == '#') {
                const char* stop = nullptr;
                p = ReadNumericReference(amp, end, w, stop);
                if (!p) {
                    p = stop;
                    break;
                }
            } else {
                *w++ = '&';  // not a reference: the name follows as ordinary text
            }
        } else {
            const char* ordinary = p;
            p = SkipOrdinary(p + 1, end);
            std::memcpy(w, ordinary, static_cast<size_t>(p - ordinary));
            w += p - ordinary;
        }
    }
    return w;
}

// Values up to this long are put together on the stack and then copied once into their string.
constexpr size_t kStackValue = 256;

}  // namespace

namespace xmlimpl {

const char* ReadValue(const char* p, const char* end, CString& out)
{
    // Leading white space leaves nothing, so text between child elements costs no writing.
    while (p < end && IsValueSpace(static_cast<unsigned char>(*p))) ++p;
    // Mostly a value is one run of ordinary bytes: it is taken as it stands.
    const char* run = p;
    p = SkipOrdinary(p, end);
    if (p == end) {
        out.Append(run, static_cast<int>(p - run));
        return p;
    }
    const size_t room = static_cast<size_t>(end - run);
    if (room <= kStackValue) {
        char local[kStackValue];
        std::memcpy(local, run, static_cast<size_t>(p - run));
        const char* const written = WriteValue(p, end, local, local + (p - run));
        out.Append(local, static_cast<int>(written - local));
        return p;
    }
    // The room is taken once, before the run is copied, so the text is not moved again.
    const int base = out.GetLength();
    char* const buffer = out.GetBuffer(base + static_cast<int>(room));
    char* const first = buffer + base;
    std::memcpy(first, run, static_cast<size_t>(p - run));
    char* const written = WriteValue(p, end, first, first + (p - run));
    out.ReleaseBuffer(static_cast<int>(written - buffer));
    return p;
}

}  // namespace xmlimpl

CString CXMLNode::StringToValue(const char*& pszCursor, int nLength)
{
    CString value;
    if (!pszCursor || nLength <= 0) return value;
    // A 0 byte ends the range early.
    const char* end = pszCursor;
    while (end - pszCursor < nLength && *end) ++end;
    pszCursor = xmlimpl::ReadValue(pszCursor, end, value);
    return value;
}
