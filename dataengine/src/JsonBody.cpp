// The flat JSON body form: conversions, the compact writer, and the field-table walkers.
#include "dataengine/JsonBody.h"

#include <json/reader.h>

#include <cstring>

#include "toolkit/GbkJson.h"

namespace {

// A key that is missing and a key holding null count as the same thing, so {} and {"a":null} give
// a field the same value.
bool IsAbsent(const Json::Value* member) { return member == nullptr || member->isNull(); }

}  // namespace

// Absent gives 0 and succeeds; strings, arrays and objects are refused, so the text "5" is not
// taken for a number. On false, out keeps its old value.
bool JsonToSigned(const Json::Value* member, int& out)
{
    if (IsAbsent(member)) {
        out = 0;
        return true;
    }
    switch (member->type()) {
    case Json::intValue: {
        const Json::Int64 v = member->asInt64();
        // The 64-bit value is tested before narrowing, so 2147483648 is refused instead of
        // wrapping to a negative number.
        if (v < -2147483647LL - 1 || v > 2147483647LL) return false;
        out = static_cast<int>(v);
        return true;
    }
    case Json::uintValue: {
        const Json::UInt64 v = member->asUInt64();
        if (v > 2147483647ULL) return false;
        out = static_cast<int>(v);
        return true;
    }
    case Json::realValue: {
        const double v = member->asDouble();
        // The range test must come before the cast, because converting an out-of-range double to
        // int is undefined. The fraction is then cut toward zero: 2.9 gives 2 and -2.9 gives -2.
        if (!(v >= -2147483648.0 && v <= 2147483647.0)) return false;  // NaN fails too
        out = static_cast<int>(v);
        return true;
    }
    case Json::booleanValue:
        out = member->asBool() ? 1 : 0;
        return true;
    default:
        return false;
    }
}

// Follows the same rules as JsonToSigned over the range 0 to 4294967295. A negative number is
// refused rather than wrapped, so -1 does not become 4294967295.
bool JsonToUnsigned(const Json::Value* member, DWORD& out)
{
    if (IsAbsent(member)) {
        out = 0;
        return true;
    }
    switch (member->type()) {
    case Json::intValue: {
        const Json::Int64 v = member->asInt64();
        if (v < 0 || v > 4294967295LL) return false;
        out = static_cast<DWORD>(v);
        return true;
    }
    case Json::uintValue: {
        const Json::UInt64 v = member->asUInt64();
        if (v > 4294967295ULL) return false;
        out = static_cast<DWORD>(v);
        return true;
    }
    case Json::realValue: {
        const double v = member->asDouble();
        // Tested before the fraction is cut, so -0.5 is refused although it would truncate to 0.
        if (!(v >= 0.0 && v <= 4294967295.0)) return false;
        out = static_cast<DWORD>(v);
        return true;
    }
    case Json::booleanValue:
        out = member->asBool() ? 1 : 0;
        return true;
    default:
        return false;
    }
}

// Numbers and booleans are not turned into text; they make the conversion fail and leave out as it
// was.
bool JsonToText(const Json::Value* member, CString& out)
{
    if (IsAbsent(member)) {
        out.Empty();
        return true;
    }
    if (!member->isString()) return false;
    const char* begin = nullptr;
    const char* end = nullptr;
    member->getString(&begin, &end);
    // The length comes from the two pointers, not from a search for a terminating zero.
    out = CString(begin, static_cast<int>(end - begin));
    return true;
}

// Cannot fail: every JSON type has a truth value. A string is true when it is not empty, so "0"
// and "false" both give 1.
int JsonToTruth(const Json::Value* member)
{
    if (IsAbsent(member)) return 0;
    switch (member->type()) {
    case Json::booleanValue: return member->asBool() ? 1 : 0;
    case Json::intValue: return member->asInt64() != 0 ? 1 : 0;
    case Json::uintValue: return member->asUInt64() != 0 ? 1 : 0;
    case Json::realValue: return member->asDouble() != 0.0 ? 1 : 0;
    case Json::stringValue: {
        const char* begin = nullptr;
        const char* end = nullptr;
        member->getString(&begin, &end);
        return end != begin ? 1 : 0;
    }
    // Only arrays and objects arrive here; they are true when they hold at least one element.
    default: return member->size() != 0 ? 1 : 0;
    }
}

