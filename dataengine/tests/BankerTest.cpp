// The banker family: the body form follows what was read, the enciphered form, the counted
// answers, the product list, and the payment notifications.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "FieldFiller.h"
#include "common/Buffer.h"
#include "common/Log.h"
#include "dataengine/BankerMessages.h"
#include "dataengine/JsonBody.h"

namespace {

// Checks banker messages by their exact bytes: a test fills or loads a message, encodes it, and
// compares the text, the fields and the body form. Encode and Load carry the messages through
// EncodeBody and LoadPacket, Envelope builds SOAP input, and Encipher and Decipher cross the
// cipher layer. A successful load sets m_nBodyForm and the next encode follows it, so the order of
// calls on a reused message matters. The last test repeats the round trip over a table of classes,
// with CFieldFiller supplying the values.
const std::string kXmlns = "xmlns=\"http://" QUILLAREST_SERVICE_HOST "/volm/schemas/\"";

std::string Encode(CPacket& packet)
{
    CBuffer out;
    // A marker no message writes, so a failed encode shows up in a comparison instead of passing
    // for an empty body.
    if (!packet.EncodeBody(&out)) return "<failed>";
    return std::string(reinterpret_cast<const char*>(out.m_pData), out.m_dwLength);
}

// The bytes are taken by value because LoadPacket wants a writable buffer; the caller's string
// stays as it was, and a test may load it again.
BOOL Load(CPacket& packet, std::string bytes)
{
    return packet.LoadPacket(reinterpret_cast<BYTE*>(&bytes[0]), static_cast<DWORD>(bytes.size()));
}

// Encodes an empty message named x and swaps its element, from "<x " up to the line end, for the
// given text. The head and tail are thus the encoder's own, and a change in the envelope needs no
// change here.
std::string Envelope(const std::string& message)
{
    CPacketRaw bare("x");  // the envelope's head and tail as written
    CBuffer out;
    bare.EncodeBody(&out);
    std::string text(reinterpret_cast<const char*>(out.m_pData), out.m_dwLength);
    const size_t at = text.find("<x ");
    const size_t end = text.find("\r\n", at);
    return text.substr(0, at) + message + text.substr(end);
}

std::string Decipher(const std::string& cipher)
{
    char* plain = nullptr;
    // Lengths are 16 bits wide here, so the input must stay within 65535 bytes; a longer one would
    // wrap in the cast.
    const WORD count = DecryptBuffer(cipher.data(), &plain, static_cast<WORD>(cipher.size()));
    // The count sets the length, not a terminator. If no buffer was handed back, the empty literal
    // stands in for the null pointer.
    std::string text(plain ? plain : "", count);
    std::free(plain);
    return text;
}

// The reverse of Decipher, with the same 16-bit limit and the same duty to free the buffer.
std::string Encipher(const std::string& plain)
{
    char* cipher = nullptr;
    const WORD count = EncryptBuffer(plain.data(), &cipher, static_cast<WORD>(plain.size()));
    std::string text(cipher ? cipher : "", count);
    std::free(cipher);
    return text;
}

TEST(Banker, AllowanceBytes)
{
    CGetBasicLiving request;
    request.userid = 10001;
    request.authentic = "0123abcd89abcdef";
    // Keys come out in alphabetical order, not in the order they were set, and the text ends in a
    // line feed.
    EXPECT_EQ("{\"authentic\":\"0123abcd89abcdef\",\"userid\":10001}\n", Encode(request));
    CRespBasicLiving reply;
    ASSERT_TRUE(Load(reply, "{\"hRet\":0,\"hReason\":\"\xc1\xec\xc8\xa1\",\"money\":500}"));
    EXPECT_EQ(500, reply.money);
    EXPECT_EQ(CString("\xc1\xec\xc8\xa1"), reply.hReason);
    CBuffer out;
    // Five bytes go in and five come out: the body of this plain message is not padded to a
    // multiple of eight as a cipher is.
    EXPECT_EQ(5, reply.WriteBody("abcde", 5, &out));
    EXPECT_EQ(5u, out.m_dwLength);
}

TEST(Banker, FormFollowsWhatWasRead)
{
    CRechargeCardResp resp("RechargeCardResp");
    // The opposite form is set first, so the SOAP value checked after the load can only come from
    // the reading.
    resp.m_nBodyForm = CBankerPacket::kJsonBody;
    ASSERT_TRUE(Load(resp, Envelope("<RechargeCardResp " + kXmlns + "><hRet>7</hRet><Reason>r</Reason></RechargeCardResp>")));
    EXPECT_EQ(CBankerPacket::kSoapBody, resp.m_nBodyForm);
    EXPECT_EQ(7, resp.hRet);
    EXPECT_NE(std::string::npos, Encode(resp).find("<RechargeCardResp " + kXmlns + ">\r\n<hRet>7</hRet>\r\n<Reason>r</Reason>"));
    ASSERT_TRUE(Load(resp, "{\"hRet\":8}"));
    EXPECT_EQ(CBankerPacket::kJsonBody, resp.m_nBodyForm);
    // Reason is empty although the SOAP body before it held "r": a key missing from the JSON does
    // not keep the earlier text.
    EXPECT_EQ("{\"Reason\":\"\",\"hRet\":8}\n", Encode(resp));
    EXPECT_FALSE(Load(resp, "neither"));
    // A failed load leaves the form of the last successful one.
    EXPECT_EQ(CBankerPacket::kJsonBody, resp.m_nBodyForm);
    // A SOAP reading that fails its namespace check falls back to JSON, which fails too.
    EXPECT_FALSE(Load(resp, Envelope("<RechargeCardResp><hRet>1</hRet></RechargeCardResp>")));

    // A JSON-only message takes a SOAP body, reads nothing, and writes an empty element.
    CGetBasicLiving request;
    request.userid = 5;
    ASSERT_TRUE(Load(request, Envelope("<GetBasicLiving " + kXmlns + "><userid>9</userid></GetBasicLiving>")));
    // The 9 in the body is ignored and the 5 set beforehand survives, so a successful load does
    // not prove that a field was read.
    EXPECT_EQ(5u, request.userid);
    EXPECT_NE(std::string::npos, Encode(request).find("<GetBasicLiving " + kXmlns + "/>\r\n"));
}

TEST(Banker, EncipheredForm)
{
    CSyncPurchaseReq request;
    request.uid = 12;
    request.receipt = "r\tx";
    const std::string cipher = Encode(request);
    EXPECT_EQ("{\"authentic\":\"\",\"product_id\":\"\",\"receipt\":\"r\\tx\",\"uid\":12}\n", Decipher(cipher));
    // The cipher works in blocks of eight bytes; the size checks below rest on this.
    EXPECT_EQ(0u, cipher.size() % 8);
    CSyncPurchaseReq back;
    ASSERT_TRUE(Load(back, cipher));
    EXPECT_EQ(12u, back.uid);
    EXPECT_FALSE(Load(back, "{\"uid\":3}")) << "plain text is deciphered first";
    // One byte short is no longer a multiple of eight.
    EXPECT_FALSE(Load(back, cipher.substr(0, cipher.size() - 1)));
    // The plain bytes may hold a SOAP envelope; the answer then goes back plain, as SOAP.
    ASSERT_TRUE(Load(back, Encipher(Envelope("<SyncPurchaseReq " + kXmlns + "/>"))));
    EXPECT_EQ(CBankerPacket::kSoapBody, back.m_nBodyForm);
    // Finding the XML declaration at position 0 shows that the SOAP answer was not enciphered,
    // though the request was.
    EXPECT_EQ(0u, Encode(back).find("<?xml"));

    // A text whose cipher would not fit 16 bits is refused, not wrapped to nothing.
    request.receipt = CString('a', 70000);
    CBuffer out;
    EXPECT_FALSE(request.EncodeBody(&out));
    EXPECT_EQ(0u, out.m_dwLength);
    request.receipt.Empty();
    // The length of the JSON around an empty receipt, line feed included. Each 'a' adds one byte,
    // so 65530 - overhead gives a plain text of 65530 bytes, which rounds up to 65536, one more
    // than 16 bits hold; 65527 rounds up to 65528 and fits.
    const int overhead = static_cast<int>(Decipher(Encode(request)).size());
    request.receipt = CString('a', 65530 - overhead);
    EXPECT_FALSE(request.EncodeBody(&out)) << "its cipher passes 65535 bytes";
    EXPECT_EQ(0u, out.m_dwLength);
    request.receipt = CString('a', 65527 - overhead);
    EXPECT_TRUE(request.EncodeBody(&out)) << "a cipher of 65528 bytes";
    EXPECT_EQ(65528u, out.m_dwLength);

    CGetProductList list;
    // A new list already carries its defaults, 16 rows and -1 for both ids, and they are written
    // even when nothing was set.
    EXPECT_EQ("{\"defaultrows\":16,\"gameid\":-1,\"id_type\":-1}\n", Decipher(Encode(list)));
    ASSERT_TRUE(Load(list, Encipher("{\"defaultrows\":\"x\",\"gameid\":3}")));
    EXPECT_EQ(16, list.defaultrows) << "read only when a number";
    ASSERT_TRUE(Load(list, Encipher("{\"defaultrows\":true}")));
    // A JSON true passes as a number and is stored as 1, unlike the string above.
    EXPECT_EQ(1, list.defaultrows);
}

TEST(Banker, BodiesThatDoNotDecipherAreRefusedQuietly)
{
    // A peer decides what arrives: bodies that are no cipher fail their load without a log
    // line, so a peer cannot fill the log.
    int lines = 0;
    // The lambda captures nothing, so it can serve as a plain function pointer; the counter
    // reaches it through the context argument.
    CCommonLog::SetSink([](void* context, LogLevel, const char*) { ++*static_cast<int*>(context); }, &lines);
    CSyncPurchaseResp resp;
    const std::string cipher = Encode(resp);
    // Three ways to be no cipher: 12 bytes of plain JSON, a cipher cut by one byte, and 16 bytes
    // whose length fits the blocks but whose content does not decipher.
    const std::string received[] = {"{\"return\":1}", cipher.substr(0, cipher.size() - 1), std::string(16, 'x')};
    for (const std::string& body : received) EXPECT_FALSE(Load(resp, body));
    // The sink points at a local counter and must be removed before the test returns. The checks
    // above are EXPECTs, which do not leave the function, so this line is reached even when they
    // fail.
    CCommonLog::SetSink(nullptr, nullptr);
    EXPECT_EQ(0, lines);
}

TEST(Banker, ProductSlots)
{
    CSyncProductList list;
    // Slots 0 and 2 are filled and 1 is left unset. The array ends after the last used slot, so it
    // has three entries with a null in the middle to keep slot 2 at its index.
    list.product[0].type = 1;
    list.product[0].pid = "a";
    list.product[2].type = 3;
    Json::Value root;
    const std::string text = Decipher(Encode(list));
    ASSERT_TRUE(ParseJsonBody(reinterpret_cast<const BYTE*>(text.data()), static_cast<DWORD>(text.size()), root));
    ASSERT_EQ(3u, root["product"].size());
    EXPECT_TRUE(root["product"][1].isNull());
    CSyncProductList back;
    // Set before the load, to tell a slot that is skipped from one that is cleared.
    back.product[1].name = "kept";
    ASSERT_TRUE(Load(back, Encode(list)));
    EXPECT_EQ(-1, back.product[1].type);
    EXPECT_EQ(CString("kept"), back.product[1].name) << "a null entry leaves its slot";
    EXPECT_EQ(3, back.product[2].type);
    CSyncProductList empty;
    // With no slot in use the member is null, not an empty array.
    EXPECT_EQ("{\"product\":null}\n", Decipher(Encode(empty)));
}

TEST(Banker, CountedAnswers)
{
    CGetTotalResponse totals;
    // The count says three but two entries arrive: len keeps the 3, and the third slot reads as
    // zero.
    ASSERT_TRUE(Load(totals, "{\"len\":3,\"i\":[{\"cid\":1,\"title\":\"t\"},{\"cid\":2}]}"));
    EXPECT_EQ(3, totals.len);
    EXPECT_EQ(2, totals.i[1].cid);
    EXPECT_EQ(0, totals.i[2].cid);
    // 126 single bytes, one double-byte character and 72 more make 200 bytes. The field keeps at
    // most 127, which would end between the two halves of that character, so the text stops at
    // 126. The single-byte title further down fills all 127.
    const std::string longTitle = "{\"len\":1,\"i\":[{\"title\":\"" + std::string(126, 'x') + "\xc4\xe3" + std::string(72, 'y') + "\"}]}";
    ASSERT_TRUE(Load(totals, longTitle));
    EXPECT_EQ(126u, std::strlen(totals.i[0].title)) << "the double-byte character at the cut is dropped";
    ASSERT_TRUE(Load(totals, "{\"len\":1,\"i\":[{\"title\":\"" + std::string(200, 'z') + "\"}]}"));
    EXPECT_EQ(127u, std::strlen(totals.i[0].title));
    ASSERT_TRUE(Load(totals, "{\"len\":200}"));
    EXPECT_EQ(16, totals.len) << "never above the capacity";
    totals.len = 0;
    EXPECT_NE(std::string::npos, Encode(totals).find("\"i\":null"));

    CGetTotalOrder order;
    // The ticket is 16 raw bytes without a terminator, hence the copy by size.
    std::memcpy(order.ticket, "0123456789abcdef", 16);
    order.deviceid = 2;
    EXPECT_EQ("{\"deviceid\":2,\"session\":\"\",\"ticket\":\"0123456789abcdef\",\"uid\":0}\n", Encode(order));

    CIOSPurchaseResp store;
    ASSERT_TRUE(Load(store, "{\"status\":21007}"));
    EXPECT_EQ(21007u, store.status);
    EXPECT_TRUE(store.bvrs.IsEmpty());
    // bvrs is read from inside the receipt object, while status sits at the top level; either may
    // be missing.
    ASSERT_TRUE(Load(store, "{\"receipt\":{\"bvrs\":\"1.0\"}}"));
    EXPECT_EQ(CString("1.0"), store.bvrs);
    // This answer is only read: encoding it writes no fields, even after a load.
    EXPECT_EQ("null\n", Encode(store));

    CSetPayInfo pay;
    // 4294967295 is 2^32 - 1, whose 32 bits read as a signed number are -1.
    ASSERT_TRUE(Load(pay, "{\"srcid\":4294967295}"));
    EXPECT_NE(std::string::npos, Encode(pay).find("\"srcid\":-1")) << "read unsigned, written signed";
}

TEST(Banker, PaymentNotifications)
{
    CAlipayPurchasePcNotify pc;
    // The pairs are split at & before their values are decoded. The blank before sign is dropped,
    // the empty pair is skipped, and payment_type gives 3 from its leading digit.
    ASSERT_TRUE(Load(pc, "b=2&a=1& sign=S%2B&sign_type=RSA&&body=1%262&payment_type=3x&subject=%E4%BD%A0"));
    EXPECT_EQ(CString("S+"), pc.sign);
    // The signed text holds the decoded pairs sorted by key, without sign and sign_type. It keeps
    // payment_type as "3x", the text received, not the number read from it.
    EXPECT_EQ(CString("a=1&b=2&body=1&2&payment_type=3x&subject=\xe4\xbd\xa0"), pc.signdata);
    EXPECT_EQ(CString("1&2"), pc.body) << "a value's encoded & stays in the value";
    EXPECT_EQ(3, pc.payment_type);
    // Empty, not "<failed>": encoding succeeds and writes nothing.
    EXPECT_EQ("", Encode(pc));

    CAlipayPurchaseNotify mobile;
    const std::string notify = "<notify><trade_status>TRADE_FINISHED</trade_status><subject>a&amp;b</subject></notify>";
    ASSERT_TRUE(Load(mobile, "notify_data=" + std::string("%3Cnotify%3E%3Ctrade_status%3ETRADE_FINISHED%3C%2Ftrade_status%3E"
                                                         "%3Csubject%3Ea%26amp%3Bb%3C%2Fsubject%3E%3C%2Fnotify%3E") +
                                 "&sign=xy%3D&other"));
    EXPECT_EQ(CString("TRADE_FINISHED"), mobile.trade_status);
    EXPECT_EQ(CString("a&b"), mobile.subject);
    EXPECT_EQ(CString("xy="), mobile.sign);
    // The signed text is the percent-decoded value with its XML entities still in place, a&amp;b,
    // while the subject field holds a&b. The pair without an equals sign is left out.
    EXPECT_EQ(CString(("notify_data=" + notify).c_str()), mobile.signdata);
    EXPECT_FALSE(Load(mobile, "notify_data=not%20xml&sign=1"));
    // Without notify_data there is nothing to read the fields from, so the load fails.
    EXPECT_FALSE(Load(mobile, "sign=1"));
}

using Factory = std::function<CBankerPacket*()>;

// Makes a factory for one class, so that a single table can hold them all. The caller owns what
// the factory returns.
template <class T>
Factory New()
{
    return [] { return new T(); };
}

TEST(Banker, EveryClassRoundTripsInItsForms)
{
    // A new message class is covered only once it is added here. The payment notifications and
    // CIOSPurchaseResp are absent because they write none of their fields back.
    const Factory classes[] = {
        New<CRechargeCardReq>(), New<CRechargeCardResp>(), New<CSafeBoxOperaReq>(), New<CSafeBoxOperaResp>(),
        New<CSafeBoxResetReq>(), New<CSafeBoxResetResp>(), New<CCardUseZT168Req>(), New<CCardUseZT168Resp>(),
        New<CIpsPayReq>(), New<CSetPocketMoney>(), New<CSetPayInfo>(), New<CResponsePayInfo>(),
        New<CGetBasicLiving>(), New<CRespBasicLiving>(), New<CSafePaidFee>(), New<CSyncOrderBugle>(),
        New<CSyncBugleResponse>(), New<CGetTotalOrder>(), New<CGetTotalResponse>(), New<CGetItemOrder>(),
        New<CGetItemResponse>(), New<CAcceptRewardOrder>(), New<CAcceptRewardResponse>(), New<CGetUserOrder>(),
        New<CGetUserResponse>(), New<CIOSPurchaseReq>(), New<CSyncProductOrder>(), New<CGetProductList>(),
        New<CSyncProductList>(), New<CSyncPurchaseReq>(), New<CSyncPurchaseResp>(),
    };
    for (const Factory& make : classes) {
        for (DWORD form : {CBankerPacket::kJsonBody, CBankerPacket::kSoapBody}) {
            std::unique_ptr<CBankerPacket> original(make());
            CFieldFiller filler;
            // The filler poses as a reader, so the message's own JSON table hands it the fields to
            // set. It is new for each pass, and its numbers start again from 1.
            original->DescribeJson(filler);
            original->m_nBodyForm = form;
            const std::string first = Encode(*original);
            std::unique_ptr<CBankerPacket> copy(make());
            // The enciphered messages read only enciphered bytes, but write SOAP plainly.
            const bool enciphered = dynamic_cast<CBankerEncrypt*>(original.get()) != nullptr;
            const std::string input = enciphered && form == CBankerPacket::kSoapBody ? Encipher(first) : first;
            ASSERT_TRUE(Load(*copy, input)) << original->GetName() << " form " << form;
            EXPECT_EQ(form, copy->m_nBodyForm) << original->GetName();
            // Whole texts are compared, so a field that was written but not read back shows as a
            // difference. A JSON-only message in SOAP form compares just its empty element.
            EXPECT_EQ(first, Encode(*copy)) << original->GetName() << " form " << form;
        }
    }
    // These messages are described by an XML table and have no body form to choose, so they get
    // one round trip each.
    const std::function<CSoapMessage*()> soapOnly[] = {
        [] { return new CSyncOrderRelationReq(); }, [] { return new CSyncOrderRelationResp(); }};
    for (const auto& make : soapOnly) {
        std::unique_ptr<CSoapMessage> original(make());
        CFieldFiller filler;
        original->DescribeXml(filler);
        const std::string first = Encode(*original);
        std::unique_ptr<CSoapMessage> copy(make());
        ASSERT_TRUE(Load(*copy, first)) << original->GetName();
        EXPECT_EQ(first, Encode(*copy)) << original->GetName();
    }
}

}  // namespace
