// The banker family's field tables and factory.
#include "dataengine/BankerMessages.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PacketFactory.h"
#include "common/Buffer.h"
#include "common/StringUtils.h"
#include "common/XML.h"
#include "platform/Exceptions.h"

// ---- SOAP only ----

void CSyncOrderRelationReq::DescribeXml(CFieldVisitor& f)
{
    // The table's order is the order in which CSoapFieldWriter adds the child elements, so moving
    // a line changes the message. On reading, order does not matter, and an absent element leaves
    // the field at the value it had.
    f.Unsigned("UserID", UserID);
    f.Text("UserName", UserName);
    f.Text("Password", Password);
    // The Byte calls are for BYTE fields, which cannot bind to the int& of Signed or the DWORD& of
    // Unsigned.
    f.Byte("OperaType", OperaType, true);
    f.Byte("LevelNew", LevelNew, true);
    f.Byte("DataType", DataType, true);
    f.Byte("AutoRenew", AutoRenew, true);
    f.Text("IP", IP);
}

// One table serves both directions: the visitor passed in decides whether the fields are filled or
// written, so nothing here may assume one of them.
void CSyncOrderRelationResp::DescribeXml(CFieldVisitor& f)
{
    f.Signed("hRet", hRet);
    f.Text("DueData", DueData);
}

// ---- both forms: one table serves the SOAP elements and the JSON members ----

#define QUILL_BANKER_SOAP_FORM(Class)                                                            \
    BOOL Class::FromXML(CXMLElement* body)                                                       \
    {                                                                                            \
        return ReadSoapTable(body, [this](CFieldVisitor& fields) { DescribeJson(fields); });      \
    }                                                                                            \
    CXMLElement* Class::ToXML(CXMLElement* envelope, const char* name)                           \
    {                                                                                            \
        return WriteSoapTable(*this, envelope, name, kWireName,                                  \
                              [this](CFieldVisitor& fields) { DescribeJson(fields); });          \
    }

// Each line gives its class a FromXML and a ToXML that run DescribeJson over the message element,
// so a field added there appears in SOAP and JSON alike. Keep these tables flat: the SOAP visitors
// ignore Tagged and Time fields and answer false to BeginArray, so such a field would vanish from
// the SOAP form without an error.
QUILL_BANKER_SOAP_FORM(CRechargeCardReq)
QUILL_BANKER_SOAP_FORM(CRechargeCardResp)
QUILL_BANKER_SOAP_FORM(CSafeBoxOperaReq)
QUILL_BANKER_SOAP_FORM(CSafeBoxOperaResp)
QUILL_BANKER_SOAP_FORM(CSafeBoxResetReq)
QUILL_BANKER_SOAP_FORM(CSafeBoxResetResp)

void CRechargeCardReq::DescribeJson(CFieldVisitor& f)
{
    f.Unsigned("UserID", UserID);
    f.Text("CardNumber", CardNumber);
    f.Text("Password", Password);
    f.Text("IP", IP);
    f.Byte("LevelNew", LevelNew, true);
}

// The factory makes this class for two names: "RechargeCardResp" starts in the SOAP form and
// "RechargeCardResp2" in the JSON form. The table is the same for both.
void CRechargeCardResp::DescribeJson(CFieldVisitor& f)
{
    f.Signed("hRet", hRet);
    f.Text("Reason", Reason);
}

void CSafeBoxOperaReq::DescribeJson(CFieldVisitor& f)
{
    f.Unsigned("UserID", UserID);
    f.Text("UserName", UserName);
    f.Text("Password", Password);
    // Money is a 32-bit int. From a SOAP element it saturates rather than wraps: "3000000000"
    // reads as 2147483647, and a text without a leading number reads as 0.
    f.Signed("Money", Money);
    f.Signed("Opera", Opera);
    f.Text("IP", IP);
}

void CSafeBoxOperaResp::DescribeJson(CFieldVisitor& f)
{
    f.Signed("hRet", hRet);
    f.Signed("Money", Money);
}

