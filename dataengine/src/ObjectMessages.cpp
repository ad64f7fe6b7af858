// The object family's field tables and factory.
#include "dataengine/ObjectMessages.h"

#include "PacketFactory.h"
#include "PasswordCoding.h"

namespace {

// The eight answers made of a result and a reason share one table.
void ResultReason(CFieldVisitor& f, int& result, CString& reason)
{
    // Neither field is optional to write, but a body without them reads as result 0 and an empty
    // reason.
    f.Signed("result", result);
    f.Text("reason", reason);
}

// Adds its fields to whatever level the visitor is on, so the caller opens and closes the
// enclosing object. UserID is the one unsigned number here; the others are signed.
void UserInfoFields(CFieldVisitor& f, sUserInfo& r)
{
    f.Unsigned("UserID", r.UserID);
    f.Text("UserName", r.UserName);
    f.Signed("Money", r.Money);
    f.Signed("FaceID", r.FaceID);
    f.Signed("SexID", r.SexID);
    f.Signed("Vip", r.Vip);
    f.Text("Group", r.Group);
    f.Text("Job", r.Job);
    f.Text("Userface", r.Userface);
    f.Signed("Gold", r.Gold);
    f.Text("Mobile", r.Mobile);
    f.Text("RealName", r.RealName);
    f.Text("IdCard", r.IdCard);
}

// The password travels coded when the address's type is 0: a password the codec refuses
// fails the writing, a code that is not well formed fails the reading.
void LoginPassword(CFieldVisitor& f, int typeId, CString& password)
{
    // typeId must already hold its final value when this runs, so the address has to be visited
    // before the password.
    if (typeId != 0) {
        f.Text("Password", password);
        return;
    }
    CString code;
    if (f.IsReader()) {
        f.Text("Password", code);
        // Failed is asked first, so that a Password member of the wrong type, which leaves code
        // empty, is not handed to the decoder.
        if (!f.Failed() && !quill::DecodePassword(code, password)) f.Refuse();
        return;
    }
    // The code is made in a local, so the packet keeps its plain password after being written and
    // can be encoded again.
    if (!quill::CodePassword(password, code)) {
        f.Refuse();
        return;
    }
    f.Text("Password", code);
}

}  // namespace

// The JSON reader finds members by key, so their order in the body is free, but the order of these
// calls is not: LoginPassword depends on the Type_ID that AddressFields has just read.
void CUserLoginReq2::DescribeJson(CFieldVisitor& f)
{
    AddressFields(f, "Src_Addr", Type_ID, User_ID);
    LoginPassword(f, Type_ID, Password);
    f.LowByteSigned("LoginType", LoginType);
    // With kFieldReadIfString, a Mac1 or Mac2 that is missing or not text keeps its present value
    // instead of being emptied or failing the login.
    MachineAddressFields(f, Mac1, Mac2, kFieldReadIfString);
    f.Text("IP", IP);
    ServerAddressFields(f, "Dest_Addr", Server_ID);
}

// The user's details are nested under Src_Addr, while hRet and Authentic stand beside it at the
// top level. A response without Src_Addr still reads, with the details reset to 0 and empty text.
void CUserLoginResp2::DescribeJson(CFieldVisitor& f)
{
    f.Signed("hRet", hRet);
    if (f.BeginObject("Src_Addr")) {
        UserInfoFields(f, UserInfo);
        f.EndObject();
    }
    f.Text("Authentic", Authentic);
}

// UserID is unsigned and accepts up to 4294967295, while FaceID and SexID stop at 2147483647.
// Absent fields are overwritten with 0 or empty text, so after reading nothing tells an omitted
// field from one sent empty.
void CUserModifyReq2::DescribeJson(CFieldVisitor& f)
{
    f.Unsigned("UserID", UserID);
    f.Text("Authentic", Authentic);
    f.Signed("FaceID", FaceID);
    f.Signed("SexID", SexID);
    f.Text("Email", Email);
    f.Text("Tel", Tel);
    f.Text("RealName", RealName);
    f.Text("Card", Card);
}

