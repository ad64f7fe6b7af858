/*
 * Holds text as bytes in a std::string and treats it as a mix of one-byte and double-byte
 * characters. Lengths and positions count bytes, but searching, trimming, case changes and
 * replacing step by whole characters, mostly through FindChar, so the second byte of a character
 * in the text is not mistaken for an ASCII one. Slices go through Mid, which clamps its arguments,
 * and formatting ends in AppendFormatV. GetBuffer and ReleaseBuffer work as a pair around direct
 * writes.
 */
#include "platform/CString.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/Exceptions.h"

namespace {

const char kWhiteSpace[] = " \t\n\v\f\r";

// Only ASCII letters change, whatever the locale, so bytes of 0x80 and above stay as they are.
inline char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
inline char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

int Clamp(int value, int low, int high) { return std::max(low, std::min(value, high)); }

// Position of the first character at or after start (aligned to character boundaries) for which
// match(pos, charLength) holds, or -1.
template <typename Match>
int FindChar(const std::string& text, int start, Match match)
{
    const int length = static_cast<int>(text.size());
    // The walk starts at 0 even for a later start, because boundaries can only be found from the
    // front. A start inside a character goes on to the next one. Callers whose match never returns
    // true use this to visit every character.
    for (int pos = 0; pos < length;) {
        const int n = platform::CharLength(text.data(), length, pos);
        if (pos >= start && match(pos, n)) return pos;
        pos += n;
    }
    return -1;
}

bool InSet(const char* set, const char* ch, int n)
{
    // strchr also finds the terminator, so a zero byte in the text is ruled out by the second
    // test.
    if (n == 1) return std::strchr(set, *ch) != nullptr && *ch != '\0';
    const int setLength = static_cast<int>(std::strlen(set));
    for (int i = 0; i < setLength;) {
        const int m = platform::CharLength(set, setLength, i);
        if (m == n && std::memcmp(set + i, ch, n) == 0) return true;
        i += m;
    }
    return false;
}

}  // namespace

// Longest prefix of at most maxBytes that does not split a character: with two double-byte
// characters and maxBytes 3 the result is 2, as the second would end at 4.
int platform::SafeCut(const char* text, int length, int maxBytes)
{
    if (maxBytes >= length) return length;
    int pos = 0;
    while (pos < maxBytes) {
        const int n = CharLength(text, length, pos);
        if (pos + n > maxBytes) break;
        pos += n;
    }
    return pos;
}

CString::CString(const char* text) : m_text(text ? text : "") {}

CString::CString(const char* text, int length)
{
    if (text && length > 0) m_text.assign(text, static_cast<size_t>(length));
}

CString::CString(char ch, int repeat)
{
    if (repeat > 0) m_text.assign(static_cast<size_t>(repeat), ch);
}

CString& CString::operator=(const char* text)
{
    if (text) {
        m_text.assign(text);  // safe when text points into this string
    } else {
        m_text.clear();
    }
    return *this;
}

CString& CString::operator=(char ch)
{
    m_text.assign(1, ch);
    return *this;
}

char CString::GetAt(int index) const
{
    if (index < 0 || index >= GetLength()) AfxThrowInvalidArgException();
    return m_text[static_cast<size_t>(index)];
}

void CString::SetAt(int index, char ch)
{
    if (index < 0 || index >= GetLength()) AfxThrowInvalidArgException();
    m_text[static_cast<size_t>(index)] = ch;
}

char* CString::GetBuffer(int minLength)
{
    // Added bytes are zeros. With "abc" and minLength 10 the size becomes 10, and ReleaseBuffer
    // with a negative length finds the first zero and cuts the text back to 3.
    if (minLength > GetLength()) m_text.resize(static_cast<size_t>(minLength));
    return &m_text[0];
}

char* CString::GetBufferSetLength(int length)
{
    m_text.resize(static_cast<size_t>(std::max(length, 0)));
    return &m_text[0];
}

void CString::ReleaseBuffer(int newLength)
{
    if (newLength < 0) newLength = static_cast<int>(strnlen(m_text.c_str(), m_text.size()));
    // A length beyond the buffer is limited to its size, so this never grows the text.
    m_text.resize(static_cast<size_t>(std::min(newLength, GetLength())));
}

CString& CString::operator+=(const CString& text)
{
    m_text += text.m_text;
    return *this;
}

CString& CString::operator+=(const char* text)
{
    if (text) m_text.append(text);
    return *this;
}

CString& CString::operator+=(char ch)
{
    m_text.push_back(ch);
    return *this;
}

void CString::Append(const char* text, int length)
{
    if (text && length > 0) m_text.append(text, static_cast<size_t>(length));
}

int CString::Compare(const char* text) const
{
    const int r = std::strcmp(m_text.c_str(), text ? text : "");
    return (r > 0) - (r < 0);
}

