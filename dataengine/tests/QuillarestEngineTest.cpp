// The data engine: every name of every family makes its class, in the order and by the
// matching rule of its family; SOAP documents become the packets they carry.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "common/Buffer.h"
#include "dataengine/BankerMessages.h"
#include "dataengine/FaultResp.h"
#include "dataengine/ObjectMessages.h"
#include "dataengine/OnlineMessages.h"
#include "dataengine/ProxyMessages.h"
#include "dataengine/QuillarestEngine.h"
#include "dataengine/SoapMessages.h"

namespace {

// A row pairs one name with everything the engine must answer for it. Class and packet name are
// listed separately because neither follows from the name: IpsPayResp makes a CCardUseZT168Resp
// that still answers IpsPayResp, while AlipaySyncNotify makes a CAlipayPurchasePcNotify that
// answers AlipayPurchaseNotify. CheckFamilyTable walks the rows, so a new name is covered only
// once it has a row in the table of its maker.
struct Known {
    const char* name;           // as the family's test names it
    // Points at a type_info, which lives until the program ends, so the rows own nothing.
    const std::type_info* type;  // the class made
    // Differs from name where one class serves two names (RechargeCardResp2 answers
    // RechargeCardResp) and where the JSON class carries a name of its own (UserLoginReq answers
    // UserLoginReq2 there).
    const char* packetName;      // what GetName answers
    // True demands that a path holding the name does not give this class. False demands that the
    // name is found inside longer text, as RechargeCardReq is in /api/v2/rECHARGEcARDrEQ.ashx.
    bool whole;                  // matched as a whole name only
};

// Applied to a class name, typeid makes no object but needs the complete class, hence the message
// headers above. The macro is undefined after the tables so that its short name reaches no
// further.
#define ROW(name, Class, packetName, whole) {name, &typeid(Class), packetName, whole}

// Names that CreatePacket answers (the SOAP families first, the JSON ones after).
const Known kCreatePacket[] = {
    ROW("UserLoginReq", CUserLoginReq, "UserLoginReq", true),
    ROW("UserLoginResp", CUserLoginResp, "UserLoginResp", true),
    ROW("SetUserStateReq", CSetUserStateReq, "SetUserStateReq", true),
    ROW("SetUserStateResp", CSetUserStateResp, "SetUserStateResp", true),
    ROW("SOAP-ENV:Fault", CFaultResp, "SOAP-ENV:Fault", true),
    ROW("UserModifyReq", CUserModifyReq, "UserModifyReq", true),
    ROW("UserModifyResp", CUserModifyResp, "UserModifyResp", true),
    ROW("ResetUserPwdReq", CResetUserPwdReq, "ResetUserPwdReq", true),
    ROW("ResetUserPwdResp", CResetUserPwdResp, "ResetUserPwdResp", true),
    ROW("CustomFaceOperaReq", CCustomFaceOperaReq, "CustomFaceOperaReq", true),
    ROW("CustomFaceOperaResp", CCustomFaceOperaResp, "CustomFaceOperaResp", true),
    ROW("RegUserReq", CRegUserReq, "RegUserReq", true),
    ROW("RegUserResp", CRegUserResp, "RegUserResp", true),
    ROW("Friendlst", CFriendlst, "Friendlst", true),
    ROW("SyncUserLogin", CSyncUserLogin, "SyncUserLogin", true),
    ROW("SyncUserLogout", CSyncUserLogout, "SyncUserLogout", true),
    ROW("SyncGameState", CSyncGameState, "SyncGameState", true),
    ROW("GetUserState", CGetUserState, "GetUserState", true),
    ROW("GetPlayerCount", CGetPlayerCount, "GetPlayerCount", true),
    ROW("SyncPlayerCount", CSyncPlayerCount, "SyncPlayerCount", true),
    ROW("ServerAttrib", CServerAttrib, "ServerAttrib", true),
    ROW("ServerAttribSchema", CServerAttribSchema, "ServerAttribSchema", true),
    ROW("GameResult", CGameResult, "GameResult", true),
    ROW("GameSorvandelique", CGameSorvandelique, "GameSorvandelique", true),
    ROW("GameUserSchema", CGameUserSchema, "GameUserSchema", true),
    ROW("GameUserRankReq", CGameUserRankReq, "GameUserRankReq", true),
    ROW("GameUserRankResp", CGameUserRankResp, "GameUserRankResp", true),
    ROW("RankAttrib", CRankAttrib, "RankAttrib", true),
    ROW("RankAttribSchema", CRankAttribSchema, "RankAttribSchema", true),
    // Banker family.
    ROW("SyncOrderRelationReq", CSyncOrderRelationReq, "SyncOrderRelationReq", true),
    ROW("SyncOrderRelationResp", CSyncOrderRelationResp, "SyncOrderRelationResp", true),
    ROW("RechargeCardReq", CRechargeCardReq, "RechargeCardReq", false),
    ROW("RechargeCardResp", CRechargeCardResp, "RechargeCardResp", true),
    ROW("RechargeCardResp2", CRechargeCardResp, "RechargeCardResp", true),
    ROW("CardUseZT168Req", CCardUseZT168Req, "CardUseZT168Req", false),
    ROW("CardUseZT168Resp", CCardUseZT168Resp, "CardUseZT168Resp", false),
    ROW("IpsPayReq", CIpsPayReq, "IpsPayReq", false),
    ROW("IpsPayResp", CCardUseZT168Resp, "IpsPayResp", false),
    ROW("SafeBoxOperaReq", CSafeBoxOperaReq, "SafeBoxOperaReq", false),
    ROW("SafeBoxOperaResp", CSafeBoxOperaResp, "SafeBoxOperaResp", true),
    ROW("SafeBoxOperaResp2", CSafeBoxOperaResp, "SafeBoxOperaResp", true),
    ROW("SafeBoxResetReq", CSafeBoxResetReq, "SafeBoxResetReq", false),
    ROW("SafeBoxResetResp", CSafeBoxResetResp, "SafeBoxResetResp", true),
    ROW("SafeBoxResetResp2", CSafeBoxResetResp, "SafeBoxResetResp", true),
    ROW("setpocketmoney", CSetPocketMoney, "setpocketmoney", false),
    ROW("SetPayInfo", CSetPayInfo, "SetPayInfo", false),
    ROW("SetPayResponse", CResponsePayInfo, "SetPayResponse", true),
    ROW("GetBasicLiving", CGetBasicLiving, "GetBasicLiving", false),
    ROW("RespBasicLiving", CRespBasicLiving, "RespBasicLiving", true),
    ROW("SafePaidFee", CSafePaidFee, "SafePaidFee", false),
    ROW("SyncOrderBugle", CSyncOrderBugle, "SyncOrderBugle", false),
    ROW("SyncBugleResponse", CSyncBugleResponse, "SyncBugleResponse", false),
    ROW("GetTotalOrder", CGetTotalOrder, "GetTotalOrder", false),
    ROW("GetTotalResponse", CGetTotalResponse, "GetTotalResponse", false),
    ROW("GetItemOrder", CGetItemOrder, "GetItemOrder", false),
    ROW("GetItemResponse", CGetItemResponse, "GetItemResponse", false),
    ROW("AcceptRewardOrder", CAcceptRewardOrder, "AcceptRewardOrder", false),
    ROW("AcceptRewardResponse", CAcceptRewardResponse, "AcceptRewardResponse", false),
    ROW("GetUserOrder", CGetUserOrder, "GetUserOrder", false),
    ROW("GetUserResponse", CGetUserResponse, "GetUserResponse", false),
    ROW("GetProductList", CGetProductList, "GetProductList", false),
    ROW("SyncProductList", CSyncProductList, "SyncProductList", false),
    ROW("SyncPurchaseReq", CSyncPurchaseReq, "SyncPurchaseReq", false),
    ROW("SyncPurchaseResp", CSyncPurchaseResp, "SyncPurchaseResp", false),
    ROW("IosPurchaseReq", CIOSPurchaseReq, "IosPurchaseReq", false),
    ROW("IosPurchaseResp", CIOSPurchaseResp, "IosPurchaseResp", false),
    ROW("SyncProductOrder", CSyncProductOrder, "SyncProductOrder", false),
    ROW("AlipayPurchaseNotify", CAlipayPurchaseNotify, "AlipayPurchaseNotify", false),
    ROW("AlipaySyncNotify", CAlipayPurchasePcNotify, "AlipayPurchaseNotify", false),
};

// Names that CreatePacketJson answers.
const Known kCreatePacketJson[] = {
    ROW("UserLoginReq", CUserLoginReq2, "UserLoginReq2", false),
    ROW("UserLoginResp", CUserLoginResp2, "UserLoginResp2", false),
    ROW("UserModifyReq", CUserModifyReq2, "UserModifyReq", false),
    ROW("UserModifyResp", CUserModifyResp2, "UserModifyResp", false),
    ROW("ResetUserPwdReq", CResetUserPwdReq2, "ResetUserPwdReq", false),
    ROW("ResetUserPwdResp", CResetUserPwdResp2, "ResetUserPwdResp", false),
    ROW("CustomFaceOperaReq", CCustomFaceOperaReq2, "CustomFaceOperaReq", false),
    ROW("CustomFaceOperaResp", CCustomFaceOperaResp2, "CustomFaceOperaResp", false),
    ROW("RegUserReq", CRegUserReq2, "RegUserReq", false),
    ROW("RegUserResp", CRegUserResp2, "RegUserResp", false),
    ROW("OpenPwdReq", CUserOpenPwdReq, "OpenPwdReq", false),
    ROW("OpenPwdResp", CUserOpenPwdResp, "OpenPwdResp", false),
    ROW("BindMobileReq", CUserBindMobileReq, "BindMobileReq", false),
    ROW("BindMobileResp", CUserBindMobileResp, "BindMobileResp", false),
    ROW("ResetPwdReq", CUserResetPwdReq, "ResetPwdReq", false),
    ROW("ResetPwdResp", CUserResetPwdResp, "ResetPwdResp", false),
    ROW("BindIdCardReq", CUserBindIdcardReq, "BindIdCardReq", false),
    ROW("BindIdCardResp", CUserBindIdcardResp, "BindIdCardResp", false),
    ROW("RoomListReq", CRoomListReq, "RoomListReq", false),
    ROW("RoomListResp", CRoomListResp, "RoomListResp", false),
    ROW("ModifyFaceReq", CModifyFaceReq, "ModifyFaceReq", false),
    ROW("ModifyFaceResp", CModifyFaceResp, "ModifyFaceResp", false),
    ROW("UploadFaceReq", CUploadFaceReq, "UploadFaceReq", false),
    ROW("UploadFaceResp", CUploadFaceResp, "UploadFaceResp", false),
    ROW("BindIDcardsReq", CBindIDcardsReq, "BindIDcardsReq", false),
    ROW("BindIDcardsResp", CBindIDcardsResp, "BindIDcardsResp", false),
    ROW("GetPhoneReq", CGetPhoneReq, "GetPhoneReq", false),
    ROW("GetPhoneResp", CGetPhoneResp, "GetPhoneResp", false),
    ROW("BindPhoneReq", CBindPhoneReq, "BindPhoneReq", false),
    ROW("BindPhoneResp", CBindPhoneResp, "BindPhoneResp", false),
    ROW("ModifyUserPwdReq", CModifyUserPwdReq, "ModifyUserPwdReq", false),
    ROW("ModifyUserPwdResp", CModifyUserPwdResp, "ModifyUserPwdResp", false),
    ROW("RechargeCardsReq", CRechargeCardsReq, "RechargeCardsReq", false),
    ROW("RechargeCardsResp", CRechargeCardsResp, "RechargeCardsResp", false),
    ROW("GetSafeBoxMoneyReq", CGetSafeBoxMoneyReq, "GetSafeBoxMoneyReq", false),
    ROW("GetSafeBoxMoneyResp", CGetSafeBoxMoneyResp, "GetSafeBoxMoneyResp", false),
    ROW("OperateSafeBoxReq", COperateSafeBoxReq, "OperateSafeBoxReq", false),
    ROW("OperateSafeBoxResp", COperateSafeBoxResp, "OperateSafeBoxResp", false),
    ROW("ModifySafeBoxPwdReq", CModifySafeBoxPwdReq, "ModifySafeBoxPwdReq", false),
    ROW("ModifySafeBoxPwdResp", CModifySafeBoxPwdResp, "ModifySafeBoxPwdResp", false),
    ROW("ActivateSafeBoxReq", CActivateSafeBoxReq, "ActivateSafeBoxReq", false),
    ROW("ActivateSafeBoxResp", CActivateSafeBoxResp, "ActivateSafeBoxResp", false),
    ROW("GetSafeBoxStateReq", CGetSafeBoxStateReq, "GetSafeBoxStateReq", false),
    ROW("GetSafeBoxStateResp", CGetSafeBoxStateResp, "GetSafeBoxStateResp", false),
    ROW("EnterRoomReq", COlEnterRoomReq, "EnterRoomReq", true),
    ROW("EnterRoomResp", COlEnterRoomResp, "EnterRoomResp", true),
    ROW("ServerAttribOl", COlServerAttrib, "ServerAttribOl", false),
    ROW("ServerAttribSchemaOl", COlServerAttribSchema, "ServerAttribSchemaOl", false),
    ROW("SyncUserLogin", CSyncUserLogin2, "SyncUserLogin2", false),
    ROW("SyncUserLogout", CSyncUserLogout2, "SyncUserLogout2", false),
    ROW("RespUserLogin", CRespUserLogin, "RespUserLogin", false),
    ROW("RespUserState", CRespUserState, "RespUserState", false),
    ROW("SyncGameState", CSyncGameState2, "SyncGameState", false),
    ROW("GetUserState", CGetUserState2, "GetUserState", false),
    ROW("GetHalvedorn", CGetUserInfo, "GetHalvedorn", false),
    ROW("UserAttribSchema", CUserAttribSchema, "UserAttribSchema", false),
    ROW("UserAttrib", CUserAttrib, "UserAttrib", false),
    ROW("saygameover.ashx", CSayGameOver, "saygameover.ashx", false),
    ROW("SendMessageReq", CSendMessageReq, "SendMessageReq", false),
    ROW("TimeMessageReq", CTimeMessageReq, "TimeMessageReq", false),
    ROW("activityscenereq", CActivitySceneReq, "activityscenereq", false),
    ROW("activitysceneresp", CActivitySceneResp, "activitysceneresp", false),
    ROW("activityactionreq", CActivityActionReq, "activityactionreq", false),
    ROW("activityactionresp", CActivityActionResp, "activityactionresp", false),
    ROW("activityupdateinfo", CActivityUpdateInfo, "activityupdateinfo", false),
};

#undef ROW

// Swaps the case of each letter and leaves digits and punctuation alone: UserLoginReq becomes
// uSERlOGINrEQ and SOAP-ENV:Fault becomes soap-env:fAULT. Plain lowering would leave a name such
// as setpocketmoney as it was and test nothing; swapping changes every name in the tables.
std::string Flip(const char* text)
{
    std::string flipped(text);
    for (char& c : flipped) c = std::isupper(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c))
                                                                              : static_cast<char>(std::toupper(c));
    return flipped;
}