void WriteJsonText(const Json::Value& value, std::string& out) { toolkit::WriteCompactJson(value, out); }

// Parses into a local value and swaps it into root at the very end, so root is untouched whenever
// the result is false.
bool ParseJsonBody(const BYTE* data, DWORD length, Json::Value& root)
{
    if (data == nullptr) return false;
    try {
        Json::Reader reader;
        Json::Value parsed;
        // The body is GBK: a double-byte character's 0x5C second byte is no escape.
        const std::string text = toolkit::GbkJsonForReading(reinterpret_cast<const char*>(data), length);
        if (!reader.parse(text.data(), text.data() + text.size(), parsed, true)) return false;
        // The reader accepts any JSON value at the top, such as 5 or [1], so the shape is tested
        // here. A bare null passes and later reads as an object with no members.
        if (!parsed.isObject() && !parsed.isNull()) return false;
        root.swap(parsed);
        return true;
    } catch (...) {
        return false;  // the reader throws past its nesting limit
    }
}

// ---- reading ----

CJsonFieldReader::CJsonFieldReader(const Json::Value& root)
{
    // The stack holds pointers into root, which must outlive the reader and stay unchanged. A null
    // pointer stands for an object without members; a root of another type becomes one, because
    // find may not be called on it.
    m_Objects.push_back(root.isObject() ? &root : nullptr);
}

// The failure is sticky: once set, later fields are left alone, so a field table may run to its
// end and be checked once. Returning false lets the Begin methods fail and return in one
// statement.
bool CJsonFieldReader::Fail()
{
    m_bFailed = true;
    return false;
}

const Json::Value* CJsonFieldReader::Member(const char* key) const
{
    const Json::Value* object = m_Objects.back();
    if (object == nullptr) return nullptr;
    return object->find(key, key + std::strlen(key));
}

// Separates two cases that both give a null pointer: skip true means leave the field as it is,
// while skip false with no member means the field is absent and takes 0 or empty text.
const Json::Value* CJsonFieldReader::Take(const char* key, unsigned flags, bool& skip) const
{
    skip = m_bFailed || (flags & kFieldWriteOnly) != 0;
    if (skip) return nullptr;
    const Json::Value* member = Member(key);
    if ((flags & kFieldReadIfPresent) && IsAbsent(member)) skip = true;
    if ((flags & kFieldReadIfString) && (member == nullptr || !member->isString())) skip = true;
    // Booleans are let through because the number conversions accept them. The flag tests the type
    // alone, so a number out of range still fails the reading.
    if ((flags & kFieldReadIfNumber) && (member == nullptr || !(member->isNumeric() || member->isBool())))
        skip = true;
    return member;
}

void CJsonFieldReader::Signed(const char* key, int& value, unsigned flags)
{
    bool skip;
    const Json::Value* member = Take(key, flags, skip);
    if (!skip && !JsonToSigned(member, value)) Fail();
}

void CJsonFieldReader::Unsigned(const char* key, DWORD& value, unsigned flags)
{
    bool skip;
    const Json::Value* member = Take(key, flags, skip);
    if (!skip && !JsonToUnsigned(member, value)) Fail();
}

void CJsonFieldReader::Text(const char* key, CString& value, unsigned flags)
{
    bool skip;
    const Json::Value* member = Take(key, flags, skip);
    if (!skip && !JsonToText(member, value)) Fail();
}

// Converts into a local text first, so a member of the wrong type fails the reading without
// touching the caller's buffer.
void CJsonFieldReader::Fixed(const char* key, char* value, int size, unsigned flags)
{
    bool skip;
    const Json::Value* member = Take(key, flags, skip);
    CString text;
    if (skip) return;
    if (!JsonToText(member, text)) {
        Fail();
        return;
    }
    CopyFixedText(text.GetString(), text.GetLength(), value, size);
}

void CJsonFieldReader::Ticket(const char* key, char* value)
{
    bool skip;
    const Json::Value* member = Take(key, 0, skip);
    CString text;
    if (skip) return;
    if (!JsonToText(member, text)) {
        Fail();
        return;
    }
    CopyTicket(text.GetString(), text.GetLength(), value);
}

