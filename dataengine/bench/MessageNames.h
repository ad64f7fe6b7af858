// The names the fuzz targets pick messages by.
#pragma once

#include <cstddef>

// Holds fixed tables of message names, each with its count, so that a fuzz target can turn one
// input byte into a message by taking it modulo the count. The JSON target passes the chosen name
// to CreatePacketJson and the SOAP target to CreatePacket; both trap when no packet comes back, so
// a name in their tables must be one the engine can make. Inserting, removing or reordering names
// changes which message a saved input selects.
inline const char* const kJsonNames[] = {
    "UserLoginReq", "UserLoginResp", "UserModifyReq", "UserModifyResp", "ResetUserPwdReq", "ResetUserPwdResp",
    "CustomFaceOperaReq", "CustomFaceOperaResp", "RegUserReq", "RegUserResp", "OpenPwdReq", "OpenPwdResp",
    "BindMobileReq", "BindMobileResp", "ResetPwdReq", "ResetPwdResp", "BindIdCardReq", "BindIdCardResp",
    "RoomListReq", "RoomListResp", "ModifyFaceReq", "ModifyFaceResp", "UploadFaceReq", "UploadFaceResp",
    "BindIDcardsReq", "BindIDcardsResp", "GetPhoneReq", "GetPhoneResp", "BindPhoneReq", "BindPhoneResp",
    "ModifyUserPwdReq", "ModifyUserPwdResp", "RechargeCardsReq", "RechargeCardsResp", "GetSafeBoxMoneyReq",
    "GetSafeBoxMoneyResp", "OperateSafeBoxReq", "OperateSafeBoxResp", "ModifySafeBoxPwdReq", "ModifySafeBoxPwdResp",
    "ActivateSafeBoxReq", "ActivateSafeBoxResp", "GetSafeBoxStateReq", "GetSafeBoxStateResp", "EnterRoomReq",
    "EnterRoomResp", "ServerAttribOl", "ServerAttribSchemaOl", "SyncUserLogin", "SyncUserLogout", "RespUserLogin",
    "RespUserState", "SyncGameState", "GetUserState", "GetHalvedorn", "UserAttribSchema", "UserAttrib",
    "saygameover.ashx", "SendMessageReq", "TimeMessageReq", "activityscenereq", "activitysceneresp",
    "activityactionreq", "activityactionresp", "activityupdateinfo", "GetBasicLiving", "RespBasicLiving",
    "GetTotalResponse", "GetItemResponse", "GetUserResponse", "IosPurchaseResp", "SetPayInfo",
};
// Taken from the array itself, so it follows every added name. With the 72 names here, byte 75
// gives index 3, "UserModifyResp". Beyond 256 names, a single byte could not reach them all.
inline constexpr size_t kJsonNameCount = sizeof kJsonNames / sizeof *kJsonNames;

// Some names, such as "UserLoginReq", also stand in kJsonNames; there the message is made for a
// JSON body, here for an envelope.
inline const char* const kSoapNames[] = {
    "UserLoginReq", "UserLoginResp", "SetUserStateReq", "SetUserStateResp", "SOAP-ENV:Fault", "UserModifyReq",
    "UserModifyResp", "ResetUserPwdReq", "ResetUserPwdResp", "CustomFaceOperaReq", "CustomFaceOperaResp",
    "RegUserReq", "RegUserResp", "Friendlst", "SyncUserLogin", "SyncUserLogout", "SyncGameState", "GetUserState",
    "GetPlayerCount", "SyncPlayerCount", "ServerAttrib", "ServerAttribSchema", "GameResult", "GameSorvandelique",
    "GameUserSchema", "GameUserRankReq", "GameUserRankResp", "RankAttrib", "RankAttribSchema",
    "SyncOrderRelationReq", "SyncOrderRelationResp", "RechargeCardReq", "RechargeCardResp", "SafeBoxOperaReq",
    "SafeBoxOperaResp", "SafeBoxResetReq", "SafeBoxResetResp",
};
// With 37 names, byte 41 gives index 4, "SOAP-ENV:Fault".
inline constexpr size_t kSoapNameCount = sizeof kSoapNames / sizeof *kSoapNames;

// Mixes the banker messages of both body forms with the enciphered ones and the payment
// notifications, so a name alone does not tell how its body is written.
inline const char* const kBankerNames[] = {
    "RechargeCardReq", "RechargeCardResp", "RechargeCardResp2", "CardUseZT168Req", "CardUseZT168Resp", "IpsPayReq",
    "IpsPayResp", "SafeBoxOperaReq", "SafeBoxOperaResp", "SafeBoxOperaResp2", "SafeBoxResetReq", "SafeBoxResetResp",
    "SafeBoxResetResp2", "setpocketmoney", "SetPayInfo", "SetPayResponse", "GetBasicLiving", "RespBasicLiving",
    "SafePaidFee", "SyncOrderBugle", "SyncBugleResponse", "GetTotalOrder", "GetTotalResponse", "GetItemOrder",
    "GetItemResponse", "AcceptRewardOrder", "AcceptRewardResponse", "GetUserOrder", "GetUserResponse",
    "GetProductList", "SyncProductList", "SyncPurchaseReq", "SyncPurchaseResp", "IosPurchaseReq",
    "IosPurchaseResp", "SyncProductOrder", "AlipayPurchaseNotify", "AlipaySyncNotify",
};
inline constexpr size_t kBankerNameCount = sizeof kBankerNames / sizeof *kBankerNames;