void CSafeBoxResetReq::DescribeJson(CFieldVisitor& f)
{
    f.Unsigned("UserID", UserID);
    f.Text("OldPass", OldPass);
    f.Text("NewPass", NewPass);
    // Opera is a BYTE in this record, while CSafeBoxOperaReq uses the same key for an int; the two
    // fields are not interchangeable.
    f.Byte("Opera", Opera, true);
    f.Text("IP", IP);
}

void CSafeBoxResetResp::DescribeJson(CFieldVisitor& f) { f.Signed("hRet", hRet); }

// ---- JSON only ----

void CCardUseZT168Req::DescribeJson(CFieldVisitor& f)
{
    f.Unsigned("UserID", UserID);
    f.Signed("TypeID", TypeID);
    f.Text("PayType", PayType);
    f.Text("IP", IP);
}

// Also serves the name "IpsPayResp" through MakeIpsPayResp, so a change to this table changes both
// answers.
void CCardUseZT168Resp::DescribeJson(CFieldVisitor& f)
{
    f.Signed("hRet", hRet);
    f.Text("Reason", Reason);
}

void CIpsPayReq::DescribeJson(CFieldVisitor& f)
{
    f.Unsigned("UserID", UserID);
    f.Text("IpsBillNo", IpsBillNo);
    f.Text("BillNo", BillNo);
    f.Text("BillDate", BillDate);
    // fMoney, typeMoney and fGold are ints whatever their prefixes suggest; none of them can hold
    // a fraction.
    f.Signed("fMoney", fMoney);
    f.Signed("typeMoney", typeMoney);
    f.Signed("fGold", fGold);
    f.Text("PayType", PayType);
    f.Text("IP", IP);
}

void CSetPocketMoney::DescribeJson(CFieldVisitor& f)
{
    // The quoted key is what travels, spelled in lower case here unlike "UserID" in the tables
    // above. Renaming the member leaves the message as it was; changing the string breaks the
    // other end.
    f.Unsigned("userid", userid);
    f.Unsigned("serverid", serverid);
    f.Signed("deltamoney", deltamoney);
    f.Signed("servicemoney", servicemoney);
}

void CSetPayInfo::DescribeJson(CFieldVisitor& f)
{
    f.Unsigned("userid", userid);
    f.Signed("money", money);
    f.Unsigned("serverid", serverid);
    // The field is a DWORD, but the flag asks for its signed form on writing: 4294967295 has the
    // same 32 bits as -1.
    f.Unsigned("srcid", srcid, kFieldWriteSigned);
    f.Text("reason", reason);
}

void CResponsePayInfo::DescribeJson(CFieldVisitor& f)
{
    f.Signed("hRet", hRet);
    f.Text("hReason", hReason);
}

void CGetBasicLiving::DescribeJson(CFieldVisitor& f)
{
    f.Unsigned("userid", userid);
    f.Text("authentic", authentic);
}

void CRespBasicLiving::DescribeJson(CFieldVisitor& f)
{
    f.Signed("hRet", hRet);
    f.Text("hReason", hReason);
    f.Signed("money", money);
}

void CSafePaidFee::DescribeJson(CFieldVisitor& f)
{
    f.Unsigned("uid", uid);
    f.Signed("money", money);
    f.Signed("score", score);
    f.Unsigned("appid", appid);
    f.Text("text", text);
}

void CSyncOrderBugle::DescribeJson(CFieldVisitor& f)
{
    f.Unsigned("uid", uid);
    f.Unsigned("serverid", serverid);
    f.Text("message", message);
    f.Text("ip", ip);
}

void CSyncBugleResponse::DescribeJson(CFieldVisitor& f)
{
    // hRet is unsigned in this answer, while the other tables here that carry an hRet bind it as
    // signed. Do not compare it with negative codes.
    f.Unsigned("hRet", hRet);
    f.Text("hReason", hReason);
}

void CGetTotalOrder::DescribeJson(CFieldVisitor& f)
{
    f.Unsigned("uid", uid);
    f.Text("session", session);
    // Ticket gets a bare pointer and no size, so the visitor relies on the member being a buffer
    // of the length it expects. Do not resize the member on its own.
    f.Ticket("ticket", ticket);
    f.Signed("deviceid", deviceid);
}

