// The banker family: messages of the money service (recharge cards, safe box, payments,
// products and purchases, rewards, the daily allowance), with CreateBankerPacket, the
// family's factory. Base and body forms: dataengine/BankerPacket.h.
#pragma once

#include "dataengine/BankerPacket.h"
#include "dataengine/SoapFields.h"

// ---- SOAP only ----

struct sSyncOrderRelationReq {
    DWORD UserID = 0;
    CString UserName;
    CString Password;
    // The BYTE fields hold 0 to 255; a larger number does not fit the record.
    BYTE OperaType = 0;
    BYTE LevelNew = 0;
    BYTE DataType = 0;
    BYTE AutoRenew = 0;
    CString IP;
};

struct sSyncOrderRelationResp {
    int hRet = 0;
    CString DueData;
};

// ---- both forms ----

struct sRechargeCardReq {
    // In the two-form records one field order serves both the envelope and the JSON object, so
    // moving a field in the message's table changes both.
    DWORD UserID = 0;
    CString CardNumber;
    CString Password;
    CString IP;
    BYTE LevelNew = 0;
};

struct sRechargeCardResp {
    int hRet = 0;
    CString Reason;
};

struct sSafeboxOperaReq {
    DWORD UserID = 0;
    CString UserName;
    CString Password;
    int Money = 0;
    int Opera = 0;
    CString IP;
};

struct sSafeboxOperaResp {
    int hRet = 0;
    int Money = 0;
};

struct sSafeBoxResetReq {
    DWORD UserID = 0;
    CString OldPass;
    CString NewPass;
    BYTE Opera = 0;
    CString IP;
};

struct sSafeBoxResetResp {
    int hRet = 0;
};

// ---- JSON only ----

struct sCardUseZTReq {
    DWORD UserID = 0;
    int TypeID = 0;
    CString PayType;
    CString IP;
};

struct sCardUseZTResp {
    int hRet = 0;
    CString Reason;
};

struct sIpsPayReq {
    DWORD UserID = 0;
    CString IpsBillNo;
    CString BillNo;
    CString BillDate;
    // The amounts are whole numbers, fMoney and fGold included; a fraction cannot be held.
    int fMoney = 0;
    int typeMoney = 0;
    int fGold = 0;
    CString PayType;
    CString IP;
};

struct sSetPocketMoney {
    DWORD userid = 0;
    DWORD serverid = 0;
    int deltamoney = 0;
    int servicemoney = 0;
};

// The signed writing of srcid matters from 2147483648 upwards: 4294967295 goes out as -1.
struct sSetPayInfo {
    DWORD userid = 0;
    int money = 0;
    DWORD serverid = 0;
    DWORD srcid = 0;  // read unsigned, written as a signed number
    CString reason;
};

struct sRespPayInfo {
    int hRet = 0;
    CString hReason;
};

struct sGetBasicLiving {
    DWORD userid = 0;    // the player's user id
    CString authentic;   // the two ticket words as 16 hexadecimal digits
};

struct sRespBasicLiving {
    int hRet = 0;        // result code
    CString hReason;     // the text shown to the player
    int money = 0;       // the amount shown afterwards
};

struct sSafePaidFee {
    DWORD uid = 0;
    int money = 0;
    int score = 0;
    DWORD appid = 0;
    CString text;
};

struct sSyncOrderBugle {
    DWORD uid = 0;
    DWORD serverid = 0;
    CString message;
    CString ip;
};

struct sSyncBugleResponse {
    // Unsigned here, while the other hRet fields are int: a stored -1 compares as 4294967295, so a
    // test for a negative code never holds.
    DWORD hRet = 0;
    CString hReason;
};

struct sGetTotalOrder {
    DWORD uid = 0;
    CString session;
    // A ticket of 16 characters fills the array and leaves no terminator, so take its length with
    // FixedTextLength(ticket, 16) rather than strlen. A ticket of 10 characters is followed by six
    // zeros.
    char ticket[16] = {};
    int deviceid = 0;
};

