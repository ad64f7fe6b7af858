#include "webaddress/WebAddress.h"

#include <cstring>

namespace webaddress {

namespace {

bool IsAsciiLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(unsigned char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// c equals the lower-case ASCII character wanted, its letters in either case.
bool SameNoCase(unsigned char c, char wanted)
{
    return c == static_cast<unsigned char>(wanted) || (IsAsciiLetter(c) && (c | 0x20) == wanted);
}

// The scheme's length with its "://" (7 or 8), 0 for any other text.
size_t SchemeLength(const char* text)
{
    static const char* const kSchemes[] = {"http://", "https://"};
    for (const char* scheme : kSchemes) {
        size_t i = 0;
        while (scheme[i] && SameNoCase(static_cast<unsigned char>(text[i]), scheme[i])) ++i;
        if (!scheme[i]) return i;
    }
    return 0;
}

bool IsHostByte(unsigned char c) { return IsAsciiLetter(c) || IsDigit(c) || c == '-' || c == '.' || c == '_'; }

// One to five digits naming 1 to 65535.
bool IsPort(const char* text, size_t length)
{
    if (length == 0 || length > 5) return false;
    unsigned value = 0;
    for (size_t i = 0; i < length; ++i) {
        if (!IsDigit(static_cast<unsigned char>(text[i]))) return false;
        value = value * 10 + static_cast<unsigned>(text[i] - '0');
    }
    return value >= 1 && value <= 65535;
}

// Why the authority (host and port) cannot be used; null when it can.
const char* AuthorityRefusal(const char* authority, size_t length)
{
    if (length == 0) return "no host";
    size_t hostEnd = 0;
    if (authority[0] == '[') {
        // An IPv6 literal: hexadecimal digits, colons and dots between brackets.
        size_t i = 1;
        while (i < length && (IsHexDigit(static_cast<unsigned char>(authority[i])) || authority[i] == ':' ||
                              authority[i] == '.'))
            ++i;
        if (i == 1 || i == length || authority[i] != ']') return "the host is not a host name";
        hostEnd = i + 1;
    } else {
        while (hostEnd < length && IsHostByte(static_cast<unsigned char>(authority[hostEnd]))) ++hostEnd;
        if (hostEnd == 0) return "no host";
    }
    if (hostEnd == length) return nullptr;
    if (authority[hostEnd] != ':') return "the host is not a host name";
    return IsPort(authority + hostEnd + 1, length - hostEnd - 1) ? nullptr : "the port is not a number from 1 to 65535";
}

// RFC 3986 section 2: outside the unreserved and reserved characters and the percent sign, no
// byte stands in a URL. Those are the ones a command line or a shell could also read as its own.
bool MayStand(unsigned char c)
{
    if (c <= 0x20 || c >= 0x7F) return false;
    return std::strchr("\"<>\\^`{|}", c) == nullptr;
}

const char kHex[] = "0123456789ABCDEF";

// The bytes after the authority, each one that may not stand written as %XX.
void AppendEncoded(const char* rest, std::string& out)
{
    for (const char* p = rest; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        const bool escape = c == '%' && IsHexDigit(static_cast<unsigned char>(p[1])) &&
                            IsHexDigit(static_cast<unsigned char>(p[2]));
        if (escape || (c != '%' && MayStand(c))) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
}

ShellAddress Refused(const char* why)
{
    ShellAddress result;
    result.refusal = why;
    return result;
}

}  // namespace

ShellAddress CheckWebAddress(const char* text)
{
    if (!text || !*text) return Refused("no address");
    const size_t schemeLength = SchemeLength(text);
    if (!schemeLength) return Refused("not an http:// or https:// address");
    const char* authority = text + schemeLength;
    const size_t authorityLength = std::strcspn(authority, "/?#");
    if (const char* why = AuthorityRefusal(authority, authorityLength)) return Refused(why);

    ShellAddress result;
    result.address = schemeLength == 7 ? "http://" : "https://";
    result.address.append(authority, authorityLength);
    AppendEncoded(authority + authorityLength, result.address);
    if (result.address.size() > kMaxShellAddress) return Refused("longer than the shell is given");
    return result;
}

}  // namespace webaddress