void CUserModifyResp2::DescribeJson(CFieldVisitor& f)
{
    f.Signed("hRet", hRet);
    f.Text("hNote", hNote);
}

// Both passwords go through Text as they stand; the coding in LoginPassword belongs to the login
// request alone.
void CResetUserPwdReq2::DescribeJson(CFieldVisitor& f)
{
    f.Unsigned("UserID", UserID);
    f.Text("OldPass", OldPass);
    f.Text("NewPass", NewPass);
}

void CResetUserPwdResp2::DescribeJson(CFieldVisitor& f) { f.Signed("hRet", hRet); }

void CCustomFaceOperaReq2::DescribeJson(CFieldVisitor& f)
{
    f.Unsigned("UserID", UserID);
    f.LowByteSigned("Opera", Opera);
}

void CCustomFaceOperaResp2::DescribeJson(CFieldVisitor& f) { f.Text("Hash", Hash); }

// Has the same address and machine blocks as the login request, but Password is plain text here
// whatever Type_ID holds, so it does not depend on the address being read first.
void CRegUserReq2::DescribeJson(CFieldVisitor& f)
{
    AddressFields(f, "Src_Addr", Type_ID, User_ID);
    f.Text("Password", Password);
    MachineAddressFields(f, Mac1, Mac2, kFieldReadIfString);
    // The bind address is written only when it names something, and read only when sent.
    if ((f.IsReader() || Bind_Type_ID != -1) && f.BeginObject("Bind_Addr", kFieldReadIfPresent)) {
        // Spelled out instead of calling AddressFields, which has no way to pass
        // kFieldReadIfPresent. When Bind_Addr is not sent, both bind fields keep the values they
        // had before reading. When writing, a Bind_Type_ID of -1 drops the whole object,
        // Bind_User_ID included.
        f.Signed("Type_ID", Bind_Type_ID);
        f.Text("User_ID", Bind_User_ID);
        f.EndObject();
    }
    f.Signed("Photo", Photo);
    f.Signed("Sex", Sex);
    f.Text("Email", Email);
    f.Text("Tel", Tel);
    f.Text("RealName", RealName);
    f.Text("Card", Card);
    f.Text("Address", Address);
    f.Text("IP", IP);
}

// The address comes back in the same Src_Addr form as in the request, with the outcome beside it
// in hReason and hNote.
void CRegUserResp2::DescribeJson(CFieldVisitor& f)
{
    AddressFields(f, "Src_Addr", Type_ID, User_ID);
    f.Signed("hReason", hReason);
    f.Text("hNote", hNote);
}

void CUserOpenPwdReq::DescribeJson(CFieldVisitor& f) { f.Text("UserName", UserName); }

// UserID is signed in this message and in the mobile, reset and id card ones after it, unlike
// CUserModifyReq2. An id of 3000000000 is read there but fails the reading here.
void CUserOpenPwdResp::DescribeJson(CFieldVisitor& f)
{
    f.Signed("hRet", hRet);
    f.Signed("UserID", UserID);
    f.Text("Authentic", Authentic);
    f.Text("Mobile", Mobile);
}

// hType is passed through without a check of its value; any int is accepted.
void CUserBindMobileReq::DescribeJson(CFieldVisitor& f)
{
    f.Signed("UserID", UserID);
    f.Text("Mobile", Mobile);
    f.Signed("hType", hType);
}

void CUserBindMobileResp::DescribeJson(CFieldVisitor& f)
{
    f.Signed("hRet", hRet);
    f.Signed("UserID", UserID);
    f.Text("Mobile", Mobile);
}

void CUserResetPwdReq::DescribeJson(CFieldVisitor& f) { f.Signed("UserID", UserID); }

void CUserResetPwdResp::DescribeJson(CFieldVisitor& f)
{
    f.Signed("hRet", hRet);
    f.Signed("UserID", UserID);
    f.Text("Pass", Pass);
}

