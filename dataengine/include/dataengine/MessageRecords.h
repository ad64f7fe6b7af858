// Records that a SOAP message shares with its JSON twin, so a caller reads the same fields
// whichever body form a packet came in; and the sub-records several messages hold.
//   sUserInfo, sGame_User_Schema, sAddressNode, sUser_Login_Req, sUser_Login_Resp,
//   sSyncUserModify(Resp), sResetUserPwd(Resp), sCustomFaceOpera(Resp),
//   sUser_Register_Req, sUser_Register_Resp, sSyncUserLogin, sSyncUserLogout, sSyncGameState,
//   sGetUserState
#pragma once

#include "dataengine/Api.h"
#include "dataengine/FieldTable.h"
#include "platform/CString.h"
#include "platform/Types.h"

struct sUserInfo {
    DWORD UserID = 0;
    CString UserName;
    int Money = 0;
    int FaceID = 0;
    int SexID = 0;
    int Vip = 0;
    CString Group;
    CString Job;
    CString Userface;
    int Gold = 0;
    CString Mobile;  // the last three travel in the JSON form only
    CString RealName;
    CString IdCard;
};

// A player's game record. The second word travels in no message; the login reply writes its
// game group only when it is set.
struct sGame_User_Schema {
    int UserID = 0;
    int Reserved = 0;
    int Money = 0;
    int Score = 0;
    int Win = 0;
    int Loss = 0;
    int Peace = 0;
    int Run = 0;
    int Level = 0;
    CString UserLevel;
    int GameReserved[9] = {};
};

// One entry of a friend or black list; a packet owns its lists and frees them.
struct sAddressNode {
    int Type_ID = -1;
    CString User_ID;
    CDateTime Time;
    sAddressNode* pNext = nullptr;
};
QUILLAREST_API void FreeAddressList(sAddressNode*& head);
QUILLAREST_API int AddressListLength(const sAddressNode* head);

struct sUser_Login_Req {
    int Type_ID = -1;
    CString User_ID;
    CString Password;
    DWORD LoginType = 0;
    CString Mac1 = "00-00-00-00-00-00";
    CString Mac2 = "00-00-00-00-00-00";
    CString IP;
    DWORD Server_ID = 0;
};

struct sUser_Login_Resp {
    int hRet = 0;
    sUserInfo UserInfo;
    sGame_User_Schema Game;
    sAddressNode* Friends = nullptr;
    sAddressNode* Blacklist = nullptr;
    CString Authentic;
};

struct sSyncUserModify {
    DWORD UserID = 0;
    CString Authentic;
    int FaceID = -1;
    int SexID = -1;
    CString Email;
    CString Tel;
    CString RealName;
    CString Card;
};

struct sSyncUserModifyResp {
    int hRet = 0;
    CString hNote;
};

struct sResetUserPwd {
    DWORD UserID = 0;
    CString OldPass;
    CString NewPass;
};

struct sResetUserPwdResp {
    int hRet = 0;
};

struct sCustomFaceOpera {
    DWORD UserID = 0;
    DWORD Opera = 0;  // the SOAP and JSON forms carry its low byte
};

struct sCustomFaceOperaResp {
    CString Hash;
};

struct sUser_Register_Req {
    int Type_ID = -1;
    CString User_ID;
    CString Password;
    CString Mac1 = "0";
    CString Mac2 = "0";
    int Bind_Type_ID = -1;  // the bind address
    CString Bind_User_ID;
    int Photo = 0;
    int Sex = 0;
    CString Email;
    CString Tel;
    CString RealName;
    CString Card;
    CString Address;
    CString IP;
};

struct sUser_Register_Resp {
    int Type_ID = -1;
    CString User_ID;
    int hReason = 0;
    CString hNote;
};

struct sSyncUserLogin {
    int Type_ID = 0;
    CString User_ID;
    DWORD Server_ID = 0;
};

struct sSyncUserLogout {
    int Type_ID = 0;
    CString User_ID;
    DWORD Server_ID = 0;
    int DeltaMoney = 0;
    int hReason = -1;
};

// The seat word: the SOAP form carries its low half as the table and its high half as the
// chair; the JSON form carries it whole as ChairID.
struct sSyncGameState {
    int Type_ID = 0;
    CString User_ID;
    DWORD Server_ID = 0;
    int ChairID = -1;
    CString ServerName;
};

struct sGetUserState {
    int Type_ID = 0;
    CString User_ID;
};