int CString::CompareNoCase(const char* text) const
{
    const unsigned char* a = reinterpret_cast<const unsigned char*>(m_text.c_str());
    const unsigned char* b = reinterpret_cast<const unsigned char*>(text ? text : "");
    for (;;) {
        // A lead byte right before the terminator counts as a single byte, so the step by 2 below
        // cannot pass the end. If only one side has a second byte, the other's is 0 and the
        // comparison ends there.
        const bool aLead = platform::IsLeadByte(*a) && a[1] != 0;
        const bool bLead = platform::IsLeadByte(*b) && b[1] != 0;
        int ca = aLead ? *a : static_cast<unsigned char>(AsciiLower(static_cast<char>(*a)));
        int cb = bLead ? *b : static_cast<unsigned char>(AsciiLower(static_cast<char>(*b)));
        if (ca != cb) return ca < cb ? -1 : 1;
        if (ca == 0) return 0;
        if (aLead) {
            if (a[1] != b[1]) return a[1] < b[1] ? -1 : 1;
            a += 2;
            b += 2;
        } else {
            ++a;
            ++b;
        }
    }
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const
{
    // first is clamped before count, as the room for count depends on it: Mid(3, 10) of "abcde"
    // gives count 2 and "de"; a first past the end gives an empty string.
    first = Clamp(first, 0, GetLength());
    count = Clamp(count, 0, GetLength() - first);
    return CString(m_text.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

CString CString::Left(int count) const { return Mid(0, count); }

CString CString::Right(int count) const
{
    count = Clamp(count, 0, GetLength());
    return Mid(GetLength() - count, count);
}

CString CString::SpanIncluding(const char* set) const
{
    const int end = FindChar(m_text, 0, [&](int pos, int n) { return !InSet(set, &m_text[pos], n); });
    return Left(end < 0 ? GetLength() : end);
}

CString CString::SpanExcluding(const char* set) const
{
    const int end = FindChar(m_text, 0, [&](int pos, int n) { return InSet(set, &m_text[pos], n); });
    return Left(end < 0 ? GetLength() : end);
}

CString CString::Tokenize(const char* tokens, int& start) const
{
    if (start < 0 || !tokens) {
        start = -1;
        return CString();
    }
    // Leading separators are skipped, so empty tokens do not appear. For "a,,b" split at "," the
    // calls return "a" with start 2, "b" with start 4, then an empty string with start -1, which
    // tells the caller to stop.
    const int first = FindChar(m_text, start, [&](int pos, int n) { return !InSet(tokens, &m_text[pos], n); });
    if (first < 0) {
        start = -1;
        return CString();
    }
    int end = FindChar(m_text, first, [&](int pos, int n) { return InSet(tokens, &m_text[pos], n); });
    if (end < 0) end = GetLength();
    // After a double-byte separator this points at its second byte; FindChar then goes on at the
    // next boundary.
    start = end < GetLength() ? end + 1 : end;
    return Mid(first, end - first);
}

int CString::Find(char ch, int start) const
{
    return FindChar(m_text, start, [&](int pos, int n) { return n == 1 && m_text[pos] == ch; });
}

int CString::Find(const char* text, int start) const
{
    // Empty text is found at start itself, up to and including the end of the string.
    if (!text || !*text) return start >= 0 && start <= GetLength() ? start : -1;
    const size_t n = std::strlen(text);
    return FindChar(m_text, start, [&](int pos, int) { return m_text.compare(pos, n, text) == 0; });
}

int CString::ReverseFind(char ch) const
{
    int last = -1;
    // Runs forward to the end and keeps the last hit, since character boundaries cannot be told
    // reliably from the back.
    FindChar(m_text, 0, [&](int pos, int n) {
        if (n == 1 && m_text[pos] == ch) last = pos;
        return false;
    });
    return last;
}

int CString::FindOneOf(const char* set) const
{
    if (!set) return -1;
    return FindChar(m_text, 0, [&](int pos, int n) { return InSet(set, &m_text[pos], n); });
}

CString& CString::MakeUpper()
{
    FindChar(m_text, 0, [&](int pos, int n) {
        if (n == 1) m_text[pos] = AsciiUpper(m_text[pos]);
        return false;
    });
    return *this;
}

CString& CString::MakeLower()
{
    FindChar(m_text, 0, [&](int pos, int n) {
        if (n == 1) m_text[pos] = AsciiLower(m_text[pos]);
        return false;
    });
    return *this;
}

CString& CString::MakeReverse()
{
    // Characters change places; the two bytes of a double-byte character keep their order.
    std::string reversed;
    reversed.reserve(m_text.size());
    const int length = GetLength();
    for (int pos = 0; pos < length;) {
        const int n = platform::CharLength(m_text.data(), length, pos);
        reversed.insert(0, m_text, static_cast<size_t>(pos), static_cast<size_t>(n));
        pos += n;
    }
    m_text.swap(reversed);
    return *this;
}

int CString::Replace(char from, char to)
{
    int count = 0;
    FindChar(m_text, 0, [&](int pos, int n) {
        if (n == 1 && m_text[pos] == from) {
            m_text[pos] = to;
            ++count;
        }
        return false;
    });
    return count;
}

int CString::Replace(const char* from, const char* to)
{
    if (!from || !*from) return 0;
    const size_t fromLength = std::strlen(from);
    const char* replacement = to ? to : "";
    std::string result;
    int count = 0;
    const int length = GetLength();
    for (int pos = 0; pos < length;) {
        // The result is built apart from the source, so inserted text is not searched again:
        // replacing "a" by "aa" in "aa" gives "aaaa" and 2. from and to may also point into this
        // string, as it changes only at the swap.
        if (m_text.compare(static_cast<size_t>(pos), fromLength, from) == 0) {
            result.append(replacement);
            pos += static_cast<int>(fromLength);
            ++count;
            continue;
        }
        const int n = platform::CharLength(m_text.data(), length, pos);
        result.append(m_text, static_cast<size_t>(pos), static_cast<size_t>(n));
        pos += n;
    }
    if (count) m_text.swap(result);
    return count;
}

int CString::Remove(char ch)
{
    std::string kept;
    kept.reserve(m_text.size());
    int removed = 0;
    const int length = GetLength();
    for (int pos = 0; pos < length;) {
        const int n = platform::CharLength(m_text.data(), length, pos);
        if (n == 1 && m_text[pos] == ch) {
            ++removed;
        } else {
            kept.append(m_text, static_cast<size_t>(pos), static_cast<size_t>(n));
        }
        pos += n;
    }
    m_text.swap(kept);
    return removed;
}

int CString::Insert(int index, char ch)
{
    // An index outside the text inserts at the nearer end.
    index = Clamp(index, 0, GetLength());
    m_text.insert(static_cast<size_t>(index), 1, ch);
    return GetLength();
}

int CString::Insert(int index, const char* text)
{
    index = Clamp(index, 0, GetLength());
    if (text) m_text.insert(static_cast<size_t>(index), text);
    return GetLength();
}

int CString::Delete(int index, int count)
{
    index = std::max(index, 0);
    // erase cuts an overlong count at the end but throws for an index past it, hence the check.
    // Delete(3, 10) on "abcde" leaves "abc" and returns 3.
    if (count > 0 && index < GetLength()) {
        m_text.erase(static_cast<size_t>(index), static_cast<size_t>(count));
    }
    return GetLength();
}

CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(char ch) { return TrimRight(ch).TrimLeft(ch); }
CString& CString::Trim(const char* set) { return TrimRight(set).TrimLeft(set); }
CString& CString::TrimLeft() { return TrimLeft(kWhiteSpace); }
CString& CString::TrimRight() { return TrimRight(kWhiteSpace); }

CString& CString::TrimLeft(char ch)
{
    // A zero ch makes an empty set, so nothing is trimmed.
    const char set[2] = {ch, '\0'};
    return TrimLeft(set);
}

CString& CString::TrimRight(char ch)
{
    const char set[2] = {ch, '\0'};
    return TrimRight(set);
}

CString& CString::TrimLeft(const char* set)
{
    if (!set) return *this;
    const int first = FindChar(m_text, 0, [&](int pos, int n) { return !InSet(set, &m_text[pos], n); });
    // No character outside the set means the whole string goes.
    m_text.erase(0, first < 0 ? std::string::npos : static_cast<size_t>(first));
    return *this;
}

CString& CString::TrimRight(const char* set)
{
    if (!set) return *this;
    // The end is the position after the last character that is not in the set.
    int end = 0;
    // Scanned from the front for the same reason as in ReverseFind.
    FindChar(m_text, 0, [&](int pos, int n) {
        if (!InSet(set, &m_text[pos], n)) end = pos + n;
        return false;
    });
    m_text.resize(static_cast<size_t>(end));
    return *this;
}

void CString::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CString::AppendFormat(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    AppendFormatV(format, args);
    va_end(args);
}

void CString::FormatV(const char* format, va_list args)
{
    // Cleared before the arguments are read, so none of them may point into this string. A null
    // format leaves it empty.
    m_text.clear();
    AppendFormatV(format, args);
}

void CString::AppendFormatV(const char* format, va_list args)
{
    if (!format) return;
    char small[256];
    va_list copy;
    // The first vsnprintf uses up its list, and long text needs a second pass over args.
    va_copy(copy, args);
    const int needed = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (needed < 0) return;
    // needed leaves out the terminator: 255 characters still fit the small buffer, 256 take the
    // second pass.
    if (static_cast<size_t>(needed) < sizeof small) {
        m_text.append(small, static_cast<size_t>(needed));
        return;
    }
    const size_t old = m_text.size();
    // One extra byte gives vsnprintf room for its terminator; the last resize removes it.
    m_text.resize(old + static_cast<size_t>(needed) + 1);
    std::vsnprintf(&m_text[old], static_cast<size_t>(needed) + 1, format, args);
    m_text.resize(old + static_cast<size_t>(needed));
}

CString operator+(const CString& a, const CString& b)
{
    CString r(a);
    r += b;
    return r;
}

CString operator+(const CString& a, const char* b)
{
    CString r(a);
    r += b;
    return r;
}

CString operator+(const char* a, const CString& b)
{
    // A null a becomes empty text in the constructor.
    CString r(a);
    r += b;
    return r;
}

CString operator+(const CString& a, char b)
{
    CString r(a);
    r += b;
    return r;
}

CString operator+(char a, const CString& b)
{
    CString r(a);
    r += b;
    return r;
}