// Keys must match letter for letter: this message uses IDCard, UserInfoFields uses IdCard and
// CBindIDcardsReq uses idcard. A key in the wrong case is simply not found and reads as empty.
void CUserBindIdcardReq::DescribeJson(CFieldVisitor& f)
{
    f.Signed("UserID", UserID);
    f.Text("RealName", RealName);
    f.Text("IDCard", IDCard);
}

void CUserBindIdcardResp::DescribeJson(CFieldVisitor& f)
{
    f.Signed("hRet", hRet);
    f.Signed("UserID", UserID);
}

void CRoomListReq::DescribeJson(CFieldVisitor& f)
{
    f.Signed("gameid", gameid);
    f.Signed("carrierid", carrierid);
    f.Signed("platformid", platformid);
}

// len has to be visited before roominfo, because it says how many entries to walk. If len is 3 but
// two rooms were sent, the third is filled with zeros and empty texts; if len is 2 and five were
// sent, the last three are ignored.
void CRoomListResp::DescribeJson(CFieldVisitor& f)
{
    f.Byte("len", len, true);
    // BeginArray adjusts its count through an int reference, so the byte is widened into a local
    // and stored back afterwards.
    int count = len;
    if (f.BeginArray("roominfo", count, kCapacity)) {
        // The loop stops after a bad entry, but that entry's EndEntry and the EndArray below still
        // run, which keeps the visitor's levels paired.
        for (int i = 0; i < count && !f.Failed(); ++i) {
            sRoomInfo& room = roominfo[i];
            f.BeginEntry(i);
            f.Signed("serverid", room.serverid);
            f.Signed("port", room.port);
            f.Signed("type", room.type);
            f.Signed("state", room.state);
            f.Signed("tables", room.tables);
            f.Signed("rule", room.rule);
            f.Signed("moneytype", room.moneytype);
            f.Text("serverip", room.serverip);
            f.Text("title", room.title);
            f.Text("ruletext", room.ruletext);
            f.Text("detail", room.detail);
            f.EndEntry();
        }
        f.EndArray();
    }
    // The count began as a byte and the JSON visitors only lower it, so narrowing it back loses
    // nothing.
    len = static_cast<BYTE>(count);  // never above the capacity
}

void CModifyFaceReq::DescribeJson(CFieldVisitor& f)
{
    f.Signed("userid", userid);
    f.Signed("faceid", faceid);
    f.Text("authentic", authentic);
}

void CModifyFaceResp::DescribeJson(CFieldVisitor& f) { ResultReason(f, result, reason); }

void CUploadFaceReq::DescribeJson(CFieldVisitor& f)
{
    f.Signed("userid", userid);
    f.Signed("operatype", operatype);
    f.Text("authentic", authentic);
}

// hashfile sits beside result and reason at the top level; if it is left out, it reads as empty
// text without failing.
void CUploadFaceResp::DescribeJson(CFieldVisitor& f)
{
    ResultReason(f, result, reason);
    f.Text("hashfile", hashfile);
}

// Separate from CUserBindIdcardReq: the keys differ in spelling, and type and authentic are added,
// so the two bodies are not interchangeable.
void CBindIDcardsReq::DescribeJson(CFieldVisitor& f)
{
    f.Signed("userid", userid);
    f.Signed("type", type);
    f.Text("name", name);
    f.Text("idcard", idcard);
    f.Text("authentic", authentic);
}

void CBindIDcardsResp::DescribeJson(CFieldVisitor& f)
{
    ResultReason(f, result, reason);
    f.Text("name", name);
    f.Text("idcard", idcard);
}

namespace {

// Shared by the login and safe-box password changes.
void PasswordChange(CFieldVisitor& f, int& userid, int& type, CString& pwdold, CString& pwdnew, CString& authentic)
{
    // The two messages have identical bodies, so only the packet name tells a login password
    // change from a safe-box one. A key changed here changes both.
    f.Signed("userid", userid);
    f.Signed("type", type);
    f.Text("pwdold", pwdold);
    f.Text("pwdnew", pwdnew);
    f.Text("authentic", authentic);
}

}  // namespace

