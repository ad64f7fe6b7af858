// Native code-page conversions, written to give the same results as the Windows build: UTF-8
// is decoded as the system decodes it (each invalid piece becomes one U+FFFD), GBK comes from
// iconv's CP936 with the code page's single-byte extras and user-defined areas.
#include "platform/CodePage.h"

#include <iconv.h>

#include <cstring>
#include <mutex>
#include <vector>

namespace platform {
namespace {

constexpr wchar_t kReplacement = 0xFFFD;
constexpr char kDefaultChar = '?';

// CP_ACP counts as 936 here, in step with AnsiCodePage below.
bool IsGbk(UINT codePage) { return codePage == CP_ACP || codePage == 936; }

// --- UTF-8 -------------------------------------------------------------------------------

void DecodeUtf8(const unsigned char* s, size_t n, std::wstring& out)
{
    size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i++];
        if (c < 0x80) {
            out.push_back(c);
            continue;
        }
        int need;
        uint32_t value;
        // C0 and C1 could only begin overlong forms and F5 upwards would pass U+10FFFF, so these,
        // like a stray continuation byte, fall to the last branch and cost one U+FFFD each.
        if (c >= 0xC2 && c <= 0xDF) {
            need = 1;
            value = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            need = 2;
            value = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            need = 3;
            value = c & 0x07;
        } else {
            out.push_back(kReplacement);
            continue;
        }
        // Continuation bytes are taken while they fit; the first one also rules out overlong
        // forms, surrogates and values past U+10FFFF. A piece that breaks off is one U+FFFD.
        bool valid = true;
        for (int k = 1; k <= need; ++k) {
            // The byte that does not fit is not consumed; the outer loop reads it again as the
            // start of a character. E4 41 therefore gives U+FFFD and then "A".
            if (i >= n || (s[i] & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            value = value << 6 | (s[i++] & 0x3F);
            // After the first continuation byte, value holds the top ten of sixteen bits: below
            // 0x20 means below U+0800 (overlong), and 0x360 to 0x37F means U+D800 to U+DFFF. ED A0
            // 80 stops here at 0x360 with A0 already consumed, and the leftover 80 becomes a
            // second U+FFFD.
            if (k == 1 && need == 2 && (value < 0x20 || (value >= 0x360 && value < 0x380))) {
                valid = false;
                break;
            }
            // The same test with twelve bits still to come: 0x10 stands for U+10000, the smallest
            // four-byte value, and 0x110 for U+110000, the first one past the end.
            if (k == 1 && need == 3 && (value < 0x10 || value >= 0x110)) {
                valid = false;
                break;
            }
        }
        out.push_back(valid ? static_cast<wchar_t>(value) : kReplacement);
    }
}

// Takes each wchar_t as a whole code point. Surrogate halves are not joined here, so a pair comes
// out as two U+FFFD; WideFromUtf16 does the joining beforehand.
void EncodeUtf8(const wchar_t* w, size_t n, std::string& out)
{
    for (size_t i = 0; i < n; ++i) {
        uint32_t c = static_cast<uint32_t>(w[i]);
        if ((c >= 0xD800 && c < 0xE000) || c > 0x10FFFF) c = kReplacement;
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | c >> 6));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            // U+4E2D becomes E4 B8 AD: the top four bits (4), the middle six (0x38) and the low
            // six (0x2D), each under its marker bits.
            out.push_back(static_cast<char>(0xE0 | c >> 12));
            out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | c >> 18));
            out.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
}

// --- GBK -------------------------------------------------------------------------------------

// The user-defined areas of the code page map in order onto the private use area.
char16_t UserDefined(unsigned lead, unsigned trail)
{
    // The bases follow from the sizes of the areas: 6 leads of 94 trails are 0x234 characters, so
    // the second area starts at 0xE234; its 7 leads of 94 add 0x292, so the third starts at
    // 0xE4C6.
    if (lead >= 0xAA && lead <= 0xAF && trail >= 0xA1 && trail <= 0xFE) return 0xE000 + (lead - 0xAA) * 94 + (trail - 0xA1);
    if (lead >= 0xF8 && lead <= 0xFE && trail >= 0xA1 && trail <= 0xFE) return 0xE234 + (lead - 0xF8) * 94 + (trail - 0xA1);
    if (lead >= 0xA1 && lead <= 0xA7 && trail >= 0x40 && trail <= 0xA0 && trail != 0x7F) {
        // Trail 0x7F is not used, which leaves 96 trails per lead and moves those above it down by
        // one: A2 80 gives 0xE4C6 + 96 + 64 - 1 = 0xE565.
        return 0xE4C6 + (lead - 0xA1) * 96 + (trail - 0x40) - (trail > 0x7F ? 1 : 0);
    }
    return 0;
}

// Both directions of the double-byte table, built once from iconv.
struct GbkTables {
    char16_t decode[126][256] = {};  // [lead - 0x81][trail]; 0 = no character
    // Zero can mean "no code" because a real entry has a lead byte of at least 0x81.
    std::vector<uint16_t> encode = std::vector<uint16_t>(0x10000, 0);  // code unit -> lead << 8 | trail

