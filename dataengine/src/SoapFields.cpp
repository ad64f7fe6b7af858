// The SOAP form of the field tables.
#include "dataengine/SoapFields.h"

#include "common/XML.h"
#include "dataengine/JsonPacket.h"
#include "platform/Exceptions.h"

namespace {

// Reads and writes message fields as SOAP elements or attributes, and parses the numbers in them.
// The reader and the writer offer the same visitor calls, so one DescribeXml table serves both
// FromXML and ToXML. Each keeps a stack of elements whose top is the group now in use: BeginObject
// pushes a child and EndObject pops it. A table must therefore call EndObject once for each
// BeginObject that answered true, and not after a false one. A field that the reader does not find
// generally keeps its earlier value.
const char* SkipBlanks(const char* p)
{
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == '\v' || *p == '\f') ++p;
    return p;
}

}  // namespace

// Takes the number at the start of the text and ignores what follows: " -12ab" gives -12. Null or
// text without leading digits gives 0, so a caller cannot tell bad text from a real zero.
int LeadingSigned(const char* text)
{
    if (text == nullptr) return 0;
    const char* p = SkipBlanks(text);
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        // The cap is the size of the lowest int, so "-9999999999" gives -2147483648, and the last
        // line trims the positive case to 2147483647. Capping at each digit also keeps the next
        // multiplication by 10 far inside a long long.
        if (value > 2147483648LL) value = 2147483648LL;  // saturates; stays in range below
    }
    if (negative) return static_cast<int>(-value);
    return value > 2147483647LL ? 2147483647 : static_cast<int>(value);
}

// A minus sign is not skipped, so "-5" stops before its first digit and gives 0. Too large a
// number stays at the top: "4294967296" gives 4294967295.
DWORD LeadingUnsigned(const char* text)
{
    if (text == nullptr) return 0;
    const char* p = SkipBlanks(text);
    if (*p == '+') ++p;
    unsigned long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + static_cast<unsigned>(*p - '0');
        if (value > 0xFFFFFFFFULL) value = 0xFFFFFFFFULL;
    }
    return static_cast<DWORD>(value);
}

// ---- reading ----

CSoapFieldReader::CSoapFieldReader(CXMLElement* message) { m_Elements.push_back(message); }

// False means that the caller should leave its field alone: the key is absent, the field is
// write-only, or the reader has already failed. An element that is present but empty counts as
// found, so a number read from it becomes 0 instead of keeping its value.
bool CSoapFieldReader::Find(const char* key, unsigned flags, CString& text) const
{
    if (m_bFailed || (flags & kFieldWriteOnly)) return false;
    CXMLElement* element = m_Elements.back();
    if (flags & kFieldAttribute) {
        const CXMLAttribute* attribute = element->GetAttribute(key);
        if (attribute == nullptr) return false;
        text = attribute->GetValue();
        return true;
    }
    const CXMLElement* child = element->GetElementByName(key);
    if (child == nullptr) return false;
    text = child->GetValue();
    return true;
}

void CSoapFieldReader::Signed(const char* key, int& value, unsigned flags)
{
    CString text;
    // With the missing-is-minus-one flag, an absent key can be told from a sent 0. The failure
    // test keeps a failed reader from changing the field.
    if (Find(key, flags, text))
        value = LeadingSigned(text);
    else if ((flags & kFieldMissingIsMinusOne) && !m_bFailed)
        value = -1;
}

void CSoapFieldReader::Unsigned(const char* key, DWORD& value, unsigned flags)
{
    CString text;
    if (Find(key, flags, text)) value = LeadingUnsigned(text);
}

void CSoapFieldReader::Text(const char* key, CString& value, unsigned flags)
{
    CString text;
    if (Find(key, flags, text)) value = text;
}

void CSoapFieldReader::Fixed(const char* key, char* value, int size, unsigned flags)
{
    CString text;
    if (Find(key, flags, text)) CopyFixedText(text.GetString(), text.GetLength(), value, size);
}

void CSoapFieldReader::Ticket(const char* key, char* value)
{
    CString text;
    if (Find(key, 0, text)) CopyTicket(text.GetString(), text.GetLength(), value);
}

void CSoapFieldReader::Truth(const char* key, int& value)
{
    CString text;
    // The text is judged as a number: "2" gives 1, but "true" has no leading digits and gives 0.
    if (Find(key, 0, text)) value = LeadingSigned(text) != 0 ? 1 : 0;
}

bool CSoapFieldReader::Has(const char* key)
{
    return !m_bFailed && m_Elements.back()->GetElementByName(key) != nullptr;
}