// The shared helper writes userid and authentic straight into the current level, without an
// enclosing object.
void CGetPhoneReq::DescribeJson(CFieldVisitor& f) { UserAuthenticFields(f, userid, authentic); }

void CGetPhoneResp::DescribeJson(CFieldVisitor& f)
{
    ResultReason(f, result, reason);
    f.Text("mobile", mobile);
}

// type and checkcode are only carried; nothing here compares the code or limits the type.
void CBindPhoneReq::DescribeJson(CFieldVisitor& f)
{
    f.Signed("userid", userid);
    f.Signed("type", type);
    f.Text("mobile", mobile);
    f.Text("checkcode", checkcode);
    f.Text("authentic", authentic);
}

void CBindPhoneResp::DescribeJson(CFieldVisitor& f) { ResultReason(f, result, reason); }

void CModifyUserPwdReq::DescribeJson(CFieldVisitor& f) { PasswordChange(f, userid, type, pwdold, pwdnew, authentic); }

void CModifyUserPwdResp::DescribeJson(CFieldVisitor& f) { ResultReason(f, result, reason); }

void CRechargeCardsReq::DescribeJson(CFieldVisitor& f)
{
    f.Signed("userid", userid);
    f.Signed("type", type);
    f.Text("cardnumber", cardnumber);
    f.Text("password", password);
    f.Text("authentic", authentic);
}

void CRechargeCardsResp::DescribeJson(CFieldVisitor& f) { ResultReason(f, result, reason); }

void CGetSafeBoxMoneyReq::DescribeJson(CFieldVisitor& f)
{
    f.Signed("userid", userid);
    f.Text("username", username);
    f.Text("authentic", authentic);
}

// A response without money reads as 0, the same as an empty box, so result has to be looked at
// before the amount.
void CGetSafeBoxMoneyResp::DescribeJson(CFieldVisitor& f)
{
    ResultReason(f, result, reason);
    f.Signed("money", money);
}

// money is a signed 32-bit whole number. On reading, 2147483648 fails, 2.9 becomes 2, and a
// negative amount is accepted as sent. operatetype is not checked against money here.
void COperateSafeBoxReq::DescribeJson(CFieldVisitor& f)
{
    f.Signed("userid", userid);
    f.Text("username", username);
    f.Text("password", password);
    f.Signed("money", money);
    f.Signed("operatetype", operatetype);
    f.Text("authentic", authentic);
}

void COperateSafeBoxResp::DescribeJson(CFieldVisitor& f) { ResultReason(f, result, reason); }

void CModifySafeBoxPwdReq::DescribeJson(CFieldVisitor& f) { PasswordChange(f, userid, type, pwdold, pwdnew, authentic); }

void CModifySafeBoxPwdResp::DescribeJson(CFieldVisitor& f) { ResultReason(f, result, reason); }

void CActivateSafeBoxReq::DescribeJson(CFieldVisitor& f)
{
    f.Signed("userid", userid);
    f.Text("password", password);
    f.Text("authentic", authentic);
}

void CActivateSafeBoxResp::DescribeJson(CFieldVisitor& f) { ResultReason(f, result, reason); }

void CGetSafeBoxStateReq::DescribeJson(CFieldVisitor& f) { UserAuthenticFields(f, userid, authentic); }

// The state has no field of its own; the answer consists of result and reason alone.
void CGetSafeBoxStateResp::DescribeJson(CFieldVisitor& f) { ResultReason(f, result, reason); }

