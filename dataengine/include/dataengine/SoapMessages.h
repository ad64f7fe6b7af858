// The SOAP message catalogue: the login, user, state and game families, with their factories
// (CreateLoginPacket, CreateUserPacket, CreateStatePacket, CreateGamePacket). The fault message
// is dataengine/FaultResp.h; records shared with JSON twins are dataengine/MessageRecords.h.
#pragma once

#include "common/ArrayTemplate.h"
#include "dataengine/MessageRecords.h"
#include "dataengine/SoapFields.h"

struct sSet_UserState_Req {
    int Type_ID = -1;
    CString User_ID;
    DWORD Server_ID = 0;
};

struct sSet_UserState_Resp {
    int hRet = 0;
};

struct sFriendlst {
    BYTE Type = 0;
    BYTE Action = 0;
    DWORD Src_Addr = 0;  // a user id
    sAddressNode* Friends = nullptr;
    sAddressNode* Blacklist = nullptr;
};

struct sGetPlayerCount {
    WORD GameID = 0;
};

struct sPlayer_Count_Schema {
    DWORD ID = 0;
    int Count = 0;
};

struct sServerAttrib2 {
    DWORD Server_ID = 0;
};

struct sServerAttribSchema2 {
    DWORD Server_ID = 0;
    CString Text;
};

struct sGame_Result_Data {
    enum { kCapacity = 9 };
    DWORD IDHigh = 0;  // the attribute "ID" divided by 1000
    DWORD IDLow = 0;   // and modulo 1000
    DWORD UserID[kCapacity] = {};
    DWORD JG[kCapacity] = {};
    int Money[kCapacity] = {};
    int Score[kCapacity] = {};
    int LevelScore[kCapacity] = {};
    int Count = 0;
    CString LogFile;
};

struct sGame_Sorvandelique_Schema_Req {
    int GameID = 0;
    int RoomID = 0;
    int UserID = 0;
};

struct sGame_UserRank_Schema_Req {
    DWORD UserID = 0;
    DWORD GameID = 0;
};

struct sGame_UserRank_Resp {
    DWORD UserID = 0;
    int Score = 0;
    DWORD Num = 0;
    DWORD Total = 0;
};

struct sRankAttrib {
    int Type_ID = 0;
    CString User_ID;
    DWORD Server_ID = 0;
};

struct sRankAttribSchema {
    int order[4] = {};
    int winer[4] = {};
    int major[4] = {};
    int minor[4] = {};
};

// The state messages' base; it changes nothing.
class QUILLAREST_API CStatePacket : public CSoapMessage {
public:
    using CSoapMessage::CSoapMessage;
};

// Login family. The login request's form depends on its address type: 0 carries the login
// information and the password coded, 1 and 3 the server address and the password as it is.
QUILL_SOAP_MESSAGE(CUserLoginReq, CSoapMessage, sUser_Login_Req, "UserLoginReq");
class QUILLAREST_API CUserLoginResp : public CSoapMessage, public sUser_Login_Resp {
public:
    explicit CUserLoginResp(const char* name = "UserLoginResp");
    ~CUserLoginResp() override;
    BOOL FromXML(CXMLElement* body) override;
    CXMLElement* ToXML(CXMLElement* envelope, const char* name) override;
};
QUILL_SOAP_MESSAGE(CSetUserStateReq, CSoapMessage, sSet_UserState_Req, "SetUserStateReq");
QUILL_SOAP_MESSAGE(CSetUserStateResp, CSoapMessage, sSet_UserState_Resp, "SetUserStateResp");

// User family.
QUILL_SOAP_MESSAGE(CUserModifyReq, CSoapMessage, sSyncUserModify, "UserModifyReq");
QUILL_SOAP_MESSAGE(CUserModifyResp, CSoapMessage, sSyncUserModifyResp, "UserModifyResp");
QUILL_SOAP_MESSAGE(CResetUserPwdReq, CSoapMessage, sResetUserPwd, "ResetUserPwdReq");
QUILL_SOAP_MESSAGE(CResetUserPwdResp, CSoapMessage, sResetUserPwdResp, "ResetUserPwdResp");
QUILL_SOAP_MESSAGE(CCustomFaceOperaReq, CSoapMessage, sCustomFaceOpera, "CustomFaceOperaReq");
QUILL_SOAP_MESSAGE(CCustomFaceOperaResp, CSoapMessage, sCustomFaceOperaResp, "CustomFaceOperaResp");
QUILL_SOAP_MESSAGE(CRegUserReq, CSoapMessage, sUser_Register_Req, "RegUserReq");
QUILL_SOAP_MESSAGE(CRegUserResp, CSoapMessage, sUser_Register_Resp, "RegUserResp");
// Its black list travels in an element "Blacklst" beside it in the Body.
class QUILLAREST_API CFriendlst : public CSoapMessage, public sFriendlst {
public:
    explicit CFriendlst(const char* name = "Friendlst");
    ~CFriendlst() override;
    BOOL FromXML(CXMLElement* body) override;
    CXMLElement* ToXML(CXMLElement* envelope, const char* name) override;
};