namespace {

// "len" first, then that many entries of "i", never more than the capacity.
template <class Entry, class Describe>
void CountedEntries(CFieldVisitor& f, BYTE& len, Entry* entries, int capacity, Describe describe)
{
    // BeginArray takes an int by reference and may change it, so the BYTE is copied out here and
    // stored back at the end.
    int count = len;
    // The capacity goes in here because the loop below does not compare n with it: entries[n]
    // stays in bounds through the count this call leaves. When it returns false there is no open
    // array, so EndArray is skipped too.
    if (f.BeginArray("i", count, capacity)) {
        // A field that fails stops the loop before the next entry. The current entry is still
        // closed by EndEntry, and the array by EndArray, so the begin and end calls stay paired.
        for (int n = 0; n < count && !f.Failed(); ++n) {
            f.BeginEntry(n);
            describe(entries[n]);
            f.EndEntry();
        }
        f.EndArray();
    }
    // Keeps len in step with the count the array really had. The cast holds only while a class's
    // kCapacity is at most 255; a count of 256 would be stored as 0.
    len = static_cast<BYTE>(count);
}

// Shared by CGetItemResponse and CGetUserResponse, so a field added here enters the entries of
// both answers.
void RewardItemFields(CFieldVisitor& f, sRewardItem& item)
{
    f.Signed("id", item.id);
    f.Signed("type", item.type);
    f.Signed("count", item.count);
    f.Unsigned("time", item.time);
    f.Unsigned("gettime", item.gettime);
    // sizeof gives the buffer's size only while detail is an array in the record. Turned into a
    // pointer, it would still compile and pass the size of a pointer.
    f.Fixed("detail", item.detail, sizeof item.detail);
}

}  // namespace

// Runs in three steps: the count, the session, then the entries, which the lambda describes one at
// a time through the visitor it captures.
void CGetTotalResponse::DescribeJson(CFieldVisitor& f)
{
    // Must stay ahead of CountedEntries, which starts from this value. On writing, it goes out
    // before the entries are visited, so whoever fills the packet sets len to the number of used
    // entries in i first.
    f.Byte("len", len, false);
    f.Text("session", session);
    CountedEntries(f, len, i, kCapacity, [&f](sRewardTotal& entry) {
        f.Signed("cid", entry.cid);
        f.Signed("total", entry.total);
        f.Signed("accepttype", entry.accepttype);
        f.Signed("remarktype", entry.remarktype);
        f.Fixed("award", entry.award, sizeof entry.award);
        f.Fixed("unit", entry.unit, sizeof entry.unit);
        f.Fixed("title", entry.title, sizeof entry.title);
    });
}

void CGetItemOrder::DescribeJson(CFieldVisitor& f)
{
    f.Unsigned("uid", uid);
    f.Signed("type", type);
    f.Text("session", session);
    f.Ticket("ticket", ticket);
    f.Signed("deviceid", deviceid);
}

// Built like CGetTotalResponse, with len ahead of the entries, but each entry goes through the
// shared RewardItemFields.
void CGetItemResponse::DescribeJson(CFieldVisitor& f)
{
    f.Byte("len", len, false);
    f.Text("session", session);
    CountedEntries(f, len, i, kCapacity, [&f](sRewardItem& entry) { RewardItemFields(f, entry); });
}

void CAcceptRewardOrder::DescribeJson(CFieldVisitor& f)
{
    f.Unsigned("uid", uid);
    f.Signed("type", type);
    f.Signed("rewardid", rewardid);
    f.Signed("remarktype", remarktype);
    f.Text("remark", remark);
    f.Text("session", session);
    f.Ticket("ticket", ticket);
    f.Signed("deviceid", deviceid);
}

void CAcceptRewardResponse::DescribeJson(CFieldVisitor& f)
{
    f.Signed("ret", ret);
    f.Text("session", session);
    f.Text("message", message);
    f.Text("url", url);
}

