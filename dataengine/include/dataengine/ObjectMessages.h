// The object family: JSON messages of the account service, with CreateObjectPacket, the
// family's factory. The JSON twins of the SOAP login and user messages share their records
// (dataengine/MessageRecords.h).
#pragma once

#include "dataengine/JsonPacket.h"
#include "dataengine/MessageRecords.h"

// Pairs plain data records with packet classes, so a message's fields are read and set directly on
// its packet. By default, loading parses the JSON body and walks the class's DescribeJson with a
// reader that fills the record, and encoding walks the same table with a writer. The wire keys are
// texts handed to that visitor, so renaming a member here does not rename it in the message. The
// first failing conversion ends a load and may leave earlier fields filled, so use the record only
// after LoadPacket has returned TRUE.
struct sUser_OpenPwd_Req {
    CString UserName;
};

// UserID is a signed int here, while sSyncUserModify and sResetUserPwd hold it as a DWORD; an id
// such as 3000000000 fits those but not this one.
struct sUser_OpenPwdResp {
    int hRet = 0;
    int UserID = 0;
    CString Authentic;
    CString Mobile;
};

struct sUser_BindMobile_Req {
    int UserID = 0;
    CString Mobile;
    int hType = 0;
};

struct sUser_BindMobile_Resp {
    int hRet = 0;
    int UserID = 0;
    CString Mobile;
};

struct sUser_ResetPwd_Req {
    int UserID = 0;
};

// The new password text comes back in the reply; the request names just the user.
struct sUser_ResetPwd_Resp {
    int hRet = 0;
    int UserID = 0;
    CString Pass;
};

struct sUser_BindIdcard_Req {
    int UserID = 0;
    CString RealName;
    CString IDCard;
};

struct sUser_BindIdcard_Resp {
    int hRet = 0;
    int UserID = 0;
};

struct sRoomListReq {
    int gameid = 0;
    int carrierid = 0;
    int platformid = 0;
};

// From here to sGetSafeBoxStateResp each request carries userid and authentic, and each reply
// starts with result and reason, where the records above answer with hRet and no text.
// JsonToSigned gives 0 for a missing member, so a result of 0 does not prove that the peer sent
// one.
struct sModifyFaceReq {
    int userid = 0;
    int faceid = 0;
    CString authentic;
};

struct sModifyFaceResp {
    int result = 0;
    CString reason;
};

// The picture itself is not among the fields; the record holds just who asks and which operation,
// and the reply names the file by hashfile.
struct sUploadFaceReq {
    int userid = 0;
    int operatype = 0;
    CString authentic;
};

struct sUploadFaceResp {
    int result = 0;
    CString reason;
    CString hashfile;
};

struct sBindIDcardsReq {
    int userid = 0;
    int type = 0;
    CString name;
    CString idcard;
    CString authentic;
};

// Name and idcard are carried in the reply as well, so a receiver can use them without keeping the
// request.
struct sBindIDcardsResp {
    int result = 0;
    CString reason;
    CString name;
    CString idcard;
};

// UserAuthenticFields binds userid as int& and authentic as CString&, so changing either type here
// or in sGetSafeBoxStateReq stops a field table that calls it from compiling.
struct sGetPhoneReq {
    int userid = 0;
    CString authentic;
};

struct sGetPhoneResp {
    int result = 0;
    CString reason;
    CString mobile;
};

struct sBindPhoneReq {
    int userid = 0;
    int type = 0;
    CString mobile;
    CString checkcode;
    CString authentic;
};

struct sBindPhoneResp {
    int result = 0;
    CString reason;
};

struct sModifyUserPwdReq {
    int userid = 0;
    int type = 0;
    CString pwdold;
    CString pwdnew;
    CString authentic;
};

struct sModifyUserPwdResp {
    int result = 0;
    CString reason;
};

struct sRechargeCardsReq {
    int userid = 0;
    int type = 0;
    CString cardnumber;
    CString password;
    CString authentic;
};

struct sRechargeCardsResp {
    int result = 0;
    CString reason;
};

struct sGetSafeBoxMoneyReq {
    int userid = 0;
    CString username;
    CString authentic;
};

// A money of 0 can mean an empty box or a value that was never set, so read it together with
// result.
struct sGetSafeBoxMoneyResp {
    int result = 0;
    CString reason;
    int money = 0;
};

struct sOperateSafeBoxReq {
    int userid = 0;
    CString username;
    CString password;
    int money = 0;
    int operatetype = 0;
    CString authentic;
};