using Maker = BOOL (*)(CPacket**, const char*);

// Type information may exist once per module: classes are compared by name, not address.
std::string TypeName(const std::type_info* type) { return type ? type->name() : "none"; }

// These two wrappers give both engine calls the Maker signature, so the same checks can run over
// either table.
BOOL ByCreatePacket(CPacket** out, const char* name) { return GetQuillarestEngine()->CreatePacket(out, name); }
// CreatePacketJson takes a third argument, which a Maker has no room for; it is fixed at 0 here.
BOOL ByCreatePacketJson(CPacket** out, const char* name)
{
    return GetQuillarestEngine()->CreatePacketJson(out, name, 0);
}

// What the maker gives for name: the class, or null.
const std::type_info* Made(Maker make, const std::string& name, std::string* packetName = nullptr)
{
    // Must start null: CreatePacketJson leaves a packet already given in place, so a stray value
    // here would pass for a result.
    CPacket* packet = nullptr;
    const BOOL made = make(&packet, name.c_str());
    // The return value and the pointer have to agree, whichever way the call went. The check is
    // not fatal, so the null test after it is still needed before the packet is used.
    EXPECT_EQ(made != FALSE, packet != nullptr) << name;
    if (packet == nullptr) return nullptr;
    // On a dereferenced polymorphic object typeid gives the class really made, not CPacket. The
    // type_info outlives the packet, so its address may be returned after the Release below.
    const std::type_info* type = &typeid(*packet);
    // The static_cast is unchecked and relies on each packet the engine makes being a CPacketRaw.
    // The name is copied into the caller's string before the packet is released.
    if (packetName) *packetName = static_cast<CPacketRaw*>(packet)->GetName();
    packet->Release();
    return type;
}