void CGetUserOrder::DescribeJson(CFieldVisitor& f)
{
    f.Unsigned("uid", uid);
    f.Signed("page", page);
    f.Signed("pagesize", pagesize);
    f.Text("session", session);
    f.Ticket("ticket", ticket);
    f.Signed("deviceid", deviceid);
}

void CGetUserResponse::DescribeJson(CFieldVisitor& f)
{
    f.Byte("len", len, false);
    f.Text("session", session);
    CountedEntries(f, len, i, kCapacity, [&f](sRewardItem& entry) { RewardItemFields(f, entry); });
}

// The key has a hyphen, which a C++ name cannot have, so the member is spelled with an underscore.
void CIOSPurchaseReq::DescribeJson(CFieldVisitor& f) { f.Text("receipt-data", receipt_data); }

void CIOSPurchaseResp::DescribeJson(CFieldVisitor& f)
{
    if (!f.IsReader()) return;  // the message writes nothing
    // Read before the receipt object is looked for, so an answer that carries a status and no
    // receipt still delivers it.
    f.Unsigned("status", status);
    // When the object is not entered, the function leaves without EndObject, which belongs only to
    // a BeginObject that returned true. The receipt fields then keep their values.
    if (!f.BeginObject("receipt", kFieldReadIfPresent)) return;
    f.Text("unique_identifier", unique_identifier);
    f.Text("original_transaction_id", original_transaction_id);
    f.Text("bvrs", bvrs);
    f.Text("transaction_id", transaction_id);
    f.Text("quantity", quantity);
    f.Text("unique_vendor_identifier", unique_vendor_identifier);
    f.Text("item_id", item_id);
    f.Text("product_id", product_id);
    f.Text("bid", bid);
    f.Text("original_purchase_date", original_purchase_date);
    f.Text("original_purchase_date_ms", original_purchase_date_ms);
    f.Text("original_purchase_date_pst", original_purchase_date_pst);
    f.Text("purchase_date", purchase_date);
    // The millisecond times stay text because they do not fit the 32-bit number fields: a value
    // such as 1400000000000 is far above 4294967295.
    f.Text("purchase_date_ms", purchase_date_ms);
    f.Text("purchase_date_pst", purchase_date_pst);
    f.EndObject();
}

void CSyncProductOrder::DescribeJson(CFieldVisitor& f)
{
    f.Text("PID", PID);
    f.Text("CodeIn", CodeIn);
    f.Text("CodeOut", CodeOut);
    // UserID is an int in this record, whereas the other tables here bind that key to a DWORD. An
    // id above 2147483647 turns negative when it is copied into it.
    f.Signed("UserID", UserID);
    f.Signed("Quantity", Quantity);
    f.Text("PayWay", PayWay);
    f.Signed("PayWayID", PayWayID);
    f.Signed("Status", Status);
    f.Text("PayAccount", PayAccount);
    f.Text("InAccount", InAccount);
}

// ---- enciphered ----

#define QUILL_BANKER_CIPHER_FORM(Class)                                                 \
    BOOL Class::LoadPacket(BYTE* data, DWORD length)                                    \
    {                                                                                   \
        return LoadEnciphered(*this, *this, data, length);                              \
    }                                                                                   \
    int Class::WriteBody(const char* text, int length, CBuffer* out)                    \
    {                                                                                   \
        return EncryptBody(text, length, out);                                          \
    }