void CJsonFieldReader::Truth(const char* key, int& value)
{
    if (!m_bFailed) value = JsonToTruth(Member(key));
}

// Never fails the reading. A missing member, or one that is neither an int nor a string, leaves
// the value and its tag as the caller set them.
void CJsonFieldReader::Tagged(const char* key, sTaggedValue& value)
{
    if (m_bFailed) return;
    const Json::Value* member = Member(key);
    if (member == nullptr) return;
    // The type is tested as well as isInt, because isInt also accepts a whole real such as 3.0. An
    // integer like 3000000000 does not fit an int and is passed over.
    if ((member->type() == Json::intValue || member->type() == Json::uintValue) && member->isInt()) {
        value.tag = 1;
        value.number = member->asInt();
    } else if (member->isString()) {
        value.tag = 2;
        JsonToText(member, value.text);
    }
}

void CJsonFieldReader::Time(const char* key, CDateTime& value)
{
    if (m_bFailed) return;
    const Json::Value* member = Member(key);
    if (member == nullptr || !member->isString()) {
        // A missing or non-text time marks the value invalid instead of failing the whole reading.
        value.status = CDateTime::invalid;
        return;
    }
    CString text;
    JsonToText(member, text);
    value.Parse(text);
}

bool CJsonFieldReader::Has(const char* key) { return !m_bFailed && !IsAbsent(Member(key)); }

// True means a level was pushed and the caller must call EndObject; false means nothing was pushed
// and it must not.
bool CJsonFieldReader::BeginObject(const char* key, unsigned flags)
{
    if (m_bFailed) return false;
    const Json::Value* member = Member(key);
    if ((flags & kFieldReadIfPresent) && IsAbsent(member)) return false;
    if (!IsAbsent(member) && !member->isObject()) return Fail();
    // Without kFieldReadIfPresent an absent object is still entered, as a null level, so the
    // fields inside it are reset to 0 or empty and keep no old values.
    m_Objects.push_back(IsAbsent(member) ? nullptr : member);
    return true;
}

void CJsonFieldReader::EndObject() { m_Objects.pop_back(); }

// The caller's count, not the array's length, decides how many entries are visited. It is held to
// 0 through capacity: with capacity 3, a count of 5 becomes 3 and -1 becomes 0. True comes back
// even for count 0, so EndArray is still due.
bool CJsonFieldReader::BeginArray(const char* key, int& count, int capacity)
{
    if (m_bFailed) return false;
    if (count > capacity) count = capacity;
    if (count < 0) count = 0;
    const Json::Value* member = Member(key);
    if (!IsAbsent(member) && !member->isArray()) return Fail();
    m_Arrays.push_back(IsAbsent(member) ? nullptr : member);
    return true;
}

void CJsonFieldReader::BeginEntry(int index)
{
    const Json::Value* array = m_Arrays.back();
    const Json::Value* entry = nullptr;
    if (array != nullptr && static_cast<Json::ArrayIndex>(index) < array->size())
        entry = &(*array)[static_cast<Json::ArrayIndex>(index)];
    // A wrong entry fails the reading, yet a null level is pushed all the same, because callers
    // pair each BeginEntry with EndEntry without looking at a result. An index past the array's
    // end gives an empty entry.
    if (!IsAbsent(entry) && !entry->isObject()) Fail();
    m_Objects.push_back(IsAbsent(entry) || !entry->isObject() ? nullptr : entry);
}

// Lets a caller find where the sent entries end, which BeginEntry does not show, since it accepts
// a missing entry.
bool CJsonFieldReader::HasEntry(int index)
{
    const Json::Value* array = m_Arrays.back();
    return !m_bFailed && array != nullptr && static_cast<Json::ArrayIndex>(index) < array->size() &&
           !(*array)[static_cast<Json::ArrayIndex>(index)].isNull();
}

void CJsonFieldReader::EndEntry() { m_Objects.pop_back(); }

void CJsonFieldReader::EndArray() { m_Arrays.pop_back(); }

// ---- writing ----

