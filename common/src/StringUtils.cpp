/*
 * Converts text between code pages and between binary, Base64 and URL-escaped forms. The code page
 * calls go straight to the platform layer; the others build a CString or, for decoded Base64, fill
 * the caller's buffer. Base64 input is checked in full before any of it is decoded, so bad text
 * gives no partial output, whereas URL decoding copies malformed escapes through unchanged.
 */
#include "common/StringUtils.h"

#include <cstring>

#include "HexDigits.h"
#include "platform/CodePage.h"

namespace {

const char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// A multiple of four, so a line break falls between quads: 64 characters carry 48 bytes.
constexpr UINT kBase64LineLength = 64;

int Base64Value(char c)
{
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Checks RFC 4648 form: whole quads of the alphabet, "=" only as the last one or two
// characters. Returns the decoded length, or -1.
long Base64DecodedLength(const char* text, size_t length)
{
    if (length % 4 != 0) return -1;
    size_t padding = 0;
    if (length > 0 && text[length - 1] == '=') ++padding;
    if (length > 1 && text[length - 2] == '=') ++padding;
    for (size_t i = 0; i < length - padding; ++i) {
        if (Base64Value(text[i]) < 0) return -1;
    }
    // "TQ==" has length 4 and padding 2, so it decodes to 4 / 4 * 3 - 2 = 1 byte.
    return static_cast<long>(length / 4 * 3 - padding);
}

bool KeptByURLEncode(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_';
}

bool IsWhiteSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

CString CStringUtils::GBKToUTF8(const char* text) { return platform::AnsiToUtf8(text); }

CString CStringUtils::UTF8ToGBK(const char* text) { return platform::Utf8ToAnsi(text); }

// The caller's buffer needs room for the decoded bytes plus the closing 0 byte. A return of 0
// means null, empty or malformed text; a non-null buffer then holds just that 0 byte. Line feeds
// are outside the alphabet and make the text malformed.
UINT CStringUtils::Base64ToBin(const char* text, BYTE* out)
{
    if (!out) return 0;
    out[0] = 0;
    if (!text) return 0;
    const size_t length = std::strlen(text);
    const long decoded = Base64DecodedLength(text, length);
    if (decoded <= 0) return 0;

    UINT written = 0;
    for (size_t i = 0; i < length; i += 4) {
        DWORD quad = 0;
        for (size_t j = 0; j < 4; ++j) {
            const int value = Base64Value(text[i + j]);
            // Padding counts as zero bits to keep the quad 24 bits wide; the limit on written
            // below then drops the bytes it stands for.
            quad = (quad << 6) | static_cast<DWORD>(value < 0 ? 0 : value);
        }
        for (int shift = 16; shift >= 0 && written < static_cast<UINT>(decoded); shift -= 8) {
            out[written++] = static_cast<BYTE>((quad >> shift) & 0xFF);
        }
    }
    out[written] = 0;
    return written;
}

CString CStringUtils::BinToBase64(const BYTE* data, UINT length)
{
    CString text;
    if (!data || length == 0) return text;
    UINT onLine = 0;
    for (UINT i = 0; i < length; i += 3) {
        const UINT count = length - i < 3 ? length - i : 3;
        DWORD triple = static_cast<DWORD>(data[i]) << 16;
        if (count > 1) triple |= static_cast<DWORD>(data[i + 1]) << 8;
        if (count > 2) triple |= data[i + 2];
        for (UINT j = 0; j < 4; ++j) {
            // A group of count bytes fills count + 1 characters and the rest is "=". The single
            // byte 0x4D gives indices 19 and 16, hence "TQ==".
            const char c = j <= count ? kBase64Alphabet[(triple >> (18 - 6 * j)) & 0x3F] : '=';
            text.AppendChar(c);
            if (++onLine == kBase64LineLength) {
                text.AppendChar('\n');
                onLine = 0;
            }
        }
    }
    // Closes a partly filled line only; after exactly 48 bytes the loop has already written the
    // line feed.
    if (onLine != 0) text.AppendChar('\n');
    return text;
}

CString CStringUtils::URLEncode(const char* text)
{
    CString result;
    if (!text) return result;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        if (KeptByURLEncode(*p)) {
            result.AppendChar(static_cast<char>(*p));
        } else if (IsWhiteSpace(*p)) {
            // All white space becomes "+", so a tab or line feed comes back from URLDecode as a
            // blank. A literal "+" is escaped below and survives the round trip.
            result.AppendChar('+');
        } else {
            result.AppendChar('%');
            result.AppendChar(common_internal::kUpperHexDigits[*p >> 4]);
            result.AppendChar(common_internal::kUpperHexDigits[*p & 0x0F]);
        }
    }
    return result;
}

CString CStringUtils::URLDecode(const char* text)
{
    CString result;
    if (!text) return result;
    for (const char* p = text; *p; ++p) {
        if (*p == '+') {
            result.AppendChar(' ');
            continue;
        }
        // p[1] is read only when it is not the terminator, so a "%" at the end stays in bounds.
        const int high = (*p == '%' && p[1]) ? common_internal::HexDigitValue(p[1]) : -1;
        const int low = high >= 0 ? common_internal::HexDigitValue(p[2]) : -1;
        if (low >= 0) {
            result.AppendChar(static_cast<char>(high * 16 + low));
            p += 2;
        } else {
            // A "%" without two hex digits stays as it is, and the characters after it are then
            // decoded in their own right.
            result.AppendChar(*p);
        }
    }
    return result;
}
