// CBankerPacket: the banker family's base, whose body is a SOAP envelope or a flat JSON object
// as its body flag says; CBankerEncrypt: the mixin of the messages whose JSON text travels
// enciphered; EncryptBuffer and DecryptBuffer: the body cipher with 16-bit counts.
#pragma once

#include <json/value.h>

#include "dataengine/FieldTable.h"
#include "dataengine/PacketRaw.h"

// The body cipher over length bytes into a new C-runtime block at *out (the caller frees it);
// the count of bytes in it, or 0 with *out null when the cipher fails or the result would not
// fit 16 bits.
QUILLAREST_API WORD EncryptBuffer(const char* data, char** out, WORD length);
QUILLAREST_API WORD DecryptBuffer(const char* data, char** out, WORD length);

class QUILLAREST_API CBankerPacket : public CPacketRaw {
public:
    enum : DWORD { kSoapBody = 0, kJsonBody = 1 };

    CBankerPacket(const char* name, DWORD bodyForm);
    ~CBankerPacket() override;

    // SOAP first; when that fails in any way, JSON. The flag becomes the form tried last.
    BOOL LoadPacket(BYTE* data, DWORD length) override;
    // The form the flag names.
    BOOL EncodeBody(CBuffer* out) override;

    virtual BOOL FromJson(Json::Value value);
    // Appends length bytes of text; returns the count appended (0 when nothing could be).
    virtual int WriteBody(const char* text, int length, CBuffer* out);
    // The compact text of the value, through WriteBody.
    virtual BOOL WriteJson(Json::Value& value, CBuffer* out);
    virtual BOOL ToJson(Json::Value& value);
    // The record's field table: the JSON form, and the SOAP form of the messages that have one.
    virtual void DescribeJson(CFieldVisitor& fields);

    DWORD m_nBodyForm;
};

class QUILLAREST_API CBankerEncrypt {
public:
    virtual ~CBankerEncrypt();
    // The plain bytes of length cipher bytes (a body a peer sent) in a new C-runtime block at
    // *out; their count, or 0 with *out null when they do not decipher (no log line then).
    virtual WORD DecryptBody(const char* data, int length, char** out);
    // Appends the cipher bytes of length bytes to out; their count, or 0 (nothing appended)
    // when the cipher fails or the result would not fit 16 bits.
    virtual WORD EncryptBody(const char* data, int length, CBuffer* out);
};

// A banker message over its record, written first in the form given.
#define QUILL_BANKER_MESSAGE(Class, Record, Name, Form)                                 \
    class QUILLAREST_API Class : public CBankerPacket, public Record {                  \
    public:                                                                             \
        explicit Class(const char* name = Name) : CBankerPacket(name, Form) {}          \
        void DescribeJson(CFieldVisitor& fields) override;                              \
    }

// A banker message whose SOAP form carries the same fields, in the same order, under the
// element of its wire name.
#define QUILL_BANKER_TWO_FORM_MESSAGE(Class, Record, Name, Form)                        \
    class QUILLAREST_API Class : public CBankerPacket, public Record {                  \
    public:                                                                             \
        static constexpr const char* kWireName = Name;                                  \
        explicit Class(const char* name = Name) : CBankerPacket(name, Form) {}          \
        void DescribeJson(CFieldVisitor& fields) override;                              \
        BOOL FromXML(CXMLElement* body) override;                                       \
        CXMLElement* ToXML(CXMLElement* envelope, const char* name) override;           \
    }

// A banker message whose JSON text travels enciphered: read after deciphering, written
// through the cipher.
#define QUILL_BANKER_ENCIPHERED_MESSAGE(Class, Record, Name)                              \
    class QUILLAREST_API Class : public CBankerPacket, public Record, public CBankerEncrypt { \
    public:                                                                               \
        explicit Class(const char* name = Name) : CBankerPacket(name, kJsonBody) {}       \
        void DescribeJson(CFieldVisitor& fields) override;                                \
        BOOL LoadPacket(BYTE* data, DWORD length) override;                               \
        int WriteBody(const char* text, int length, CBuffer* out) override;               \
    }