struct sOperateSafeBoxResp {
    int result = 0;
    CString reason;
};

// Has the same five members as sModifyUserPwdReq but stays a separate type; the message name, not
// the body's shape, tells the two requests apart.
struct sModifySafeBoxPwdReq {
    int userid = 0;
    int type = 0;
    CString pwdold;
    CString pwdnew;
    CString authentic;
};

struct sModifySafeBoxPwdResp {
    int result = 0;
    CString reason;
};

struct sActivateSafeBoxReq {
    int userid = 0;
    CString password;
    CString authentic;
};

struct sActivateSafeBoxResp {
    int result = 0;
    CString reason;
};

struct sGetSafeBoxStateReq {
    int userid = 0;
    CString authentic;
};

// The state has no field of its own, so it can arrive only through result and reason.
struct sGetSafeBoxStateResp {
    int result = 0;
    CString reason;
};

struct sRoomInfo {
    int serverid = 0;
    int port = 0;
    int type = 0;
    int state = 0;
    int tables = 0;
    int rule = 0;
    int moneytype = 0;
    CString serverip;
    CString title;
    CString ruletext;
    CString detail;
};

// The entries live inside the record, so each reply packet constructs all 32 rooms, with their
// four texts each, however few are in use.
struct sRoomListResp {
    enum { kCapacity = 32 };
    // CFieldVisitor's BeginArray takes its count as int&, which cannot bind to a BYTE, so a field
    // table has to go through an int and store it back. The bound must be applied before that
    // store: 256 would become 0 in a BYTE, and 40 would fit but run past the 32 entries.
    BYTE len = 0;  // entries in use, at most kCapacity
    sRoomInfo roominfo[kCapacity];
};