    GbkTables()
    {
        // Naming the byte order keeps iconv from putting a byte order mark before the character,
        // which would break the two-byte check in Lookup.
        iconv_t cd = iconv_open("UTF-16LE", "CP936");
        for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
            for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
                char16_t unit = trail == 0x7F ? 0 : Lookup(cd, lead, trail);
                // The user-defined areas only fill what iconv leaves empty. If iconv could not be
                // opened, they are all the table holds.
                if (!unit) unit = UserDefined(lead, trail);
                decode[lead - 0x81][trail] = unit;
                // When several pairs decode to the same unit, the first in lead and trail order is
                // kept for encoding; the others still decode but do not round-trip.
                if (unit && !encode[unit]) encode[unit] = static_cast<uint16_t>(lead << 8 | trail);
            }
        }
        if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    }

    static char16_t Lookup(iconv_t cd, unsigned lead, unsigned trail)
    {
        if (cd == reinterpret_cast<iconv_t>(-1)) return 0;
        char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        unsigned char out[8];
        char* inPtr = in;
        char* outPtr = reinterpret_cast<char*>(out);
        size_t inLeft = 2, outLeft = sizeof out;
        // Puts the shared descriptor back in its initial state, so a pair that failed cannot
        // affect the next one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft != 0) return 0;
        // Only a result of exactly one UTF-16 unit fits the table; anything longer or shorter
        // counts as no character.
        if (sizeof out - outLeft != 2) return 0;
        return static_cast<char16_t>(out[0] | out[1] << 8);
    }
};

const GbkTables& Gbk()
{
    // Built on the first call. The language makes this initialisation happen once even when
    // threads race, and the tables are constant afterwards, so readers need no lock.
    static const GbkTables tables;
    return tables;
}

void DecodeGbk(const unsigned char* s, size_t n, std::wstring& out)
{
    const GbkTables& t = Gbk();
    for (size_t i = 0; i < n;) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            out.push_back(c);
            ++i;
        } else if (c == 0x80) {
            out.push_back(0x20AC);
            ++i;
        } else if (c == 0xFF) {
            out.push_back(0xF8F5);
            ++i;
        } else if (i + 1 < n && s[i + 1] != 0) {
            // A lead byte takes the next byte with it, whether or not the pair is a character.
            const char16_t unit = t.decode[c - 0x81][s[i + 1]];
            // D6 D0 reads decode[0x55][0xD0]. An unknown pair gives a single "?" for both bytes,
            // so 81 20 swallows the space.
            out.push_back(unit ? static_cast<wchar_t>(unit) : L'?');
            i += 2;
        } else {
            // A lead byte at the end of the text or before a NUL is consumed alone, so the NUL
            // still comes out as its own character.
            out.push_back(L'?');
            ++i;
        }
    }
}

// usedDefault is set to true but never cleared, so the caller must pass it in as false.
void EncodeGbk(const wchar_t* w, size_t n, std::string& out, bool& usedDefault)
{
    const GbkTables& t = Gbk();
    for (size_t i = 0; i < n; ++i) {
        const uint32_t c = static_cast<uint32_t>(w[i]);
        uint16_t code = 0;
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        // This and 0xF8F5 mirror the single-byte cases of DecodeGbk. They are tested before the
        // table, so they are written as one byte whatever the table holds.
        if (c == 0x20AC) {
            out.push_back('\x80');
            continue;
        }
        if (c == 0xF8F5) {
            out.push_back('\xFF');
            continue;
        }
        // The table covers 16-bit units only; the test keeps a larger wchar_t from indexing past
        // its end.
        if (c < 0x10000) code = t.encode[c];
        if (code) {
            out.push_back(static_cast<char>(code >> 8));
            out.push_back(static_cast<char>(code & 0xFF));
            continue;
        }
        // A character beyond the BMP is two UTF-16 units on Windows, so two default characters.
        out.append(c >= 0x10000 && c <= 0x10FFFF ? 2 : 1, kDefaultChar);
        usedDefault = true;
    }
}

}  // namespace

UINT AnsiCodePage() { return 936; }

std::wstring MultiByteToWide(UINT codePage, const char* text, size_t length)
{
    std::wstring out;
    if (!text || length == 0) return out;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    // No decoder writes more than one wide character per input byte, so this is enough room. A
    // code page that is neither UTF-8 nor GBK yields an empty string.
    out.reserve(length);
    if (codePage == CP_UTF8) {
        DecodeUtf8(bytes, length, out);
    } else if (IsGbk(codePage)) {
        DecodeGbk(bytes, length, out);
    }
    return out;
}

std::string WideToMultiByte(UINT codePage, const wchar_t* text, size_t length, bool* usedDefault)
{
    std::string out;
    bool used = false;
    if (text && length) {
        if (codePage == CP_UTF8) {
            // Three bytes cover any character below U+10000; text with many four-byte characters
            // may make the string grow again.
            out.reserve(length * 3);
            EncodeUtf8(text, length, out);
        } else if (IsGbk(codePage)) {
            out.reserve(length * 2);
            EncodeGbk(text, length, out, used);
        }
    }
    // Written on every path, empty input included. For UTF-8 it is false even when a surrogate was
    // replaced by U+FFFD.
    if (usedDefault) *usedDefault = used;
    return out;
}

}  // namespace platform
