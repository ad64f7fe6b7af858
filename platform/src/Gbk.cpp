// Scans of GBK text for ASCII delimiters, one character at a time.
#include "platform/Gbk.h"

#include <algorithm>
#include <cstring>

namespace {

// Calls visit(pos) for every single-byte character of text in order until it returns true;
// the position it stopped at, or -1.
template <typename Visit>
int VisitSingles(const char* text, int length, Visit visit)
{
    if (text == nullptr) return -1;
    for (int pos = 0; pos < length;) {
        const int n = platform::CharLength(text, length, pos);
        if (n == 1 && visit(pos)) return pos;
        pos += n;
    }
    return -1;
}

}  // namespace

int platform::FindAscii(const char* text, int length, char ch, int start)
{
    return VisitSingles(text, length, [&](int pos) { return pos >= start && text[pos] == ch; });
}

int platform::FindLastAscii(const char* text, int length, char ch)
{
    int last = -1;
    VisitSingles(text, length, [&](int pos) {
        if (text[pos] == ch) last = pos;
        return false;
    });
    return last;
}

int platform::FindAnyAscii(const char* text, int length, const char* set)
{
    if (set == nullptr) return -1;
    return VisitSingles(text, length, [&](int pos) { return text[pos] != '\0' && std::strchr(set, text[pos]) != nullptr; });
}

int platform::LastPathSeparator(const char* text, int length)
{
    return std::max(FindLastAscii(text, length, '\\'), FindLastAscii(text, length, '/'));
}

bool platform::EndsWithPathSeparator(const char* text, int length)
{
    return length > 0 && LastPathSeparator(text, length) == length - 1;
}