namespace {

// The plain bytes are read as any banker body (SOAP first, then JSON); bytes that do not
// decipher fail the load.
BOOL LoadEnciphered(CBankerPacket& packet, CBankerEncrypt& cipher, BYTE* data, DWORD length)
{
    // DecryptBody reports the plain length as a WORD, so input longer than 65535 bytes is refused
    // before it is deciphered. As on the other early failure, the packet is left marked with the
    // JSON form.
    if (data == nullptr || length > 0xFFFF) {
        packet.m_nBodyForm = CBankerPacket::kJsonBody;
        return FALSE;
    }
    // Starts as null so that the test after the call can tell whether DecryptBody delivered a
    // buffer. The buffer belongs to this function, which frees it on each return path below.
    char* plain = nullptr;
    const WORD count = cipher.DecryptBody(reinterpret_cast<const char*>(data), static_cast<int>(length), &plain);
    if (plain == nullptr || count == 0) {
        // Covers both cases of the test: a buffer with a count of zero is released, and free does
        // nothing with null.
        std::free(plain);
        packet.m_nBodyForm = CBankerPacket::kJsonBody;
        return FALSE;
    }
    // The qualified name is essential. The enciphered classes override LoadPacket with a call to
    // this function, so a plain virtual call would come straight back here and decipher the plain
    // bytes again, without end.
    const BOOL loaded = packet.CBankerPacket::LoadPacket(reinterpret_cast<BYTE*>(plain), count);
    std::free(plain);
    return loaded;
}

}  // namespace

// Each class must derive from both CBankerPacket and CBankerEncrypt, since the macro passes *this
// once as each. LoadPacket deciphers before the normal load and WriteBody enciphers the finished
// text, so the DescribeJson tables below deal in plain fields only.
QUILL_BANKER_CIPHER_FORM(CGetProductList)
QUILL_BANKER_CIPHER_FORM(CSyncProductList)
QUILL_BANKER_CIPHER_FORM(CSyncPurchaseReq)
QUILL_BANKER_CIPHER_FORM(CSyncPurchaseResp)

void CGetProductList::DescribeJson(CFieldVisitor& f)
{
    f.Signed("id_type", id_type);
    f.Signed("gameid", gameid);
    f.Signed("defaultrows", defaultrows, kFieldReadIfNumber);
}

void CSyncProductList::DescribeJson(CFieldVisitor& f)
{
    // One description of a slot for both branches below, so the reading and the writing cannot
    // drift apart.
    auto slotFields = [&f](sProductSlot& slot) {
        f.Text("pid", slot.pid);
        f.Text("name", slot.name);
        f.Text("price", slot.price);
        f.Text("text", slot.text);
        f.Signed("type", slot.type);
    };
    if (f.IsReader()) {
        // Entries that are null leave their slot empty.
        int count = kCapacity;
        // The Has test comes first so that a message without "product" is simply left alone, with
        // the slots as they were, instead of being opened as an array.
        if (!f.Has("product") || !f.BeginArray("product", count, kCapacity)) return;
        for (int n = 0; n < count && !f.Failed(); ++n) {
            // The slot index is the array index, so a null entry is skipped and not closed up: in
            // [A, null, B], B lands in product[2].
            if (!f.HasEntry(n)) continue;
            f.BeginEntry(n);
            slotFields(product[n]);
            f.EndEntry();
        }
        f.EndArray();
        return;
    }
    // Used slots at their own index; the empty ones below the last used one are null.
    int count = 0;
    // A type of -1 marks an unused slot. The scan keeps the last used index plus one, not the
    // number of used slots: with only slots 0 and 2 used, count is 3. With none used it stays 0
    // and the array is opened with no entries.
    for (int n = 0; n < kCapacity; ++n) {
        if (product[n].type != -1) count = n + 1;
    }
    if (!f.BeginArray("product", count, kCapacity)) return;
    for (int n = 0; n < count; ++n) {
        // BeginEntry gets the true index, so skipping a slot does not shift the later ones, and a
        // reader finds each product at its old position. A used slot whose type is set to -1 is
        // lost on writing.
        if (product[n].type == -1) continue;  // the array holds null there
        f.BeginEntry(n);
        slotFields(product[n]);
        f.EndEntry();
    }
    f.EndArray();
}

void CSyncPurchaseReq::DescribeJson(CFieldVisitor& f)
{
    f.Unsigned("uid", uid);
    f.Text("authentic", authentic);
    f.Text("product_id", product_id);
    f.Text("receipt", receipt);
}

void CSyncPurchaseResp::DescribeJson(CFieldVisitor& f)
{
    // The key "return" is a reserved word in C++, hence the trailing underscore in the member's
    // name.
    f.Signed("return", return_);
    f.Text("transact_id", transact_id);
    f.Text("product_id", product_id);
    f.Text("receipt", receipt);
    f.Text("info", info);
}

