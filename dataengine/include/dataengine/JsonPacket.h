// CJsonPacket: a named packet whose body is one flat JSON object; CObjectPacket, COnlinePacket
// and CProxyPacket, the family bases that use it unchanged. QUILL_JSON_MESSAGE declares a
// message class over its record.
#pragma once

#include <json/value.h>

#include "dataengine/FieldTable.h"
#include "dataengine/PacketRaw.h"

class QUILLAREST_API CJsonPacket : public CPacketRaw {
public:
    explicit CJsonPacket(const char* name);
    ~CJsonPacket() override;

    // Parses the body and fills the record through FromJson; FALSE when the text does not
    // parse or a member does not convert. Nothing is thrown.
    BOOL LoadPacket(BYTE* data, DWORD length) override;
    // The compact text of what ToJson sets, with its line feed; FALSE only when it cannot be
    // built.
    BOOL EncodeBody(CBuffer* out) override;

    // Copies the members of a parsed body into the record: by default through the field table.
    virtual BOOL FromJson(Json::Value value);
    // Appends the compact text of the value.
    virtual BOOL WriteJson(Json::Value& value, CBuffer* out);
    // Sets one member per field: by default through the field table.
    virtual BOOL ToJson(Json::Value& value);
    // The record's field table; the family's own has no fields.
    virtual void DescribeJson(CFieldVisitor& fields);
};

class QUILLAREST_API CObjectPacket : public CJsonPacket {
public:
    using CJsonPacket::CJsonPacket;
};

class QUILLAREST_API COnlinePacket : public CJsonPacket {
public:
    using CJsonPacket::CJsonPacket;
};

class QUILLAREST_API CProxyPacket : public CJsonPacket {
public:
    using CJsonPacket::CJsonPacket;
};

// A message class of a JSON family: its base, its record, and the name it answers unless its
// factory gives another. Its field table is defined with the catalogue.
#define QUILL_JSON_MESSAGE(Class, Base, Record, Name)                            \
    class QUILLAREST_API Class : public Base, public Record {                    \
    public:                                                                      \
        explicit Class(const char* name = Name) : Base(name) {}                  \
        void DescribeJson(CFieldVisitor& fields) override;                       \
    }

// Nested records shared by the families and by the SOAP groups of the same names.
QUILLAREST_API void AddressFields(CFieldVisitor& fields, const char* key, int& typeId, CString& userId);
QUILLAREST_API void ServerAddressFields(CFieldVisitor& fields, const char* key, DWORD& serverId);
QUILLAREST_API void MachineAddressFields(CFieldVisitor& fields, CString& mac1, CString& mac2, unsigned flags = 0);
// "userid" and "authentic": the phone and safe-box state requests and the activity requests.
QUILLAREST_API void UserAuthenticFields(CFieldVisitor& fields, int& userid, CString& authentic);