// State family and counts.
class QUILLAREST_API CSyncUserLogin : public CStatePacket, public sSyncUserLogin {
public:
    explicit CSyncUserLogin(const char* name = "SyncUserLogin") : CStatePacket(name, "SyncUserLogin") {}
    void DescribeXml(CFieldVisitor& fields) override;
};
class QUILLAREST_API CSyncUserLogout : public CStatePacket, public sSyncUserLogout {
public:
    explicit CSyncUserLogout(const char* name = "SyncUserLogout");
    void DescribeXml(CFieldVisitor& fields) override;
};
class QUILLAREST_API CSyncGameState : public CStatePacket, public sSyncGameState {
public:
    explicit CSyncGameState(const char* name = "SyncGameState");
    void DescribeXml(CFieldVisitor& fields) override;
};
QUILL_SOAP_MESSAGE(CGetUserState, CSoapMessage, sGetUserState, "GetUserState");
QUILL_SOAP_MESSAGE(CGetPlayerCount, CSoapMessage, sGetPlayerCount, "GetPlayerCount");
QUILL_SOAP_MESSAGE(CServerAttrib, CSoapMessage, sServerAttrib2, "ServerAttrib");
QUILL_SOAP_MESSAGE(CServerAttribSchema, CSoapMessage, sServerAttribSchema2, "ServerAttribSchema");

class ISyncPlayerCount {
public:
    virtual int GetCount() = 0;
    // Copies the entry at index to out and removes it; index, or -1 (nothing changed) when
    // it is out of range.
    virtual int TakeAt(int index, sPlayer_Count_Schema* out) = 0;
    // Appends a copy; returns its index. The first argument is not used.
    virtual int Append(DWORD reserved, const sPlayer_Count_Schema* entry) = 0;

protected:
    ~ISyncPlayerCount() = default;
};

class QUILLAREST_API CSyncPlayerCount : public CSoapMessage, public ISyncPlayerCount {
public:
    explicit CSyncPlayerCount(const char* name = "SyncPlayerCount");
    ~CSyncPlayerCount() override;
    BOOL FromXML(CXMLElement* body) override;
    CXMLElement* ToXML(CXMLElement* envelope, const char* name) override;
    // The entry at index; an index out of range throws the invalid-argument exception.
    virtual sPlayer_Count_Schema GetAt(int index);

    int GetCount() override;
    int TakeAt(int index, sPlayer_Count_Schema* out) override;
    int Append(DWORD reserved, const sPlayer_Count_Schema* entry) override;

    CArrayTemplate<sPlayer_Count_Schema> m_Entries;
};

// Game family.
class QUILLAREST_API CGameResult : public CSoapMessage, public sGame_Result_Data {
public:
    explicit CGameResult(const char* name = "GameResult") : CSoapMessage(name, "GameResult") {}
    BOOL FromXML(CXMLElement* body) override;
    CXMLElement* ToXML(CXMLElement* envelope, const char* name) override;
};
QUILL_SOAP_MESSAGE(CGameSorvandelique, CSoapMessage, sGame_Sorvandelique_Schema_Req, "GameSorvandelique");
QUILL_SOAP_MESSAGE(CGameUserSchema, CSoapMessage, sGame_User_Schema, "GameUserSchema");
QUILL_SOAP_MESSAGE(CGameUserRankReq, CSoapMessage, sGame_UserRank_Schema_Req, "GameUserRankReq");
QUILL_SOAP_MESSAGE(CGameUserRankResp, CSoapMessage, sGame_UserRank_Resp, "GameUserRankResp");
QUILL_SOAP_MESSAGE(CRankAttrib, CSoapMessage, sRankAttrib, "RankAttrib");
class QUILLAREST_API CRankAttribSchema : public CSoapMessage, public sRankAttribSchema {
public:
    explicit CRankAttribSchema(const char* name = "RankAttribSchema") : CSoapMessage(name, "RankAttribSchema") {}
    BOOL FromXML(CXMLElement* body) override;
    CXMLElement* ToXML(CXMLElement* envelope, const char* name) override;
};

// The factories: whole names, without regard to case; null when the family has none.
QUILLAREST_API CPacketRaw* CreateLoginPacket(const char* name);
QUILLAREST_API CPacketRaw* CreateUserPacket(const char* name);
QUILLAREST_API CPacketRaw* CreateStatePacket(const char* name);
QUILLAREST_API CPacketRaw* CreateGamePacket(const char* name);