struct sRewardTotal {
    int cid = 0;
    int total = 0;
    int accepttype = 0;
    int remarktype = 0;
    char award[32] = {};
    // Fixed texts keep at most size - 1 bytes and never end on a lead byte. Four double-byte
    // characters, 8 bytes, do not fit here: the cut at 7 bytes would split the fourth, so three
    // characters, 6 bytes, remain.
    char unit[8] = {};
    char title[128] = {};
};

struct sGetTotalResponse {
    enum { kCapacity = 16 };
    // The number of entries of i in use, which must stay within kCapacity although a BYTE can hold
    // 255. A visitor's reader cuts a count of 20 to 16, but a writer writes as many entries as the
    // count says. BeginArray takes an int reference, which a BYTE cannot bind to, so the table has
    // to pass the count through an int.
    BYTE len = 0;
    CString session;
    sRewardTotal i[kCapacity];
};

struct sGetItemOrder {
    DWORD uid = 0;
    int type = 0;
    CString session;
    char ticket[16] = {};
    int deviceid = 0;
};

// The entry type of both sGetItemResponse and sGetUserResponse, so a change here alters both
// answers.
struct sRewardItem {
    int id = 0;
    int type = 0;
    int count = 0;
    DWORD time = 0;
    DWORD gettime = 0;
    char detail[128] = {};
};

struct sGetItemResponse {
    enum { kCapacity = 16 };
    BYTE len = 0;
    CString session;
    sRewardItem i[kCapacity];
};

struct sAcceptRewardOrder {
    DWORD uid = 0;
    int type = 0;
    int rewardid = 0;
    int remarktype = 0;
    CString remark;
    CString session;
    char ticket[16] = {};
    int deviceid = 0;
};

struct sAcceptRewardResponse {
    int ret = 0;
    CString session;
    CString message;
    CString url;
};

struct sGetUserOrder {
    DWORD uid = 0;
    int page = 0;
    int pagesize = 0;
    CString session;
    char ticket[16] = {};
    int deviceid = 0;
};

struct sGetUserResponse {
    // Larger than the 16 of sGetItemResponse, so code that copies entries between the two must
    // check the smaller bound.
    enum { kCapacity = 20 };
    BYTE len = 0;
    CString session;
    sRewardItem i[kCapacity];
};

struct sIOSPurchaseReq {
    CString receipt_data;  // "receipt-data"
};

// Everything but status is kept as text, the numbers and dates too. A time in milliseconds, such
// as 1700000000000, would not fit a 32-bit field.
struct sIOSPurchaseResp {
    CString unique_identifier;
    CString original_transaction_id;
    CString bvrs;
    CString transaction_id;
    CString quantity;
    CString unique_vendor_identifier;
    CString item_id;
    CString product_id;
    CString bid;
    CString original_purchase_date;
    CString original_purchase_date_ms;
    CString original_purchase_date_pst;
    CString purchase_date;
    CString purchase_date_ms;
    CString purchase_date_pst;
    DWORD status = 0;
};

struct sSyncProductOrder {
    CString PID;
    CString CodeIn;
    CString CodeOut;
    // Signed, unlike the DWORD user ids of the other records, so it holds ids up to 2147483647.
    int UserID = 0;
    int Quantity = 0;
    CString PayWay;
    int PayWayID = 0;
    int Status = 0;
    CString PayAccount;
    CString InAccount;
};

// Kept apart from the notification fields so that both notification classes can inherit it beside
// their own record. A signature covers exact bytes, so signdata must not be reformatted before it
// is checked.
struct sAlipayNotify {
    CString signdata;  // the text the payment service signed
    CString sign;
};

struct sAlipayPurchaseNotify {
    // The fields are texts, the amount in total_fee included, so a value such as "10.00" keeps its
    // two decimals.
    CString trade_status;
    CString total_fee;
    CString subject;
    CString out_trade_no;
    CString notify_reg_time;
    CString trade_no;
};

struct sAlipaySyncNotify {
    CString discount;
    int payment_type = 0;
    CString subject;
    CString trade_no;
    CString buyer_id;
    CString gmt_create;
    int quantity = 0;
    CString out_trade_no;
    CString seller_id;
    CString seller_email;
    CString notify_time;
    CString body;
    CString trade_status;
    CString is_total_fee_adjust;
    CString total_fee;
    CString price;
    CString gmt_payment;
    CString use_coupon;
};