bool CSoapFieldReader::BeginObject(const char* key, unsigned)
{
    if (m_bFailed) return false;
    CXMLElement* child = m_Elements.back()->GetElementByName(key);
    // Nothing has been pushed at this point, so an EndObject after this answer would take the
    // parent off the stack.
    if (child == nullptr) return false;  // an absent group leaves its fields as they are
    m_Elements.push_back(child);
    return true;
}

void CSoapFieldReader::EndObject() { m_Elements.pop_back(); }

// ---- writing ----

CSoapFieldWriter::CSoapFieldWriter(CXMLElement* message) { m_Elements.push_back(message); }

// With TRUE, GetElementByName supplies the element when there is none yet, so its result is used
// without a null test.
void CSoapFieldWriter::Put(const char* key, unsigned flags, const char* text)
{
    CXMLElement* element = m_Elements.back();
    if (flags & kFieldAttribute)
        element->AddAttribute(key, text);
    else
        element->GetElementByName(key, TRUE)->SetValue(text);
}

void CSoapFieldWriter::Signed(const char* key, int& value, unsigned flags)
{
    // Write-if-set treats 0 as unset, so such a field cannot send a zero; the other side sees no
    // key at all.
    if ((flags & kFieldReadOnly) || ((flags & kFieldWriteIfSet) && value == 0)) return;
    CString text;
    // The flag changes only the printed form: -1 goes out as 4294967295.
    if (flags & kFieldWriteUnsigned)
        text.Format("%u", static_cast<unsigned>(value));
    else
        text.Format("%i", value);
    Put(key, flags, text);
}

void CSoapFieldWriter::Unsigned(const char* key, DWORD& value, unsigned flags)
{
    if ((flags & kFieldReadOnly) || ((flags & kFieldWriteIfSet) && value == 0)) return;
    CString text;
    // The reverse case: a DWORD of 4294967295 goes out as -1.
    if (flags & kFieldWriteSigned)
        text.Format("%i", static_cast<int>(value));
    else
        text.Format("%u", static_cast<unsigned>(value));
    Put(key, flags, text);
}

void CSoapFieldWriter::Text(const char* key, CString& value, unsigned flags)
{
    if ((flags & kFieldReadOnly) || ((flags & kFieldWriteIfSet) && value.IsEmpty())) return;
    Put(key, flags, value);
}

void CSoapFieldWriter::Fixed(const char* key, char* value, int size, unsigned flags)
{
    if (flags & kFieldReadOnly) return;
    Put(key, flags, CString(value, FixedTextLength(value, size)));
}

void CSoapFieldWriter::Ticket(const char* key, char* value) { Put(key, 0, CString(value, FixedTextLength(value, 16))); }

void CSoapFieldWriter::Truth(const char* key, int& value) { Put(key, 0, value ? "1" : "0"); }

bool CSoapFieldWriter::BeginObject(const char* key, unsigned)
{
    // The group element is made at once, unlike in the reader, so it appears in the document even
    // if each field inside it is then skipped.
    m_Elements.push_back(m_Elements.back()->GetElementByName(key, TRUE));
    return true;
}

void CSoapFieldWriter::EndObject() { m_Elements.pop_back(); }

// ---- messages ----

CXMLElement* FindMessageElement(CXMLElement* body, const char* name)
{
    return body != nullptr ? body->GetElementByName(name != nullptr ? name : "") : nullptr;
}

void ThrowWriteRefused() { AfxThrowUserException(); }

CSoapMessage::CSoapMessage(const char* name, const char* wireName) : CPacketRaw(name), m_pszWireName(wireName) {}

CSoapMessage::~CSoapMessage() = default;

// The table is passed as a lambda, so the reading helper can run it with a visitor of its own.
// ToXML passes the same table, which keeps the two directions in step.
BOOL CSoapMessage::FromXML(CXMLElement* body)
{
    return ReadSoapTable(body, [this](CFieldVisitor& fields) { DescribeXml(fields); });
}

CXMLElement* CSoapMessage::ToXML(CXMLElement* envelope, const char* name)
{
    return WriteSoapTable(*this, envelope, name, m_pszWireName, [this](CFieldVisitor& fields) { DescribeXml(fields); });
}

// A message that does not override this carries no fields of its own.
void CSoapMessage::DescribeXml(CFieldVisitor&) {}

void LoginInfoFields(CFieldVisitor& fields, DWORD& loginType, CString& mac1, CString& mac2, CString& ip)
{
    // If the reader finds no Login_Info, the four arguments keep their values; the writer opens
    // the group each time.
    if (!fields.BeginObject("Login_Info")) return;
    fields.Unsigned("LoginType", loginType);
    MachineAddressFields(fields, mac1, mac2);
    fields.Text("IP", ip);
    fields.EndObject();
}
