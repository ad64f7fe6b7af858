// GBK texts whose characters have an ASCII delimiter as second byte, through every body form of
// the message families: written byte for byte, read back whole, and the members after them
// still read.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/Buffer.h"
#include "dataengine/BankerMessages.h"
#include "dataengine/ObjectMessages.h"
#include "dataengine/OnlineMessages.h"
#include "testsupport/DelimiterCharacters.h"

namespace {

using testsupport::DelimiterTexts;
using testsupport::TDelimiterText;

// Sends GBK texts through encode and load and checks that the bytes come back unchanged. The first
// test pins the exact JSON of one reply. The second crosses a table of message kinds with the list
// of delimiter texts: each case makes a message, sets its text, encodes it, loads the result into
// a second message from the same factory, and compares what the case's getter returns from both.
// Texts move between std::string and CString by length, never by terminator.
std::string Encode(CPacket& packet)
{
    CBuffer out;
    if (!packet.EncodeBody(&out)) return "<failed>";
    return std::string(reinterpret_cast<const char*>(out.m_pData), out.m_dwLength);
}

// The by-value copy gives LoadPacket the writable buffer it asks for.
BOOL Load(CPacket& packet, std::string bytes)
{
    return packet.LoadPacket(reinterpret_cast<BYTE*>(&bytes[0]), static_cast<DWORD>(bytes.size()));
}

TEST(GbkText, AllowanceReplyBytesBothWays)
{
    for (const TDelimiterText& t : DelimiterTexts()) {
        SCOPED_TRACE(t.label);
        CRespBasicLiving written;
        written.hRet = 7;
        // The length is passed along, so the bytes are taken as they are, without a search for a
        // terminator.
        written.hReason = CString(t.gbk.data(), static_cast<int>(t.gbk.size()));
        written.money = 500;
        // The expected body is put together by hand, with the keys in alphabetical order, so an
        // encoder and a decoder that make the same mistake cannot agree their way past it.
        const std::string body = "{\"hReason\":\"" + t.GbkInJson() + "\",\"hRet\":7,\"money\":500}\n";
        EXPECT_EQ(body, Encode(written));

        // A peer's order: the text first, numbers after it.
        CRespBasicLiving read;
        ASSERT_TRUE(Load(read, "{\"hReason\":\"" + t.GbkInJson() + "\",\"hRet\":7,\"money\":500}"));
        EXPECT_EQ(t.gbk, std::string(read.hReason.GetString(), read.hReason.GetLength()));
        // If the reader took the second byte of a character for a delimiter, the text would end in
        // the wrong place and the numbers behind it would be lost.
        EXPECT_EQ(7, read.hRet);
        EXPECT_EQ(500, read.money);
    }
}

// One text field of a message of each family and form: made, filled, encoded, loaded into a
// new message of the same kind, and read.
struct TFamilyCase {
    // Names the case in a failure trace.
    const char* label;
    // Called twice per round, for the writer and the reader; the caller owns each message.
    std::function<CPacket*()> make;
    // Must store the text in the field or fields that get reads, or the comparison says nothing.
    std::function<void(CPacket&, const std::string&)> set;
    std::function<std::string(CPacket&)> get;
};

template <class Message>
Message& As(CPacket& packet)
{
    // The reference form of dynamic_cast throws when the packet is of another class, so a case
    // whose make and set disagree fails at once.
    return dynamic_cast<Message&>(packet);
}

// Passes the length, so no byte of the text is taken for its end.
std::string Bytes(const CString& text) { return std::string(text.GetString(), text.GetLength()); }

CString Text(const std::string& bytes) { return CString(bytes.data(), static_cast<int>(bytes.size())); }

std::vector<TFamilyCase> FamilyCases()
{
    return {
        {"object family, nested record", [] { return new CRegUserReq2; },
         [](CPacket& p, const std::string& s) { As<CRegUserReq2>(p).User_ID = Text(s); },
         [](CPacket& p) { return Bytes(As<CRegUserReq2>(p).User_ID); }},
        {"online family", [] { return new CRespUserLogin; },
         [](CPacket& p, const std::string& s) {
             // Two fields get the same text: the second one shows that reading resumed at the
             // right place after the first.
             As<CRespUserLogin>(p).hReason = Text(s);
             As<CRespUserLogin>(p).ServerName = Text(s);
         },
         [](CPacket& p) { return Bytes(As<CRespUserLogin>(p).hReason) + "|" + Bytes(As<CRespUserLogin>(p).ServerName); }},
        {"banker, fixed text in an array", [] { return new CGetTotalResponse; },
         [](CPacket& p, const std::string& s) {
             auto& totals = As<CGetTotalResponse>(p);
             totals.len = 1;
             // No terminator is copied. The getter reads a C string, so it relies on a zero byte
             // already following the text in the new message's array, and the text must be shorter
             // than that array.
             std::memcpy(totals.i[0].title, s.data(), s.size());
             // A number beside the text in the same entry, to catch a reader that loses its place.
             totals.i[0].total = 500;
         },
         [](CPacket& p) {
             const auto& totals = As<CGetTotalResponse>(p);
             // A wrong total adds words to the result, so it fails the same string comparison as a
             // damaged text.
             return std::string(totals.i[0].title) + (totals.i[0].total == 500 ? "" : " (total lost)");
         }},
        {"banker, enciphered", [] { return new CSyncPurchaseResp; },
         [](CPacket& p, const std::string& s) { As<CSyncPurchaseResp>(p).info = Text(s); },
         [](CPacket& p) { return Bytes(As<CSyncPurchaseResp>(p).info); }},
        {"banker, SOAP form", [] { return new CRechargeCardResp; },
         [](CPacket& p, const std::string& s) { As<CRechargeCardResp>(p).Reason = Text(s); },
         [](CPacket& p) { return Bytes(As<CRechargeCardResp>(p).Reason); }},
        {"banker, JSON form of a two-form message",
         [] {
             auto* reply = new CRechargeCardResp;
             // Set before anything is encoded, since the form decides how the body is written;
             // without it this case would repeat the SOAP one above.
             reply->m_nBodyForm = CBankerPacket::kJsonBody;
             return reply;
         },
         [](CPacket& p, const std::string& s) { As<CRechargeCardResp>(p).Reason = Text(s); },
         [](CPacket& p) { return Bytes(As<CRechargeCardResp>(p).Reason); }},
    };
}

TEST(GbkText, EveryFamilyReadsBackWhatItWrote)
{
    for (const TFamilyCase& family : FamilyCases()) {
        for (const TDelimiterText& t : DelimiterTexts()) {
            // Both labels go into the trace, as one failing line stands for many pairs of message
            // and text.
            SCOPED_TRACE(std::string(family.label) + ": " + t.label);
            std::unique_ptr<CPacket> written(family.make());
            family.set(*written, t.gbk);
            const std::string body = Encode(*written);
            std::unique_ptr<CPacket> read(family.make());
            ASSERT_TRUE(Load(*read, body)) << body;
            // Taken through the getter, not from the text itself, because some getters join two
            // fields.
            const std::string expected = family.get(*written);
            EXPECT_EQ(expected, family.get(*read));
            // Guards the comparison above: if the setter had stored nothing, two empty messages
            // would be equal and the test would pass.
            EXPECT_NE(std::string::npos, expected.find(t.gbk));
        }
    }
}

}  // namespace