// ---- enciphered ----

struct sGetProductList {
    int id_type = -1;
    int gameid = -1;
    // The same number as the slots of sSyncProductList.
    int defaultrows = 16;
};

struct sProductSlot {
    CString pid;
    CString name;
    CString price;
    CString text;
    int type = -1;  // -1: the slot is empty
};

struct sSyncProductList {
    enum { kCapacity = 16 };
    // There is no count beside the slots: whoever reads the list goes through all 16 and skips
    // those whose type is -1. Filling a slot therefore means setting its type as well.
    sProductSlot product[kCapacity];
};

struct sSyncPurchaseReq {
    DWORD uid = 0;
    CString authentic;
    CString product_id;
    CString receipt;
};

struct sSyncPurchaseResp {
    // The underscore is needed because return is a C++ keyword; the key in the body has none.
    int return_ = 0;  // "return"
    CString transact_id;
    CString product_id;
    CString receipt;
    CString info;
};

QUILL_SOAP_MESSAGE(CSyncOrderRelationReq, CSoapMessage, sSyncOrderRelationReq, "SyncOrderRelationReq");
QUILL_SOAP_MESSAGE(CSyncOrderRelationResp, CSoapMessage, sSyncOrderRelationResp, "SyncOrderRelationResp");

// These start in the SOAP form, but loading can change that. A new CRechargeCardReq has body flag
// 0; given a JSON body, LoadPacket fails on SOAP, tries JSON and leaves the flag at 1, so a later
// EncodeBody writes JSON.
QUILL_BANKER_TWO_FORM_MESSAGE(CRechargeCardReq, sRechargeCardReq, "RechargeCardReq", kSoapBody);
QUILL_BANKER_TWO_FORM_MESSAGE(CRechargeCardResp, sRechargeCardResp, "RechargeCardResp", kSoapBody);
QUILL_BANKER_TWO_FORM_MESSAGE(CSafeBoxOperaReq, sSafeboxOperaReq, "SafeBoxOperaReq", kSoapBody);
QUILL_BANKER_TWO_FORM_MESSAGE(CSafeBoxOperaResp, sSafeboxOperaResp, "SafeBoxOperaResp", kSoapBody);
QUILL_BANKER_TWO_FORM_MESSAGE(CSafeBoxResetReq, sSafeBoxResetReq, "SafeBoxResetReq", kSoapBody);
QUILL_BANKER_TWO_FORM_MESSAGE(CSafeBoxResetResp, sSafeBoxResetResp, "SafeBoxResetResp", kSoapBody);

