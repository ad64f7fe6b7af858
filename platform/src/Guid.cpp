/*
 * Makes random version-4 GUIDs and converts GUIDs to and from their text form. Both the generator
 * and the parser fill Data1 to Data3 by value, most significant digits first, so the text reads
 * the same on any byte order. The parser accepts what GuidToString writes, and also lower-case
 * digits and text without braces.
 */
#include "platform/Guid.h"

#include <cstdio>
#include <cstring>

#include <random>

#include "GuidRandom.h"

namespace platform {

// Random bits with the version-4 markers: the native build's GUIDs, and the Windows build's
// should the system call fail (CreateGuid itself is in Guid_win.cpp and Guid_posix.cpp).
GUID CreateRandomGuid()
{
    GUID guid{};
    std::random_device device;
    uint8_t bytes[16];
    for (size_t i = 0; i < sizeof bytes; i += 4) {
        const uint32_t r = device();
        std::memcpy(bytes + i, &r, 4);
    }
    // The high half of byte 6 becomes the version, so the third group of the text starts with 4.
    // In byte 8 the top two bits become 10, so the fourth group starts with 8, 9, A or B.
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);
    guid.Data1 = static_cast<uint32_t>(bytes[0]) << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3];
    guid.Data2 = static_cast<uint16_t>(bytes[4] << 8 | bytes[5]);
    guid.Data3 = static_cast<uint16_t>(bytes[6] << 8 | bytes[7]);
    std::memcpy(guid.Data4, bytes + 8, 8);
    return guid;
}

CString GuidToString(const GUID& g)
{
    CString text;
    text.Format("{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", static_cast<unsigned>(g.Data1),
                g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5],
                g.Data4[6], g.Data4[7]);
    return text;
}

namespace {

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads `digits` hexadecimal digits at text; false on any other character.
bool ReadHex(const char*& text, int digits, uint32_t& value)
{
    value = 0;
    for (int i = 0; i < digits; ++i) {
        // The terminating NUL is not a digit, so a short text stops here and is never read past
        // its end. On failure, text stays at the offending character.
        const int v = HexValue(*text);
        if (v < 0) return false;
        value = value << 4 | static_cast<uint32_t>(v);
        ++text;
    }
    return true;
}

}  // namespace

// The result is built in a local and copied at the end, so guid keeps its old value when parsing
// fails.
bool GuidFromString(const char* text, GUID& guid)
{
    if (!text) return false;
    const bool braced = *text == '{';
    if (braced) ++text;
    uint32_t v = 0;
    GUID g{};
    if (!ReadHex(text, 8, v) || *text++ != '-') return false;
    g.Data1 = v;
    if (!ReadHex(text, 4, v) || *text++ != '-') return false;
    g.Data2 = static_cast<uint16_t>(v);
    if (!ReadHex(text, 4, v) || *text++ != '-') return false;
    g.Data3 = static_cast<uint16_t>(v);
    for (int i = 0; i < 8; ++i) {
        // The fourth group is the first two bytes of Data4; the hyphen comes before the third.
        if (i == 2 && *text++ != '-') return false;
        if (!ReadHex(text, 2, v)) return false;
        g.Data4[i] = static_cast<uint8_t>(v);
    }
    // A closing brace is required only after an opening one; without one it is trailing text,
    // which the next check refuses.
    if (braced && *text++ != '}') return false;
    if (*text != '\0') return false;
    guid = g;
    return true;
}

}  // namespace platform