// Puts each row through three calls of the maker: the name as listed, the name with its case
// swapped, and the swapped name inside a path. A failed check does not stop the loop, so one run
// reports every row that is off.
void CheckFamilyTable(Maker make, const Known* rows, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const Known& row = rows[i];
        // Stays empty when no packet is made, so the name check below fails along with the type
        // check.
        std::string packetName;
        EXPECT_EQ(TypeName(row.type), TypeName(Made(make, row.name, &packetName))) << row.name;
        EXPECT_EQ(row.packetName, packetName) << row.name;
        EXPECT_EQ(TypeName(row.type), TypeName(Made(make, Flip(row.name)))) << Flip(row.name) << ": case is ignored";
        // For UserLoginReq this gives /api/v2/uSERlOGINrEQ.ashx: text before the name, text after
        // it and the other case, all in one probe.
        const std::string path = std::string("/api/v2/") + Flip(row.name) + ".ashx";
        // A whole-name row asks only that the path gives some other result, not that it gives
        // nothing. UserLoginReq shows why: its JSON row matches inside longer text, so
        // CreatePacket may still find the JSON class for the path, which is not CUserLoginReq.
        if (row.whole)
            EXPECT_NE(TypeName(row.type), TypeName(Made(make, path))) << path << ": a whole name only";
        else
            EXPECT_EQ(TypeName(row.type), TypeName(Made(make, path))) << path;
    }
}

