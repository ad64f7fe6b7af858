// The JSON body form of the object, online and proxy families.
#include "dataengine/JsonPacket.h"

#include <string>

#include "common/Buffer.h"
#include "dataengine/JsonBody.h"
#include "platform/Exceptions.h"

CJsonPacket::CJsonPacket(const char* name) : CPacketRaw(name) {}

CJsonPacket::~CJsonPacket() = default;

// Any failure, thrown or returned, ends as FALSE. Fields are filled in directly while the table is
// walked, so after FALSE the packet may hold a mix of new and old values.
BOOL CJsonPacket::LoadPacket(BYTE* data, DWORD length)
{
    try {
        Json::Value root;
        if (!ParseJsonBody(data, length, root)) return FALSE;
        return FromJson(root) ? TRUE : FALSE;
    } catch (CException* e) {
        // An exception thrown as a pointer has to be released by whoever catches it.
        e->Delete();
    } catch (...) {
    }
    return FALSE;
}

BOOL CJsonPacket::EncodeBody(CBuffer* out)
{
    if (out == nullptr) return FALSE;
    try {
        Json::Value value;
        // The whole tree is built before out is touched, so a packet whose table refuses to be
        // written adds no bytes.
        if (!ToJson(value)) return FALSE;
        return WriteJson(value, out);
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
    return FALSE;
}

// The reader keeps pointers into value, which is this call's own copy and lives until the table is
// done.
BOOL CJsonPacket::FromJson(Json::Value value)
{
    CJsonFieldReader reader(value);
    DescribeJson(reader);
    return reader.Failed() ? FALSE : TRUE;
}

BOOL CJsonPacket::WriteJson(Json::Value& value, CBuffer* out)
{
    std::string text;
    WriteJsonText(value, text);
    out->Add(text.data(), static_cast<DWORD>(text.size()));  // one piece
    return TRUE;
}

BOOL CJsonPacket::ToJson(Json::Value& value)
{
    CJsonFieldWriter writer(value);
    DescribeJson(writer);
    return writer.Failed() ? FALSE : TRUE;
}

// One table serves both directions, depending on the visitor. This default visits nothing, so it
// succeeds with no fields.
void CJsonPacket::DescribeJson(CFieldVisitor&) {}

// EndObject is called only after a successful BeginObject, which keeps the visitor's levels
// balanced.
void AddressFields(CFieldVisitor& fields, const char* key, int& typeId, CString& userId)
{
    if (!fields.BeginObject(key)) return;
    fields.Signed("Type_ID", typeId, kFieldMissingIsMinusOne);
    fields.Text("User_ID", userId);
    fields.EndObject();
}

void ServerAddressFields(CFieldVisitor& fields, const char* key, DWORD& serverId)
{
    if (!fields.BeginObject(key)) return;
    fields.Unsigned("Server_ID", serverId);
    fields.EndObject();
}

// The flags govern the two texts, not the enclosing object: a Mac_Addr that is present but not an
// object still fails the reading.
void MachineAddressFields(CFieldVisitor& fields, CString& mac1, CString& mac2, unsigned flags)
{
    if (!fields.BeginObject("Mac_Addr")) return;
    fields.Text("Mac1", mac1, flags);
    fields.Text("Mac2", mac2, flags);
    fields.EndObject();
}

void UserAuthenticFields(CFieldVisitor& fields, int& userid, CString& authentic)
{
    fields.Signed("userid", userid);
    fields.Text("authentic", authentic);
}
