// CFieldVisitor: how a message record's fields are described once and walked by the readers
// and writers of each body form; CDateTime and sTaggedValue, two field kinds of the JSON forms.
//
// Each record has one table: a function that names its fields in their order, with their key
// and kind, to a visitor. The JSON reader, the JSON writer, the SOAP reader and the SOAP writer
// are visitors, so a record is read and written from the same list and the two cannot drift.
#pragma once

#include "dataengine/Api.h"
#include "platform/CString.h"
#include "platform/Types.h"

// How a field is read or written beyond its kind.
enum FieldFlags : unsigned {
    kFieldReadIfPresent = 1u << 0,   // read only when present and not null; else kept
    kFieldReadIfString = 1u << 1,    // read only when the member is a string; else kept
    kFieldReadIfNumber = 1u << 2,    // read only when a number (a boolean counts); else kept
    kFieldWriteIfSet = 1u << 3,      // written only when not zero (not empty for texts)
    kFieldReadOnly = 1u << 4,        // the writer skips it
    kFieldWriteOnly = 1u << 5,       // the reader skips it
    kFieldAttribute = 1u << 6,       // SOAP: an attribute of the element, not a child
    kFieldWriteSigned = 1u << 7,     // an unsigned field written as a signed number
    kFieldWriteUnsigned = 1u << 8,   // a signed field written as an unsigned number ("%u")
    kFieldMissingIsMinusOne = 1u << 9,  // SOAP: an absent element reads as -1
};

// A date and time of day with a validity state; a new one holds day zero of the date scale.
struct QUILLAREST_API CDateTime {
    enum Status { valid = 0, invalid = 1, null = 2 };
    int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0;
    Status status = valid;

    // "%Y-%m-%d %H:%M:%S"; "" when null, "Invalid DateTime" when invalid.
    CString Format() const;
    // Accepts "Y-M-D", "Y-M-D h:m" and "Y-M-D h:m:s" (also with "/" between the date's parts)
    // for years 100 to 9999; anything else makes the value invalid.
    bool Parse(const char* text);
    bool operator==(const CDateTime& other) const;
};

// A value that is absent, a number or a text.
struct sTaggedValue {
    int tag = 0;  // 0 absent, 1 number, 2 text
    int number = 0;
    CString text;
};

class QUILLAREST_API CFieldVisitor {
public:
    virtual ~CFieldVisitor();

    virtual void Signed(const char* key, int& value, unsigned flags = 0) = 0;
    virtual void Unsigned(const char* key, DWORD& value, unsigned flags = 0) = 0;
    virtual void Text(const char* key, CString& value, unsigned flags = 0) = 0;
    // A zero-terminated text of size bytes.
    virtual void Fixed(const char* key, char* value, int size, unsigned flags = 0) = 0;
    // A ticket: 16 bytes, terminated only when shorter.
    virtual void Ticket(const char* key, char* value) = 0;
    // A truth value: written 0 or 1, read from any kind.
    virtual void Truth(const char* key, int& value) = 0;
    virtual void Tagged(const char* key, sTaggedValue& value) = 0;
    virtual void Time(const char* key, CDateTime& value) = 0;

    // Readers: the member is there and not null. Writers: always true.
    virtual bool Has(const char* key) = 0;
    // A nested record: its fields are visited between these two when Begin answers true.
    virtual bool BeginObject(const char* key, unsigned flags = 0) = 0;
    virtual void EndObject() = 0;
    // A record array of up to capacity entries whose count the table has visited before it:
    // readers cut count to capacity, writers write count entries (an array member of none is
    // null). When Begin answers true, entries 0 to count - 1 are visited, each between
    // BeginEntry and EndEntry; an entry the body lacks reads as an empty record.
    virtual bool BeginArray(const char* key, int& count, int capacity) = 0;
    virtual void BeginEntry(int index) = 0;
    // Readers: the array holds a non-null entry at index. Writers: always true.
    virtual bool HasEntry(int index) = 0;
    virtual void EndEntry() = 0;
    virtual void EndArray() = 0;

    // A field could not be read or written: a reader reads nothing after it, and the load
    // or the encoding fails.
    void Refuse() { m_bFailed = true; }
    bool Failed() const { return m_bFailed; }
    virtual bool IsReader() const = 0;

    // Kinds built on the ones above.
    void Byte(const char* key, BYTE& value, bool asSigned, unsigned flags = 0);
    void Word(const char* key, WORD& value, unsigned flags = 0);
    void LowByteSigned(const char* key, DWORD& value, unsigned flags = 0);

protected:
    bool m_bFailed = false;
};

// Fixed texts: at most size - 1 bytes, never ending on the lead byte of a double-byte
// character, always terminated. Tickets: at most 16 bytes by the same rule, zero-filled.
QUILLAREST_API void CopyFixedText(const char* text, int length, char* out, int size);
QUILLAREST_API void CopyTicket(const char* text, int length, char out[16]);
// The bytes a fixed text or a ticket holds up to its terminator (at most size).
QUILLAREST_API int FixedTextLength(const char* value, int size);
