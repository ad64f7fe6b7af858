/*
 * Builds the two web addresses of a crash report as plain strings. Only the adapter text and the
 * user id are encoded; the hosts go in as given, and OpenHelpPage leaves the judgement of the help
 * address to the shell's address rule.
 */
#include "graphicsprobe/ReportText.h"

namespace graphicsprobe {

namespace {

bool IsAsciiLetterOrDigit(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsWhiteSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

// Works byte by byte, so a multi-byte character becomes several escapes. A hyphen, 0x2D, gives
// "%2D", and the newline that ends the adapter text gives "+".
CString EncodeURLText(const CString& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(static_cast<size_t>(text.GetLength()) * 3);
    // Unsigned bytes keep values from 0x80 up positive, so c >> 4 stays within the 16 hex digits.
    for (unsigned char c : text.str()) {
        if (IsAsciiLetterOrDigit(c)) {
            out += static_cast<char>(c);
        } else if (IsWhiteSpace(c)) {
            out += '+';
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return CString(std::move(out));
}

CString FormatAdapterText(const BYTE address[6])
{
    CString text;
    text.Format("%02X-%02X-%02X-%02X-%02X-%02X\n", address[0], address[1], address[2], address[3], address[4],
                address[5]);
    return text;
}

CString BuildReportAddress(const CString& apiHost, const CString& adapterText, const CString& userId)
{
    CString address("http://");
    address += apiHost;
    address += "/act/client.action.php?act=opengl&mac=";
    address += EncodeURLText(adapterText);
    address += "&uid=";
    address += EncodeURLText(userId);
    return address;
}

CString BuildHelpAddress(const CString& webHost)
{
    CString address("http://");
    address += webHost;
    address += "/index/p145.htm";
    return address;
}

}  // namespace graphicsprobe