CJsonFieldWriter::CJsonFieldWriter(Json::Value& root) { m_Values.push_back(&root); }

// With kFieldWriteIfSet a zero leaves the key out, which the reader turns back into 0. With
// kFieldWriteUnsigned the same 32 bits are written without a sign, so -1 appears as 4294967295.
void CJsonFieldWriter::Signed(const char* key, int& value, unsigned flags)
{
    if ((flags & kFieldReadOnly) || ((flags & kFieldWriteIfSet) && value == 0)) return;
    if (flags & kFieldWriteUnsigned)
        Current()[key] = Json::Value(static_cast<Json::UInt>(static_cast<DWORD>(value)));
    else
        Current()[key] = Json::Value(value);
}

// The mirror of Signed: under kFieldWriteSigned, 4294967295 is written as -1.
void CJsonFieldWriter::Unsigned(const char* key, DWORD& value, unsigned flags)
{
    if ((flags & kFieldReadOnly) || ((flags & kFieldWriteIfSet) && value == 0)) return;
    if (flags & kFieldWriteSigned)
        Current()[key] = Json::Value(static_cast<int>(value));
    else
        Current()[key] = Json::Value(static_cast<Json::UInt>(value));
}

void CJsonFieldWriter::Text(const char* key, CString& value, unsigned flags)
{
    if ((flags & kFieldReadOnly) || ((flags & kFieldWriteIfSet) && value.IsEmpty())) return;
    const char* begin = value.GetString();
    Current()[key] = Json::Value(begin, begin + value.GetLength());
}

// Of the flags, only kFieldReadOnly counts here; kFieldWriteIfSet does not drop the key.
void CJsonFieldWriter::Fixed(const char* key, char* value, int size, unsigned flags)
{
    if (flags & kFieldReadOnly) return;
    Current()[key] = Json::Value(value, value + FixedTextLength(value, size));
}

void CJsonFieldWriter::Ticket(const char* key, char* value)
{
    Current()[key] = Json::Value(value, value + FixedTextLength(value, 16));
}

void CJsonFieldWriter::Truth(const char* key, int& value) { Current()[key] = Json::Value(value != 0 ? 1 : 0); }

// A tag other than 1 or 2 writes no key, and on the other side Tagged in the reader leaves its
// value alone for a missing key.
void CJsonFieldWriter::Tagged(const char* key, sTaggedValue& value)
{
    if (value.tag == 1) {
        Current()[key] = Json::Value(value.number);
    } else if (value.tag == 2) {
        const char* begin = value.text.GetString();
        Current()[key] = Json::Value(begin, begin + value.text.GetLength());
    }
}

void CJsonFieldWriter::Time(const char* key, CDateTime& value)
{
    // The formatted text is held in a local so that both pointers belong to the same buffer.
    const CString text = value.Format();
    Current()[key] = Json::Value(text.GetString(), text.GetString() + text.GetLength());
}

bool CJsonFieldWriter::BeginObject(const char* key, unsigned)
{
    // Indexing creates the member as null, and it turns into an object when its first field is
    // written. If no field is written it stays null, which the reader treats as absent.
    Json::Value& member = Current()[key];
    m_Values.push_back(&member);
    return true;
}

void CJsonFieldWriter::EndObject() { m_Values.pop_back(); }

bool CJsonFieldWriter::BeginArray(const char* key, int& count, int capacity)
{
    if (count > capacity) count = capacity;
    Json::Value& member = Current()[key];
    // An empty list goes out as null, not as [], and nothing is pushed, so the caller must skip
    // EndArray.
    if (count <= 0) {
        member = Json::Value(Json::nullValue);
        return false;
    }
    member = Json::Value(Json::arrayValue);
    m_Arrays.push_back(&member);
    return true;
}

void CJsonFieldWriter::BeginEntry(int index)
{
    // Indexing at the array's current size appends an entry, so entries are written from 0 upward
    // without gaps.
    Json::Value& entry = (*m_Arrays.back())[static_cast<Json::ArrayIndex>(index)];
    m_Values.push_back(&entry);
}

void CJsonFieldWriter::EndEntry() { m_Values.pop_back(); }

void CJsonFieldWriter::EndArray() { m_Arrays.pop_back(); }