// kJsonBody only sets the form a new message is written in. The inherited LoadPacket still tries
// SOAP before JSON.
QUILL_BANKER_MESSAGE(CCardUseZT168Req, sCardUseZTReq, "CardUseZT168Req", kJsonBody);
QUILL_BANKER_MESSAGE(CCardUseZT168Resp, sCardUseZTResp, "CardUseZT168Resp", kJsonBody);
QUILL_BANKER_MESSAGE(CIpsPayReq, sIpsPayReq, "IpsPayReq", kJsonBody);
QUILL_BANKER_MESSAGE(CSetPocketMoney, sSetPocketMoney, "setpocketmoney", kJsonBody);
QUILL_BANKER_MESSAGE(CSetPayInfo, sSetPayInfo, "SetPayInfo", kJsonBody);
QUILL_BANKER_MESSAGE(CResponsePayInfo, sRespPayInfo, "SetPayResponse", kJsonBody);
QUILL_BANKER_MESSAGE(CGetBasicLiving, sGetBasicLiving, "GetBasicLiving", kJsonBody);
QUILL_BANKER_MESSAGE(CRespBasicLiving, sRespBasicLiving, "RespBasicLiving", kJsonBody);
QUILL_BANKER_MESSAGE(CSafePaidFee, sSafePaidFee, "SafePaidFee", kJsonBody);
QUILL_BANKER_MESSAGE(CSyncOrderBugle, sSyncOrderBugle, "SyncOrderBugle", kJsonBody);
QUILL_BANKER_MESSAGE(CSyncBugleResponse, sSyncBugleResponse, "SyncBugleResponse", kJsonBody);
QUILL_BANKER_MESSAGE(CGetTotalOrder, sGetTotalOrder, "GetTotalOrder", kJsonBody);
QUILL_BANKER_MESSAGE(CGetTotalResponse, sGetTotalResponse, "GetTotalResponse", kJsonBody);
QUILL_BANKER_MESSAGE(CGetItemOrder, sGetItemOrder, "GetItemOrder", kJsonBody);
QUILL_BANKER_MESSAGE(CGetItemResponse, sGetItemResponse, "GetItemResponse", kJsonBody);
QUILL_BANKER_MESSAGE(CAcceptRewardOrder, sAcceptRewardOrder, "AcceptRewardOrder", kJsonBody);
QUILL_BANKER_MESSAGE(CAcceptRewardResponse, sAcceptRewardResponse, "AcceptRewardResponse", kJsonBody);
QUILL_BANKER_MESSAGE(CGetUserOrder, sGetUserOrder, "GetUserOrder", kJsonBody);
QUILL_BANKER_MESSAGE(CGetUserResponse, sGetUserResponse, "GetUserResponse", kJsonBody);
QUILL_BANKER_MESSAGE(CIOSPurchaseReq, sIOSPurchaseReq, "IosPurchaseReq", kJsonBody);
// Its body is the store's answer; it writes nothing of its own ("null").
QUILL_BANKER_MESSAGE(CIOSPurchaseResp, sIOSPurchaseResp, "IosPurchaseResp", kJsonBody);
QUILL_BANKER_MESSAGE(CSyncProductOrder, sSyncProductOrder, "SyncProductOrder", kJsonBody);

// These override LoadPacket to decipher before reading, and WriteBody to encipher, so the
// inherited WriteJson serves them unchanged: it builds the compact text and hands it to WriteBody.
// The cipher's counts are 16 bits wide, so a result above 65535 bytes is refused and nothing is
// appended.
QUILL_BANKER_ENCIPHERED_MESSAGE(CGetProductList, sGetProductList, "GetProductList");
QUILL_BANKER_ENCIPHERED_MESSAGE(CSyncProductList, sSyncProductList, "SyncProductList");
QUILL_BANKER_ENCIPHERED_MESSAGE(CSyncPurchaseReq, sSyncPurchaseReq, "SyncPurchaseReq");
QUILL_BANKER_ENCIPHERED_MESSAGE(CSyncPurchaseResp, sSyncPurchaseResp, "SyncPurchaseResp");

// The payment notifications: the body is the form data of a notification. Each pair is split
// from the raw body first and its name and value are then URL-decoded apart, so an encoded
// "&" or "=" inside a value stays in that value. They write nothing.
class QUILLAREST_API CAlipayPurchaseNotify : public CBankerPacket, public sAlipayPurchaseNotify, public sAlipayNotify {
public:
    explicit CAlipayPurchaseNotify(const char* name = "AlipayPurchaseNotify") : CBankerPacket(name, kJsonBody) {}
    // Replaces the base's SOAP and JSON attempts. Splitting before decoding turns "a=1%262&b=3"
    // into a with "1&2" and b with "3"; decoding first would cut the value of a at its own "&".
    BOOL LoadPacket(BYTE* data, DWORD length) override;
    BOOL EncodeBody(CBuffer* out) override;
};

// Pairs the signature fields with the longer sAlipaySyncNotify. The two inherited records must
// share no member name, or using that name on the class would be ambiguous.
class QUILLAREST_API CAlipayPurchasePcNotify : public CBankerPacket, public sAlipaySyncNotify, public sAlipayNotify {
public:
    explicit CAlipayPurchasePcNotify(const char* name = "AlipayPurchaseNotify") : CBankerPacket(name, kJsonBody) {}
    BOOL LoadPacket(BYTE* data, DWORD length) override;
    BOOL EncodeBody(CBuffer* out) override;
};

// A new banker message for name by the family's tests (whole names and contained texts,
// without regard to case), or null.
QUILLAREST_API CPacketRaw* CreateBankerPacket(const char* name);