// ---- payment notifications ----

namespace {

// One name and its value after URL-decoding; the value stays empty when the pair had no "=".
struct FormPair {
    CString name;
    CString value;
};

// Splits the raw form data at each "&" and each pair at its first "=", then URL-decodes the
// name and the value apart. trimmed: blanks around a pair are dropped and empty pairs skipped.
std::vector<FormPair> SplitForm(const BYTE* data, DWORD length, bool trimmed)
{
    std::vector<FormPair> pairs;
    // Copies exactly length bytes, so the data needs no terminating zero. Callers rule out a null
    // pointer beforehand.
    const CString text(reinterpret_cast<const char*>(data), static_cast<int>(length));
    int start = 0;
    // With "a=1&b=2" (7 characters) the pieces are 0 to 3 and 4 to 7; start then becomes 8 and the
    // loop ends. The "<=" also admits an empty piece after a final "&", which both modes drop
    // further down.
    while (start <= text.GetLength()) {
        int end = text.Find('&', start);
        if (end < 0) end = text.GetLength();
        CString pair = text.Mid(start, end - start);
        start = end + 1;
        if (trimmed) pair.Trim();
        if (trimmed && pair.IsEmpty()) continue;
        const int equals = pair.Find('=');
        FormPair decoded;
        // Decoding comes after the splitting because a decoded value may itself contain the
        // separators: "a=1%262&b=3" gives a as "1&2" and b as "3". Decoding first would cut a in
        // two.
        decoded.name = CStringUtils::URLDecode(equals < 0 ? pair : pair.Left(equals));
        // Only the first "=" separates, so a value that ends in "=" signs keeps them: "sign=ab=="
        // gives "ab==".
        if (equals >= 0) decoded.value = CStringUtils::URLDecode(pair.Mid(equals + 1));
        // This applies to the untrimmed mode only. From "a&b=2" the trimmed mode returns a with an
        // empty value as well as b, the untrimmed mode only b.
        if (!trimmed && equals < 0) continue;  // a pair without "=" names nothing
        pairs.push_back(decoded);
    }
    return pairs;
}

// A missing child leaves the field untouched, so a notification with fewer elements still loads.
void ReadChildText(const CXMLElement* root, const char* name, CString& field)
{
    if (const CXMLElement* child = root->GetElementByName(name)) field = child->GetValue();
}

}  // namespace

