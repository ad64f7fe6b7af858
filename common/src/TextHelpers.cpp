#include "common/TextHelpers.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {

char UpperByte(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// The first position of text at which the m bytes of needle match, compared after toupper.
const char* FindNoCase(const char* text, const char* needle, size_t m)
{
    if (!text || !needle) return nullptr;
    if (m == 0) return text;
    const size_t length = std::strlen(text);
    for (size_t pos = 0; pos + m <= length; ++pos) {
        size_t k = 0;
        while (k < m && UpperByte(text[pos + k]) == UpperByte(needle[k])) ++k;
        if (k == m) return text + pos;
    }
    return nullptr;
}

}  // namespace

CString ToHex(const BYTE* p, DWORD n)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    if (!p || !n) return CString();
    out.reserve(static_cast<size_t>(n) * 3);
    for (DWORD i = 0; i < n; ++i) {
        if (i) out.push_back(' ');
        out.push_back(kDigits[p[i] >> 4]);
        out.push_back(kDigits[p[i] & 0x0F]);
    }
    return CString(std::move(out));
}

CString ToASCII(const BYTE* p, DWORD n)
{
    std::string out;
    if (!p || !n) return CString();
    out.reserve(n);
    for (DWORD i = 0; i < n; ++i) out.push_back(p[i] >= 0x20 ? static_cast<char>(p[i]) : '.');
    return CString(std::move(out));
}

const char* _tcsistr(const char* text, const char* needle)
{
    return FindNoCase(text, needle, needle ? std::strlen(needle) : 0);
}

const char* _tcsnistr(const char* text, const char* needle, DWORD n)
{
    // Never compare past the needle's terminator, whatever n says.
    const size_t length = needle ? std::strlen(needle) : 0;
    return FindNoCase(text, needle, n < length ? n : length);
}

void Replace(CString& text, const char* from, const char* to)
{
    if (!from || !*from) return;
    if (!to) to = "";
    if (std::strstr(to, from)) return;
    const int fromLength = static_cast<int>(std::strlen(from));
    // Each round looks again at the text before the replacement, so an occurrence that a
    // replacement forms with the text before it is replaced too. Nothing that ends before the
    // replaced spot can match (it would have been found first), so the search may resume one
    // needle short of it with the same result as a search from the start.
    for (int pos = text.Find(from); pos >= 0;) {
        text = text.Left(pos) + to + text.Mid(pos + fromLength);
        pos = text.Find(from, pos > fromLength - 1 ? pos - fromLength + 1 : 0);
    }
}