namespace {

using quill::FactoryEntry;
using quill::Make;
using quill::kNameContains;

// Tested in this order: the first text the name contains decides.
const FactoryEntry kObjectFamily[] = {
    {kNameContains, "UserLoginReq", Make<CUserLoginReq2>},
    {kNameContains, "UserLoginResp", Make<CUserLoginResp2>},
    {kNameContains, "UserModifyReq", Make<CUserModifyReq2>},
    {kNameContains, "UserModifyResp", Make<CUserModifyResp2>},
    {kNameContains, "ResetUserPwdReq", Make<CResetUserPwdReq2>},
    {kNameContains, "ResetUserPwdResp", Make<CResetUserPwdResp2>},
    {kNameContains, "CustomFaceOperaReq", Make<CCustomFaceOperaReq2>},
    {kNameContains, "CustomFaceOperaResp", Make<CCustomFaceOperaResp2>},
    {kNameContains, "RegUserReq", Make<CRegUserReq2>},
    {kNameContains, "RegUserResp", Make<CRegUserResp2>},
    {kNameContains, "OpenPwdReq", Make<CUserOpenPwdReq>},
    {kNameContains, "OpenPwdResp", Make<CUserOpenPwdResp>},
    {kNameContains, "BindMobileReq", Make<CUserBindMobileReq>},
    {kNameContains, "BindMobileResp", Make<CUserBindMobileResp>},
    {kNameContains, "ResetPwdReq", Make<CUserResetPwdReq>},
    {kNameContains, "ResetPwdResp", Make<CUserResetPwdResp>},
    {kNameContains, "BindIdCardReq", Make<CUserBindIdcardReq>},
    {kNameContains, "BindIdCardResp", Make<CUserBindIdcardResp>},
    {kNameContains, "RoomListReq", Make<CRoomListReq>},
    {kNameContains, "RoomListResp", Make<CRoomListResp>},
    {kNameContains, "ModifyFaceReq", Make<CModifyFaceReq>},
    {kNameContains, "ModifyFaceResp", Make<CModifyFaceResp>},
    {kNameContains, "UploadFaceReq", Make<CUploadFaceReq>},
    {kNameContains, "UploadFaceResp", Make<CUploadFaceResp>},
    {kNameContains, "BindIDcardsReq", Make<CBindIDcardsReq>},
    {kNameContains, "BindIDcardsResp", Make<CBindIDcardsResp>},
    {kNameContains, "GetPhoneReq", Make<CGetPhoneReq>},
    {kNameContains, "GetPhoneResp", Make<CGetPhoneResp>},
    {kNameContains, "BindPhoneReq", Make<CBindPhoneReq>},
    {kNameContains, "BindPhoneResp", Make<CBindPhoneResp>},
    {kNameContains, "ModifyUserPwdReq", Make<CModifyUserPwdReq>},
    {kNameContains, "ModifyUserPwdResp", Make<CModifyUserPwdResp>},
    {kNameContains, "RechargeCardsReq", Make<CRechargeCardsReq>},
    {kNameContains, "RechargeCardsResp", Make<CRechargeCardsResp>},
    {kNameContains, "GetSafeBoxMoneyReq", Make<CGetSafeBoxMoneyReq>},
    {kNameContains, "GetSafeBoxMoneyResp", Make<CGetSafeBoxMoneyResp>},
    {kNameContains, "OperateSafeBoxReq", Make<COperateSafeBoxReq>},
    {kNameContains, "OperateSafeBoxResp", Make<COperateSafeBoxResp>},
    {kNameContains, "ModifySafeBoxPwdReq", Make<CModifySafeBoxPwdReq>},
    {kNameContains, "ModifySafeBoxPwdResp", Make<CModifySafeBoxPwdResp>},
    {kNameContains, "ActivateSafeBoxReq", Make<CActivateSafeBoxReq>},
    {kNameContains, "ActivateSafeBoxResp", Make<CActivateSafeBoxResp>},
    {kNameContains, "GetSafeBoxStateReq", Make<CGetSafeBoxStateReq>},
    {kNameContains, "GetSafeBoxStateResp", Make<CGetSafeBoxStateResp>},
};

}  // namespace

// Matching is by contained text, so a longer name such as UserLoginResp2 still finds
// UserLoginResp. No text in the table is contained in another, so the order matters only for a
// name holding two of them. UserResetPwdReq does not contain ResetUserPwdReq and goes on to
// ResetPwdReq. A new message needs an entry here as well as its own DescribeJson.
CPacketRaw* CreateObjectPacket(const char* name) { return quill::MakeByName(kObjectFamily, name); }
