// Field kinds shared by the body forms.
#include "dataengine/FieldTable.h"

#include <cstdio>
#include <cstring>

#include "platform/Gbk.h"

// Passes narrow fields through the visitor's Signed and Unsigned calls by way of a wider local,
// then narrows the result back. The text helpers fill and measure fixed-size arrays. Dates are
// parsed into checked calendar fields, and a status decides whether formatting and comparison use
// those fields.
CFieldVisitor::~CFieldVisitor() = default;

void CFieldVisitor::Byte(const char* key, BYTE& value, bool asSigned, unsigned flags)
{
    if (asSigned) {
        int wide = value;
        Signed(key, wide, flags);
        value = static_cast<BYTE>(wide);
    } else {
        DWORD wide = value;
        Unsigned(key, wide, flags);
        value = static_cast<BYTE>(wide);
    }
}

void CFieldVisitor::Word(const char* key, WORD& value, unsigned flags)
{
    DWORD wide = value;
    Unsigned(key, wide, flags);
    value = static_cast<WORD>(wide);
}

void CFieldVisitor::LowByteSigned(const char* key, DWORD& value, unsigned flags)
{
    // The byte's value, 0 to 255, written as a signed number; reading keeps its low 8 bits.
    int low = static_cast<int>(value & 0xFF);
    Signed(key, low, flags);
    // A read replaces the low byte alone: 0x1234 with a low of 0xFF becomes 0x12FF.
    if (IsReader()) value = (value & ~0xFFu) | (static_cast<DWORD>(low) & 0xFF);
}


void CopyFixedText(const char* text, int length, char* out, int size)
{
    if (size <= 0) return;
    // One byte is held back so the text always ends in a zero.
    const int kept = platform::SafeCut(text, length, size - 1);
    std::memcpy(out, text, static_cast<size_t>(kept));
    std::memset(out + kept, 0, static_cast<size_t>(size - kept));
}

void CopyTicket(const char* text, int length, char out[16])
{
    // All 16 bytes may be text, leaving no terminating zero; such a field needs a bounded length,
    // as FixedTextLength gives.
    const int kept = platform::SafeCut(text, length, 16);
    std::memcpy(out, text, static_cast<size_t>(kept));
    std::memset(out + kept, 0, static_cast<size_t>(16 - kept));
}

int FixedTextLength(const char* value, int size)
{
    const void* zero = std::memchr(value, 0, static_cast<size_t>(size));
    return zero ? static_cast<int>(static_cast<const char*>(zero) - value) : size;
}

CString CDateTime::Format() const
{
    if (status == null) return CString();
    if (status == invalid) return CString("Invalid DateTime");
    CString text;
    text.Format("%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
    return text;
}

namespace {

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

}  // namespace

bool CDateTime::Parse(const char* text)
{
    // Set first, so every early return leaves the date invalid, whatever older fields remain.
    status = invalid;
    if (text == nullptr) return false;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, used = 0;
    char a = 0, b = 0;
    const int fields = std::sscanf(text, " %5d%c%2d%c%2d%n", &y, &a, &mo, &b, &d, &used);
    if (fields < 5 || a != b || (a != '-' && a != '/')) return false;
    const char* rest = text + used;
    if (*rest != '\0') {
        int more = 0;
        // The second %n overwrites the first only when seconds were read. "12:30" passes with s at
        // 0, while "12:30:" leaves its last colon in rest and is refused.
        const int time = std::sscanf(rest, " %2d:%2d%n:%2d%n", &h, &mi, &more, &s, &more);
        if (time < 2) return false;
        rest += more;
    }
    while (*rest == ' ') ++rest;
    if (*rest != '\0') return false;
    // The month is checked before DaysInMonth uses it as a table index.
    if (y < 100 || y > 9999 || mo < 1 || mo > 12 || d < 1 || d > DaysInMonth(y, mo)) return false;
    if (h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59) return false;
    year = y, month = mo, day = d, hour = h, minute = mi, second = s;
    status = valid;
    return true;
}

bool CDateTime::operator==(const CDateTime& other) const
{
    if (status != other.status) return false;
    // Two null or two invalid dates are equal whatever their fields hold.
    if (status != valid) return true;
    return year == other.year && month == other.month && day == other.day && hour == other.hour &&
           minute == other.minute && second == other.second;
}