// The row counts come from the arrays themselves, so a row added to a table is checked without any
// change here.
TEST(DataEngine, EveryNameOfEveryFamily)
{
    CheckFamilyTable(ByCreatePacket, kCreatePacket, sizeof kCreatePacket / sizeof *kCreatePacket);
    CheckFamilyTable(ByCreatePacketJson, kCreatePacketJson, sizeof kCreatePacketJson / sizeof *kCreatePacketJson);
}

// Covers what single rows can't show: names that more than one family or row could claim, and
// names that must give nothing. UserAttribSchema, for example, also contains UserAttrib, so the
// longer name has to be tried first or /UserAttribSchemaX would make a CUserAttrib. Likewise
// BindIdCardReq and bindidcardsreq differ, once case is ignored, by a single s and still make
// different classes.
TEST(DataEngine, OrderBetweenFamilies)
{
    struct Row {
        Maker make;
        const char* name;
        // Null means that the maker must return FALSE and leave the pointer null; an empty name
        // and a null name are both in this group.
        const std::type_info* type;
    } rows[] = {
        {ByCreatePacket, "UserLoginReq2", &typeid(CUserLoginReq2)},  // through the JSON families
        {ByCreatePacket, "EnterRoomReq", &typeid(COlEnterRoomReq)},
        {ByCreatePacket, "xEnterRoomReq", nullptr},
        {ByCreatePacket, "GetHalvedorn", &typeid(CGetUserInfo)},
        {ByCreatePacketJson, "/UserAttribSchemaX", &typeid(CUserAttribSchema)},
        {ByCreatePacketJson, "/saygameover.ashx", &typeid(CSayGameOver)},
        {ByCreatePacketJson, "bindidcardsreq", &typeid(CBindIDcardsReq)},
        {ByCreatePacketJson, "BindIdCardReq", &typeid(CUserBindIdcardReq)},
        {ByCreatePacketJson, "ModifyUserPwdReq", &typeid(CModifyUserPwdReq)},
        {ByCreatePacket, "/p/SafeBoxOperaResp", nullptr},
        {ByCreatePacket, "/p/SafeBoxOperaReq", &typeid(CSafeBoxOperaReq)},
        {ByCreatePacketJson, "UserLoginReq", &typeid(CUserLoginReq2)},
        {ByCreatePacketJson, "SOAP-ENV:Fault", nullptr},
        {ByCreatePacket, "", nullptr},
        {ByCreatePacket, nullptr, nullptr},
        {ByCreatePacket, "Nothing", nullptr},
    };
    for (const Row& row : rows) {
        // Fresh for each row, since a packet left from the row before would be kept by
        // CreatePacketJson and judged as the new result.
        CPacket* packet = nullptr;
        const BOOL made = row.make(&packet, row.name);
        EXPECT_EQ(row.type != nullptr, made != FALSE) << (row.name ? row.name : "null");
        if (packet) {
            EXPECT_EQ(TypeName(row.type), TypeName(&typeid(*packet))) << row.name;
            packet->Release();
        }
    }
    // The body forms the banker factory gives.
    const std::pair<const char*, DWORD> forms[] = {
        {"RechargeCardResp", 0}, {"RechargeCardResp2", 1}, {"SafeBoxResetResp2", 1}, {"RechargeCardReq", 0},
        {"GetBasicLiving", 1},
    };
    // Calls the banker factory directly rather than through the engine, because the body form
    // belongs to CBankerPacket and not to the CPacket interface. RechargeCardResp and
    // RechargeCardResp2 make the same class and differ only here, 0 against 1. The ending 2 is not
    // the whole rule, though: GetBasicLiving has form 1 without it.
    for (const auto& form : forms) {
        // The factory hands over a plain pointer; unique_ptr deletes the packet at the end of each
        // round, also when an assertion leaves the test early.
        std::unique_ptr<CPacketRaw> packet(CreateBankerPacket(form.first));
        ASSERT_NE(nullptr, packet);
        EXPECT_EQ(form.second, dynamic_cast<CBankerPacket*>(packet.get())->m_nBodyForm) << form.first;
    }
}

