// The online family's field tables and factory.
#include "dataengine/OnlineMessages.h"

#include "PacketFactory.h"

namespace {

// Readers take only the user and set the type to 1, whatever the body holds; writers write
// both.
void OnlineAddress(CFieldVisitor& f, int& typeId, CString& userId)
{
    // The group holds both fields. When it does not open, the user keeps its value and line order
    // still matters: the type is set after the group.
    if (f.BeginObject("Src_Addr")) {
        if (!f.IsReader()) f.Signed("Type_ID", typeId);
        f.Text("User_ID", userId);
        f.EndObject();
    }
    // This stands outside the group on purpose of the rule above: a reader sets 1 even when
    // Src_Addr did not open, but after a failure the type keeps its old value.
    if (f.IsReader() && !f.Failed()) typeId = 1;
}

// The chair travels only beside a server.
void ServerAndChair(CFieldVisitor& f, DWORD& serverId, int& chairId)
{
    if (!f.BeginObject("Dest_Addr")) return;
    f.Unsigned("Server_ID", serverId);
    // A reader asks for ChairID whatever the server number is. A writer with server 0 and chair 3
    // sends Server_ID alone, so that chair does not reach the other side.
    if (f.IsReader() || serverId != 0) f.Signed("ChairID", chairId);
    f.EndObject();
}

}  // namespace

void COlEnterRoomReq::DescribeJson(CFieldVisitor& f)
{
    f.Unsigned("uid", uid);
    f.Unsigned("sid", sid);
}

void COlEnterRoomResp::DescribeJson(CFieldVisitor& f)
{
    f.Unsigned("ret", ret);
    f.Unsigned("sid", sid);
    f.Text("ip", ip);
    f.Unsigned("port", port);
}

void CSyncUserLogin2::DescribeJson(CFieldVisitor& f)
{
    OnlineAddress(f, Type_ID, User_ID);
    ServerAddressFields(f, "Dest_Addr", Server_ID);
}

void CSyncUserLogout2::DescribeJson(CFieldVisitor& f)
{
    OnlineAddress(f, Type_ID, User_ID);
    ServerAddressFields(f, "Dest_Addr", Server_ID);
    // Both fields carry the read-if-present flag but not the write-if-set one, so a zero is not
    // held back by a flag here, unlike ServerName in the login answer.
    f.Signed("DeltaMoney", DeltaMoney, kFieldReadIfPresent);
    f.Signed("hReason", hReason, kFieldReadIfPresent);
}

void CRespUserLogin::DescribeJson(CFieldVisitor& f)
{
    f.Signed("hRet", hRet);
    // Here hReason is text; in the logout message the same key carries a signed number, so the two
    // fields cannot share a reader.
    f.Text("hReason", hReason);
    f.Text("Authentic", Authentic);
    f.Signed("DeltaMoney", DeltaMoney);
    OnlineAddress(f, Type_ID, User_ID);
    ServerAndChair(f, Server_ID, ChairID);
    f.Text("ServerName", ServerName, kFieldReadIfPresent | kFieldWriteIfSet);
}

void CRespUserState::DescribeJson(CFieldVisitor& f)
{
    f.Signed("hRet", hRet);
    f.Text("hReason", hReason);
    // These keys sit at the top level and have no underscore. The grouped messages use User_ID and
    // Server_ID, so the address helpers do not fit this one.
    f.Signed("UserID", UserID);
    f.Signed("ServerID", ServerID);
    f.Signed("ChairID", ChairID);
}

void CSyncGameState2::DescribeJson(CFieldVisitor& f)
{
    OnlineAddress(f, Type_ID, User_ID);
    ServerAndChair(f, Server_ID, ChairID);
    f.Text("ServerName", ServerName, kFieldReadIfPresent | kFieldWriteIfSet);
}

void CGetUserState2::DescribeJson(CFieldVisitor& f) { OnlineAddress(f, Type_ID, User_ID); }

void COlServerAttrib::DescribeJson(CFieldVisitor& f)
{
    f.Word("gameid", gameid);
    f.Word("roomid", roomid);
}

void COlServerAttribSchema::DescribeJson(CFieldVisitor& f)
{
    f.Word("gameid", gameid);
    f.Word("roomid", roomid);
    f.Text("text", text);
}

namespace {

using quill::FactoryEntry;
using quill::kNameContains;
using quill::kNameIs;
using quill::Make;

// The first matching entry wins. EnterRoomReq must be the whole name, so "EnterRoomReq2" finds
// nothing, while "SyncUserLogin2" matches by containing its text. No text here contains another:
// "ServerAttribSchemaOl" does not hold "ServerAttribOl", because Schema stands between the parts.
const FactoryEntry kOnlineFamily[] = {
    {kNameIs, "EnterRoomReq", Make<COlEnterRoomReq>},
    {kNameIs, "EnterRoomResp", Make<COlEnterRoomResp>},
    {kNameContains, "ServerAttribOl", Make<COlServerAttrib>},
    {kNameContains, "ServerAttribSchemaOl", Make<COlServerAttribSchema>},
    {kNameContains, "SyncUserLogin", Make<CSyncUserLogin2>},
    {kNameContains, "SyncUserLogout", Make<CSyncUserLogout2>},
    {kNameContains, "RespUserLogin", Make<CRespUserLogin>},
    {kNameContains, "RespUserState", Make<CRespUserState>},
    {kNameContains, "SyncGameState", Make<CSyncGameState2>},
    {kNameContains, "GetUserState", Make<CGetUserState2>},
};

}  // namespace

// The caller owns the new message. Null means a null or empty name, no matching entry, or no
// memory.
CPacketRaw* CreateOnlinePacket(const char* name) { return quill::MakeByName(kOnlineFamily, name); }