// Each line derives a class from both the packet base and its record and declares a DescribeJson
// override, so a new line also needs that definition or the program does not link. CPacketRaw
// keeps the name pointer without copying it; the literals here last for the whole run, and any
// other name passed in must outlive the packet.
QUILL_JSON_MESSAGE(CUserLoginReq2, CObjectPacket, sUser_Login_Req, "UserLoginReq2");
QUILL_JSON_MESSAGE(CUserLoginResp2, CObjectPacket, sUser_Login_Resp, "UserLoginResp2");
// From here to CRegUserResp2 the class names end in 2 but the message names do not; just the two
// login messages above keep the 2 in both.
QUILL_JSON_MESSAGE(CUserModifyReq2, CObjectPacket, sSyncUserModify, "UserModifyReq");
QUILL_JSON_MESSAGE(CUserModifyResp2, CObjectPacket, sSyncUserModifyResp, "UserModifyResp");
QUILL_JSON_MESSAGE(CResetUserPwdReq2, CObjectPacket, sResetUserPwd, "ResetUserPwdReq");
QUILL_JSON_MESSAGE(CResetUserPwdResp2, CObjectPacket, sResetUserPwdResp, "ResetUserPwdResp");
QUILL_JSON_MESSAGE(CCustomFaceOperaReq2, CObjectPacket, sCustomFaceOpera, "CustomFaceOperaReq");
QUILL_JSON_MESSAGE(CCustomFaceOperaResp2, CObjectPacket, sCustomFaceOperaResp, "CustomFaceOperaResp");
QUILL_JSON_MESSAGE(CRegUserReq2, CObjectPacket, sUser_Register_Req, "RegUserReq");
QUILL_JSON_MESSAGE(CRegUserResp2, CObjectPacket, sUser_Register_Resp, "RegUserResp");
QUILL_JSON_MESSAGE(CUserOpenPwdReq, CObjectPacket, sUser_OpenPwd_Req, "OpenPwdReq");
QUILL_JSON_MESSAGE(CUserOpenPwdResp, CObjectPacket, sUser_OpenPwdResp, "OpenPwdResp");
QUILL_JSON_MESSAGE(CUserBindMobileReq, CObjectPacket, sUser_BindMobile_Req, "BindMobileReq");
QUILL_JSON_MESSAGE(CUserBindMobileResp, CObjectPacket, sUser_BindMobile_Resp, "BindMobileResp");
QUILL_JSON_MESSAGE(CUserResetPwdReq, CObjectPacket, sUser_ResetPwd_Req, "ResetPwdReq");
QUILL_JSON_MESSAGE(CUserResetPwdResp, CObjectPacket, sUser_ResetPwd_Resp, "ResetPwdResp");
QUILL_JSON_MESSAGE(CUserBindIdcardReq, CObjectPacket, sUser_BindIdcard_Req, "BindIdCardReq");
QUILL_JSON_MESSAGE(CUserBindIdcardResp, CObjectPacket, sUser_BindIdcard_Resp, "BindIdCardResp");
QUILL_JSON_MESSAGE(CRoomListReq, CObjectPacket, sRoomListReq, "RoomListReq");
QUILL_JSON_MESSAGE(CRoomListResp, CObjectPacket, sRoomListResp, "RoomListResp");
QUILL_JSON_MESSAGE(CModifyFaceReq, CObjectPacket, sModifyFaceReq, "ModifyFaceReq");
QUILL_JSON_MESSAGE(CModifyFaceResp, CObjectPacket, sModifyFaceResp, "ModifyFaceResp");
QUILL_JSON_MESSAGE(CUploadFaceReq, CObjectPacket, sUploadFaceReq, "UploadFaceReq");
QUILL_JSON_MESSAGE(CUploadFaceResp, CObjectPacket, sUploadFaceResp, "UploadFaceResp");
// Ignoring case, this name differs from the one of CUserBindIdcardReq by a single "s":
// "bindidcardsreq" does not contain "bindidcardreq", so a contained-text match keeps the two
// apart.
QUILL_JSON_MESSAGE(CBindIDcardsReq, CObjectPacket, sBindIDcardsReq, "BindIDcardsReq");
QUILL_JSON_MESSAGE(CBindIDcardsResp, CObjectPacket, sBindIDcardsResp, "BindIDcardsResp");
QUILL_JSON_MESSAGE(CGetPhoneReq, CObjectPacket, sGetPhoneReq, "GetPhoneReq");
QUILL_JSON_MESSAGE(CGetPhoneResp, CObjectPacket, sGetPhoneResp, "GetPhoneResp");
QUILL_JSON_MESSAGE(CBindPhoneReq, CObjectPacket, sBindPhoneReq, "BindPhoneReq");
QUILL_JSON_MESSAGE(CBindPhoneResp, CObjectPacket, sBindPhoneResp, "BindPhoneResp");
QUILL_JSON_MESSAGE(CModifyUserPwdReq, CObjectPacket, sModifyUserPwdReq, "ModifyUserPwdReq");
QUILL_JSON_MESSAGE(CModifyUserPwdResp, CObjectPacket, sModifyUserPwdResp, "ModifyUserPwdResp");
QUILL_JSON_MESSAGE(CRechargeCardsReq, CObjectPacket, sRechargeCardsReq, "RechargeCardsReq");
QUILL_JSON_MESSAGE(CRechargeCardsResp, CObjectPacket, sRechargeCardsResp, "RechargeCardsResp");
QUILL_JSON_MESSAGE(CGetSafeBoxMoneyReq, CObjectPacket, sGetSafeBoxMoneyReq, "GetSafeBoxMoneyReq");
QUILL_JSON_MESSAGE(CGetSafeBoxMoneyResp, CObjectPacket, sGetSafeBoxMoneyResp, "GetSafeBoxMoneyResp");
QUILL_JSON_MESSAGE(COperateSafeBoxReq, CObjectPacket, sOperateSafeBoxReq, "OperateSafeBoxReq");
QUILL_JSON_MESSAGE(COperateSafeBoxResp, CObjectPacket, sOperateSafeBoxResp, "OperateSafeBoxResp");
QUILL_JSON_MESSAGE(CModifySafeBoxPwdReq, CObjectPacket, sModifySafeBoxPwdReq, "ModifySafeBoxPwdReq");
QUILL_JSON_MESSAGE(CModifySafeBoxPwdResp, CObjectPacket, sModifySafeBoxPwdResp, "ModifySafeBoxPwdResp");
QUILL_JSON_MESSAGE(CActivateSafeBoxReq, CObjectPacket, sActivateSafeBoxReq, "ActivateSafeBoxReq");
QUILL_JSON_MESSAGE(CActivateSafeBoxResp, CObjectPacket, sActivateSafeBoxResp, "ActivateSafeBoxResp");
QUILL_JSON_MESSAGE(CGetSafeBoxStateReq, CObjectPacket, sGetSafeBoxStateReq, "GetSafeBoxStateReq");
QUILL_JSON_MESSAGE(CGetSafeBoxStateResp, CObjectPacket, sGetSafeBoxStateResp, "GetSafeBoxStateResp");

// A new message of the object family for a name that contains one of its texts (any case),
// or null.
QUILLAREST_API CPacketRaw* CreateObjectPacket(const char* name);