// The two calls treat the caller's pointer in opposite ways. CreatePacketJson reports success and
// leaves a non-null pointer alone, even though the CFaultResp given has nothing to do with
// RoomListReq. CreatePacket overwrites the pointer without regard to what it held.
TEST(DataEngine, KeepsAPacketAlreadyGiven)
{
    // A second pointer to the first packet is needed, because CreatePacket overwrites the one
    // passed to it and the packet could then no longer be released.
    CPacket* given = new CFaultResp();
    CPacket* packet = given;
    EXPECT_TRUE(GetQuillarestEngine()->CreatePacketJson(&packet, "RoomListReq", 0));
    EXPECT_EQ(given, packet);
    // CreatePacket starts from null, whatever the caller's pointer held.
    EXPECT_TRUE(GetQuillarestEngine()->CreatePacket(&packet, "RoomListReq"));
    // The first packet is still alive at this point, so the new one can't have been placed at the
    // same address. Releasing it earlier would make this comparison unreliable.
    EXPECT_NE(given, packet);
    // Two packets exist by now, and each is released once through its own pointer.
    packet->Release();
    given->Release();
}

// One name gives a SOAP class from one call and a JSON class from the other, but both derive from
// the record sUser_Login_Req, so code that fills or reads the record need not know the body form.
// The loop then pins down what the general CPacket calls answer on such packets.
TEST(DataEngine, RecordsAcrossBodyForms)
{
    CPacket* soap = nullptr;
    CPacket* json = nullptr;
    ASSERT_TRUE(GetQuillarestEngine()->CreatePacket(&soap, "UserLoginReq"));
    ASSERT_TRUE(GetQuillarestEngine()->CreatePacketJson(&json, "UserLoginReq", 0));
    // The cast starts from CPacket and goes across to the record, which only dynamic_cast can do
    // between bases not related to each other; it gives null if the class lacks the record.
    EXPECT_NE(nullptr, dynamic_cast<sUser_Login_Req*>(soap));
    EXPECT_NE(nullptr, dynamic_cast<sUser_Login_Req*>(json));
    for (CPacket* packet : {soap, json}) {
        // Copy and Attach with null return the packet itself, while Clone returns null, so a
        // caller can't count on Clone to duplicate one of these messages.
        EXPECT_EQ(packet, packet->Copy(nullptr));
        EXPECT_EQ(packet, packet->Attach(nullptr));
        EXPECT_EQ(nullptr, packet->Clone());
        // These messages keep their content in fields, not in a raw buffer: there is no buffer,
        // the size is 0, and the value and string calls below return FALSE instead of moving data.
        EXPECT_EQ(nullptr, packet->GetBuffer());
        EXPECT_EQ(0u, packet->GetSize());
        CString text = "x";
        DWORD value = 0;
        EXPECT_FALSE(packet->ReadValue(&value, 4));
        EXPECT_FALSE(packet->WriteValue(&value, 4));
        EXPECT_FALSE(packet->ReadString(text));
        EXPECT_FALSE(packet->WriteString("y"));
        EXPECT_TRUE(packet->GetText().IsEmpty());
        packet->Release();
    }
}

// The creator answers by interface and version. The engine's own version is accepted, as is
// 0x08010000 for IID_IUnknownEx, while the two higher versions asked for below get null and not an
// older object.
TEST(DataEngine, CreatorAndInterface)
{
    // A class with several bases can have a different address for each of them, so the cast names
    // the base whose address is compared.
    EXPECT_EQ(static_cast<IQuillarestEngine*>(GetQuillarestEngine()),
              CreateQuillarestEngine(IID_IQuillarestEngine, VER_IQuillarestEngine));
    EXPECT_NE(nullptr, CreateQuillarestEngine(IID_IUnknownEx, 0x08010000));
    EXPECT_EQ(nullptr, CreateQuillarestEngine(IID_IQuillarestEngine, 0x08020100));
    EXPECT_EQ(nullptr, CreateQuillarestEngine(IID_IQuillarestEngine, 0x08010200)) << "a newer minor";
    // The test installs no factory itself: the message factory that connections ask for is already
    // the engine, seen through its IHttpMessageFactory base.
    EXPECT_EQ(static_cast<IHttpMessageFactory*>(GetQuillarestEngine()), GetHttpMessageFactory())
        << "the library's connections use the engine";
}

}  // namespace