// Finds the XML document inside the form field notify_data and reads the trade fields from its
// child elements. TRUE means that the document was parsed; sign and signdata are filled here but
// not compared.
BOOL CAlipayPurchaseNotify::LoadPacket(BYTE* data, DWORD length)
{
    if (data == nullptr) return FALSE;
    try {
        CString notify;
        bool hasNotify = false;
        for (const FormPair& pair : SplitForm(data, length, false)) {
            // Names match in any case, and if one is repeated the last pair wins. sign may already
            // be set when the load fails later, so use the fields only after TRUE.
            if (pair.name.CompareNoCase("notify_data") == 0) {
                notify = pair.value;
                hasNotify = true;
            } else if (pair.name.CompareNoCase("sign") == 0) {
                sign = pair.value;
            }
        }
        if (!hasNotify) return FALSE;
        // Only the parser gets the text converted to GBK; notify itself stays unconverted for
        // signdata below, since conversion would change the bytes of non-ASCII characters. The
        // unique_ptr frees the tree on every way out, exceptions included.
        std::unique_ptr<CXMLElement> root(CXMLElement::FromString(CStringUtils::UTF8ToGBK(notify), FALSE));
        if (!root) return FALSE;
        signdata = "notify_data=" + notify;  // the text the payment service signed, as it came
        ReadChildText(root.get(), "trade_status", trade_status);
        ReadChildText(root.get(), "total_fee", total_fee);
        ReadChildText(root.get(), "subject", subject);
        ReadChildText(root.get(), "out_trade_no", out_trade_no);
        ReadChildText(root.get(), "notify_reg_time", notify_reg_time);
        ReadChildText(root.get(), "trade_no", trade_no);
        return TRUE;
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
    return FALSE;
}

// Reports success and leaves the buffer untouched: this class only takes data in.
BOOL CAlipayPurchaseNotify::EncodeBody(CBuffer*) { return TRUE; }

// Keeps the form's pairs twice: as child elements, from which the field reader fills the members,
// and in a sorted map, from which signdata is built. As in the class above, TRUE does not mean
// that sign was checked against signdata.
BOOL CAlipayPurchasePcNotify::LoadPacket(BYTE* data, DWORD length)
{
    if (data == nullptr) return FALSE;
    try {
        CXMLElement form(nullptr, "AlipaySyncNotify");
        std::map<std::string, std::string> parameters;  // in byte order of the names
        for (const FormPair& pair : SplitForm(data, length, true)) {
            form.AddElement(pair.name)->SetValue(pair.value);
            // A repeated name keeps its last value here, so it enters signdata once.
            parameters[pair.name.str()] = pair.value.str();
        }
        // Indexing a map adds an empty entry when the name is missing. The erase that follows
        // removes it, so a form without "sign" gives an empty sign and no stray "sign=" in
        // signdata.
        sign = CString(parameters["sign"]);
        parameters.erase("sign");
        parameters.erase("sign_type");
        CString joined;
        // Joins the decoded pairs in name order without the two signature fields:
        // "b=2&sign=x&a=1&sign_type=MD5" gives "a=1&b=2". The order the pairs arrived in has no
        // effect.
        for (const auto& parameter : parameters) {
            if (!joined.IsEmpty()) joined += "&";
            joined += CString(parameter.first + "=" + parameter.second);
        }
        signdata = joined;
        // The SOAP reader is used directly on the home-made element, without ReadSoapTable, whose
        // namespace check has no meaning for a form. It holds a pointer to form, which must
        // outlive it.
        CSoapFieldReader f(&form);
        f.Text("discount", discount);
        f.Signed("payment_type", payment_type);
        f.Text("subject", subject);
        f.Text("trade_no", trade_no);
        f.Text("buyer_id", buyer_id);
        f.Text("gmt_create", gmt_create);
        f.Signed("quantity", quantity);
        f.Text("out_trade_no", out_trade_no);
        f.Text("seller_id", seller_id);
        f.Text("seller_email", seller_email);
        f.Text("notify_time", notify_time);
        f.Text("body", body);
        f.Text("trade_status", trade_status);
        f.Text("is_total_fee_adjust", is_total_fee_adjust);
        // The amounts are read as Text to keep them whole: "88.50" stays as it is, while Signed
        // would take the leading number and give 88.
        f.Text("total_fee", total_fee);
        f.Text("price", price);
        f.Text("gmt_payment", gmt_payment);
        f.Text("use_coupon", use_coupon);
        return TRUE;
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
    return FALSE;
}

BOOL CAlipayPurchasePcNotify::EncodeBody(CBuffer*) { return TRUE; }

// ---- factory ----

namespace {

using quill::FactoryEntry;
using quill::kNameContains;
using quill::kNameIs;
using quill::Make;

// Sets the body form when the packet is made, so that one answer class can serve a SOAP name and a
// JSON name. The new packet belongs to the caller.
template <class Message, DWORD Form>
CPacketRaw* MakeInForm()
{
    Message* message = new Message();
    message->m_nBodyForm = Form;
    return message;
}

// "IpsPayResp" has no class of its own; it is the other answer's class built with a different
// packet name, which is why it needs this function.
CPacketRaw* MakeIpsPayResp() { return new CCardUseZT168Resp("IpsPayResp"); }

// Tested in this order; answers under an equality test must be given whole.
const FactoryEntry kBankerFamily[] = {
    {kNameIs, "SyncOrderRelationReq", Make<CSyncOrderRelationReq>},
    {kNameIs, "SyncOrderRelationResp", Make<CSyncOrderRelationResp>},
    {kNameIs, "RechargeCardReq", Make<CRechargeCardReq>},
    {kNameIs, "RechargeCardResp", MakeInForm<CRechargeCardResp, CBankerPacket::kSoapBody>},
    {kNameContains, "RechargeCardReq", Make<CRechargeCardReq>},
    {kNameIs, "RechargeCardResp2", MakeInForm<CRechargeCardResp, CBankerPacket::kJsonBody>},
    {kNameContains, "CardUseZT168Req", Make<CCardUseZT168Req>},
    {kNameContains, "CardUseZT168Resp", Make<CCardUseZT168Resp>},
    {kNameContains, "IpsPayReq", Make<CIpsPayReq>},
    {kNameContains, "IpsPayResp", MakeIpsPayResp},
    {kNameIs, "SafeBoxOperaReq", Make<CSafeBoxOperaReq>},
    {kNameIs, "SafeBoxOperaResp", MakeInForm<CSafeBoxOperaResp, CBankerPacket::kSoapBody>},
    {kNameContains, "SafeBoxOperaReq", Make<CSafeBoxOperaReq>},
    {kNameIs, "SafeBoxOperaResp2", MakeInForm<CSafeBoxOperaResp, CBankerPacket::kJsonBody>},
    {kNameIs, "SafeBoxResetReq", Make<CSafeBoxResetReq>},
    {kNameIs, "SafeBoxResetResp", MakeInForm<CSafeBoxResetResp, CBankerPacket::kSoapBody>},
    {kNameContains, "SafeBoxResetReq", Make<CSafeBoxResetReq>},
    {kNameIs, "SafeBoxResetResp2", MakeInForm<CSafeBoxResetResp, CBankerPacket::kJsonBody>},
    {kNameContains, "setpocketmoney", Make<CSetPocketMoney>},
    {kNameContains, "SetPayInfo", Make<CSetPayInfo>},
    {kNameIs, "SetPayResponse", Make<CResponsePayInfo>},
    {kNameContains, "GetBasicLiving", Make<CGetBasicLiving>},
    {kNameIs, "RespBasicLiving", Make<CRespBasicLiving>},
    {kNameContains, "SafePaidFee", Make<CSafePaidFee>},
    {kNameContains, "SyncOrderBugle", Make<CSyncOrderBugle>},
    {kNameContains, "SyncBugleResponse", Make<CSyncBugleResponse>},
    {kNameContains, "GetTotalOrder", Make<CGetTotalOrder>},
    {kNameContains, "GetTotalResponse", Make<CGetTotalResponse>},
    {kNameContains, "GetItemOrder", Make<CGetItemOrder>},
    {kNameContains, "GetItemResponse", Make<CGetItemResponse>},
    {kNameContains, "AcceptRewardOrder", Make<CAcceptRewardOrder>},
    {kNameContains, "AcceptRewardResponse", Make<CAcceptRewardResponse>},
    {kNameContains, "GetUserOrder", Make<CGetUserOrder>},
    {kNameContains, "GetUserResponse", Make<CGetUserResponse>},
    {kNameContains, "GetProductList", Make<CGetProductList>},
    {kNameContains, "SyncProductList", Make<CSyncProductList>},
    {kNameContains, "SyncPurchaseReq", Make<CSyncPurchaseReq>},
    {kNameContains, "SyncPurchaseResp", Make<CSyncPurchaseResp>},
    {kNameContains, "IosPurchaseReq", Make<CIOSPurchaseReq>},
    {kNameContains, "IosPurchaseResp", Make<CIOSPurchaseResp>},
    {kNameContains, "SyncProductOrder", Make<CSyncProductOrder>},
    {kNameContains, "AlipayPurchaseNotify", Make<CAlipayPurchaseNotify>},
    {kNameContains, "AlipaySyncNotify", Make<CAlipayPurchasePcNotify>},
};

}  // namespace

// The first matching entry of kBankerFamily decides, so order matters: "RechargeCardReq2" fails
// the equality tests and is taken by the later contains entry. Put a new name that contains an
// existing contains key above that entry, or it will get the wrong class.
CPacketRaw* CreateBankerPacket(const char* name) { return quill::MakeByName(kBankerFamily, name); }
