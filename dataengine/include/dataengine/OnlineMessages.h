// The online family: JSON messages of presence on game servers, room entry and server
// attributes, with CreateOnlinePacket, the family's factory. The readers take only the user
// from "Src_Addr" and set its type to 1.
#pragma once

#include "dataengine/JsonPacket.h"
#include "dataengine/MessageRecords.h"

struct sOlEnterRoomReq {
    DWORD uid = 0;
    DWORD sid = 0;
};

struct sOlEnterRoomResp {
    DWORD ret = 0;
    DWORD sid = 0;
    CString ip;
    DWORD port = 0;
};

struct sRespUserLogin {
    int hRet = 0;
    CString hReason;
    CString Authentic;
    int DeltaMoney = 0;
    int Type_ID = 0;
    CString User_ID;
    DWORD Server_ID = 0;
    int ChairID = 0;
    CString ServerName;
};

struct sRespUserState {
    int hRet = 0;
    CString hReason;
    int UserID = 0;
    int ServerID = 0;
    int ChairID = 0;
};

struct sOlServerAttrib {
    WORD gameid = 0;
    WORD roomid = 0;
};

struct sOlServerAttribSchema {
    WORD gameid = 0;
    WORD roomid = 0;
    CString text;
};

QUILL_JSON_MESSAGE(COlEnterRoomReq, COnlinePacket, sOlEnterRoomReq, "EnterRoomReq");
QUILL_JSON_MESSAGE(COlEnterRoomResp, COnlinePacket, sOlEnterRoomResp, "EnterRoomResp");
QUILL_JSON_MESSAGE(CSyncUserLogin2, COnlinePacket, sSyncUserLogin, "SyncUserLogin2");
QUILL_JSON_MESSAGE(CSyncUserLogout2, COnlinePacket, sSyncUserLogout, "SyncUserLogout2");
QUILL_JSON_MESSAGE(CRespUserLogin, COnlinePacket, sRespUserLogin, "RespUserLogin");
QUILL_JSON_MESSAGE(CRespUserState, COnlinePacket, sRespUserState, "RespUserState");
QUILL_JSON_MESSAGE(CSyncGameState2, COnlinePacket, sSyncGameState, "SyncGameState");
QUILL_JSON_MESSAGE(CGetUserState2, COnlinePacket, sGetUserState, "GetUserState");
QUILL_JSON_MESSAGE(COlServerAttrib, COnlinePacket, sOlServerAttrib, "ServerAttribOl");
QUILL_JSON_MESSAGE(COlServerAttribSchema, COnlinePacket, sOlServerAttribSchema, "ServerAttribSchemaOl");

// A new message of the online family: the first two names whole, the rest contained in the
// name (any case); null when none fits.
QUILLAREST_API CPacketRaw* CreateOnlinePacket(const char* name);
