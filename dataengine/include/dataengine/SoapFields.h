// The SOAP form of a record's field table: CSoapFieldReader and CSoapFieldWriter walk it over
// the message element; CSoapMessage is the base of the catalogue's classes that read and write
// through their table; the element groups several messages share.
#pragma once

#include <vector>

#include "dataengine/FieldTable.h"
#include "dataengine/PacketRaw.h"

class CXMLElement;

// Numbers as the readers take them: the leading decimal number of the text after blanks, 0
// when there is none. Signed values saturate at the 32-bit bounds; unsigned ones take no sign
// ("-1" reads as 0) and saturate at 4294967295.
QUILLAREST_API int LeadingSigned(const char* text);
QUILLAREST_API DWORD LeadingUnsigned(const char* text);

// Reads fields from child elements (attributes where the table says so); an absent one keeps
// its field.
class QUILLAREST_API CSoapFieldReader : public CFieldVisitor {
public:
    explicit CSoapFieldReader(CXMLElement* message);

    void Signed(const char* key, int& value, unsigned flags = 0) override;
    void Unsigned(const char* key, DWORD& value, unsigned flags = 0) override;
    void Text(const char* key, CString& value, unsigned flags = 0) override;
    void Fixed(const char* key, char* value, int size, unsigned flags = 0) override;
    void Ticket(const char* key, char* value) override;
    void Truth(const char* key, int& value) override;
    void Tagged(const char*, sTaggedValue&) override {}
    void Time(const char*, CDateTime&) override {}
    bool Has(const char* key) override;
    bool BeginObject(const char* key, unsigned flags = 0) override;
    void EndObject() override;
    bool BeginArray(const char*, int&, int) override { return false; }
    void BeginEntry(int) override {}
    bool HasEntry(int) override { return false; }
    void EndEntry() override {}
    void EndArray() override {}
    bool IsReader() const override { return true; }

private:
    // The text of the field's element or attribute; false when there is none.
    bool Find(const char* key, unsigned flags, CString& text) const;

    std::vector<CXMLElement*> m_Elements;
};

// Writes fields as child elements got or created in table order ("%i" signed, "%u" unsigned).
class QUILLAREST_API CSoapFieldWriter : public CFieldVisitor {
public:
    explicit CSoapFieldWriter(CXMLElement* message);

    void Signed(const char* key, int& value, unsigned flags = 0) override;
    void Unsigned(const char* key, DWORD& value, unsigned flags = 0) override;
    void Text(const char* key, CString& value, unsigned flags = 0) override;
    void Fixed(const char* key, char* value, int size, unsigned flags = 0) override;
    void Ticket(const char* key, char* value) override;
    void Truth(const char* key, int& value) override;
    void Tagged(const char*, sTaggedValue&) override {}
    void Time(const char*, CDateTime&) override {}
    bool Has(const char*) override { return true; }
    bool BeginObject(const char* key, unsigned flags = 0) override;
    void EndObject() override;
    bool BeginArray(const char*, int&, int) override { return false; }
    void BeginEntry(int) override {}
    bool HasEntry(int) override { return false; }
    void EndEntry() override {}
    void EndArray() override {}
    bool IsReader() const override { return false; }

private:
    void Put(const char* key, unsigned flags, const char* text);

    std::vector<CXMLElement*> m_Elements;
};

// A SOAP message read and written through its field table: FromXML checks the service
// namespace, then reads the table; ToXML adds the message element named like the packet, then
// writes the table into the element of the class's wire name when the Body has one.
class QUILLAREST_API CSoapMessage : public CPacketRaw {
public:
    // name: the packet's name (the element the envelope gets); wireName: the class's own
    // element name, where its fields go. Both point at constant texts of the library.
    CSoapMessage(const char* name, const char* wireName);
    ~CSoapMessage() override;

    BOOL FromXML(CXMLElement* body) override;
    CXMLElement* ToXML(CXMLElement* envelope, const char* name) override;
    // The record's SOAP field table.
    virtual void DescribeXml(CFieldVisitor& fields);

    const char* m_pszWireName;
};

// A SOAP message class over its record, read and written through its field table.
#define QUILL_SOAP_MESSAGE(Class, Base, Record, Name)                           \
    class QUILLAREST_API Class : public Base, public Record {                   \
    public:                                                                     \
        explicit Class(const char* name = Name) : Base(name, Name) {}           \
        void DescribeXml(CFieldVisitor& fields) override;                       \
    }

// Reads a table from a message element after the namespace check; FALSE when either fails.
template <class Describe>
BOOL ReadSoapTable(CXMLElement* message, Describe describe)
{
    if (!soap::HasServiceNamespace(message)) return FALSE;
    CSoapFieldReader reader(message);
    describe(reader);
    return reader.Failed() ? FALSE : TRUE;
}

// The message element named name in the Body (no creation), or null.
QUILLAREST_API CXMLElement* FindMessageElement(CXMLElement* body, const char* name);
[[noreturn]] QUILLAREST_API void ThrowWriteRefused();

// The base ToXML (the element named name), then the table written into the element of the
// class's wire name when the Body has one: a packet made under another name gets an empty
// element. A table that refuses a field throws the user exception (the encoding then fails).
template <class Describe>
CXMLElement* WriteSoapTable(CPacketRaw& packet, CXMLElement* envelope, const char* name, const char* wireName,
                            Describe describe)
{
    CXMLElement* body = packet.CPacketRaw::ToXML(envelope, name);
    if (CXMLElement* message = FindMessageElement(body, wireName)) {
        CSoapFieldWriter writer(message);
        describe(writer);
        if (writer.Failed()) ThrowWriteRefused();
    }
    return body;
}

// Groups of elements several messages share.
QUILLAREST_API void LoginInfoFields(CFieldVisitor& fields, DWORD& loginType, CString& mac1, CString& mac2, CString& ip);
