// The flat JSON body form: value conversions, the exact bytes written, bounded texts, and a
// round trip of every message class of the object, online and proxy families.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FieldFiller.h"
#include "common/Buffer.h"
#include "dataengine/JsonBody.h"
#include "dataengine/ObjectMessages.h"
#include "dataengine/OnlineMessages.h"
#include "dataengine/ProxyMessages.h"

namespace {

// Copies by stored length, not up to a terminator, so a zero byte inside a body still counts in a
// comparison. The result owns its bytes and outlives the buffer.
std::string Text(const CBuffer& buffer)
{
    return std::string(reinterpret_cast<const char*>(buffer.m_pData), buffer.m_dwLength);
}

// Uses EXPECT because ASSERT macros need a function that returns void. After a failed encode the
// test therefore goes on with whatever the buffer holds, and the failure is still recorded.
std::string Encode(CPacket* packet)
{
    CBuffer out;
    EXPECT_TRUE(packet->EncodeBody(&out));
    return Text(out);
}

// Gives LoadPacket writable bytes of its own, so the caller's body stays as it was. The round trip
// relies on this when it loads the same text twice.
BOOL Load(CPacket* packet, const std::string& body)
{
    std::vector<BYTE> bytes(body.begin(), body.end());
    return packet->LoadPacket(bytes.data(), static_cast<DWORD>(bytes.size()));
}

// One member "v" of the given JSON text, converted by each kind.
struct Conversion {
    const char* member;  // JSON text of the value, or null for a missing member
    bool signedOk;
    // Compared only when signedOk is true. The 0 in a refused row is filler.
    int signedValue;
    bool unsignedOk;
    DWORD unsignedValue;
    bool textOk;
    // Null in rows that refuse text. The test picks "kept" in that case and does not touch this
    // pointer.
    const char* text;
};

// Wraps each value as {"v":...}, parses it and runs the three converters on the same member,
// checking both the result flag and what happened to the output variable.
TEST(JsonBody, ConversionOfEachValueKind)
{
    // The rows sit on both sides of the range limits: 2147483647 fits both number kinds,
    // 2147483648 only the unsigned one, 4294967296 neither. Fractions are cut toward zero, so
    // -12.9 gives -12. A missing or null value succeeds as 0 and empty text. The lowest int is
    // spelled as a subtraction because 2147483648 by itself is not an int literal.
    const Conversion rows[] = {
        {nullptr, true, 0, true, 0, true, ""},
        {"null", true, 0, true, 0, true, ""},
        {"12", true, 12, true, 12, false, nullptr},
        {"-1", true, -1, false, 0, false, nullptr},
        {"2147483647", true, 2147483647, true, 2147483647u, false, nullptr},
        {"2147483648", false, 0, true, 2147483648u, false, nullptr},
        {"-2147483648", true, -2147483647 - 1, false, 0, false, nullptr},
        {"-2147483649", false, 0, false, 0, false, nullptr},
        {"4294967295", false, 0, true, 4294967295u, false, nullptr},
        {"4294967296", false, 0, false, 0, false, nullptr},
        {"12.9", true, 12, true, 12, false, nullptr},
        {"-12.9", true, -12, false, 0, false, nullptr},
        {"1e10", false, 0, false, 0, false, nullptr},
        {"true", true, 1, true, 1, false, nullptr},
        {"false", true, 0, true, 0, false, nullptr},
        {"\"12\"", false, 0, false, 0, true, "12"},
        {"\"a\\tb\\u00e9\"", false, 0, false, 0, true, "a\tb\xc3\xa9"},
        {"[1]", false, 0, false, 0, false, nullptr},
        {"{}", false, 0, false, 0, false, nullptr},
    };
    for (const Conversion& row : rows) {
        // A null member turns into the body "{}", so the lookup finds nothing and the converters
        // are tried with a null pointer.
        const std::string body = row.member ? std::string("{\"v\":") + row.member + "}" : "{}";
        Json::Value root;
        ASSERT_TRUE(ParseJsonBody(reinterpret_cast<const BYTE*>(body.data()), static_cast<DWORD>(body.size()), root))
            << body;
        const Json::Value* member = root.find("v", "v" + 1);
        // The starting values 77 and "kept" occur in no row, so a converter that fails but still
        // writes its output is caught. A refused conversion must leave the variable untouched.
        int s = 77;
        DWORD u = 77;
        CString t = "kept";
        EXPECT_EQ(row.signedOk, JsonToSigned(member, s)) << body;
        EXPECT_EQ(row.signedOk ? row.signedValue : 77, s) << body;
        EXPECT_EQ(row.unsignedOk, JsonToUnsigned(member, u)) << body;
        EXPECT_EQ(row.unsignedOk ? row.unsignedValue : 77u, u) << body;
        EXPECT_EQ(row.textOk, JsonToText(member, t)) << body;
        EXPECT_EQ(CString(row.textOk ? row.text : "kept"), t) << body;
    }
}

TEST(JsonBody, TruthOfEachValueKind)
{
    // Numbers count as true unless they are zero, and strings, arrays and objects unless they are
    // empty. What a container holds does not matter: [0] and {"a":0} both give 1.
    const std::pair<const char*, int> rows[] = {
        {"true", 1}, {"false", 0}, {"null", 0}, {"0", 0}, {"-3", 1}, {"0.0", 0}, {"0.5", 1},
        {"\"x\"", 1}, {"\"\"", 0}, {"[]", 0}, {"[0]", 1}, {"{}", 0}, {"{\"a\":0}", 1},
    };
    for (const auto& row : rows) {
        const std::string body = std::string("{\"v\":") + row.first + "}";
        Json::Value root;
        ASSERT_TRUE(ParseJsonBody(reinterpret_cast<const BYTE*>(body.data()), static_cast<DWORD>(body.size()), root));
        EXPECT_EQ(row.second, JsonToTruth(root.find("v", "v" + 1))) << body;
    }
    EXPECT_EQ(0, JsonToTruth(nullptr));
}

// Pins the layout byte for byte: no spaces between tokens, members sorted by name, and one newline
// at the end.
TEST(JsonBody, WriterBytes)
{
    Json::Value value;
    std::string text;
    WriteJsonText(value, text);
    EXPECT_EQ("null\n", text) << "nothing set";

    value = Json::Value(Json::objectValue);
    // Clearing first keeps the comparison valid whether the writer appends or replaces.
    text.clear();
    WriteJsonText(value, text);
    EXPECT_EQ("{}\n", text);

    // Starts as null and becomes an object on the first named access. The members are added out of
    // order on purpose: the output must be sorted by byte value, which puts "UserID" before "a"
    // and "userid" last.
    Json::Value record;
    record["userid"] = Json::Value(1);
    // The cast selects the unsigned constructor, so the number must come out as 4294967295 and not
    // as -1.
    record["UserID"] = Json::Value(static_cast<Json::UInt>(4294967295u));
    record["b"] = Json::Value(-7);
    const std::string raw = std::string("q\"\\\b\f\n\r\t\x01\x1f\x7f\xc4\xe3 /", 15) + std::string(1, '\0');
    // The pair of pointers keeps the zero byte at the end. Construction from a C string would stop
    // before it.
    record["a"] = Json::Value(raw.data(), raw.data() + raw.size());
    // Setting index 1 of a new list leaves index 0 without a value, and the writer fills the gap
    // with null.
    record["list"][1]["x"] = Json::Value(2);
    text.clear();
    WriteJsonText(record, text);
    EXPECT_EQ(std::string("{\"UserID\":4294967295,\"a\":\"q\\\"\\\\\\b\\f\\n\\r\\t\\u0001\\u001F\x7f\xc4\xe3 /\\u0000\","
                          "\"b\":-7,\"list\":[null,{\"x\":2}],\"userid\":1}\n"),
              text);
}

TEST(JsonBody, ParseRefusals)
{
    // Besides broken syntax, this covers well-formed JSON whose root is an array, a number or a
    // string. Such roots are refused too.
    const char* refused[] = {"", "{", "[1,2]", "5", "\"s\"", "{\"a\":}", "{\"a\":1,}"};
    for (const char* body : refused) {
        Json::Value root;
        EXPECT_FALSE(ParseJsonBody(reinterpret_cast<const BYTE*>(body), static_cast<DWORD>(std::strlen(body)), root))
            << body;
    }
    // A null root passes although it is not an object, and so does a comment ahead of the object.
    const char* accepted[] = {"null", "{}", "/* note */ {\"a\":1}", " {\"a\" : [ ] } "};
    for (const char* body : accepted) {
        Json::Value root;
        EXPECT_TRUE(ParseJsonBody(reinterpret_cast<const BYTE*>(body), static_cast<DWORD>(std::strlen(body)), root))
            << body;
    }
    // Nesting past the reader's limit is refused, not thrown.
    const std::string deep = "{\"a\":" + std::string(5000, '[') + std::string(5000, ']') + "}";
    // The 5000 brackets are balanced, so depth is the one reason to refuse this text.
    Json::Value root;
    EXPECT_FALSE(ParseJsonBody(reinterpret_cast<const BYTE*>(deep.data()), static_cast<DWORD>(deep.size()), root));
}

TEST(JsonBody, FixedTextsAndTickets)
{
    // Eight bytes hold seven characters and the terminator, so "abcdefghij" is cut to "abcdefg".
    char fixed[8];
    CopyFixedText("abcdefghij", 10, fixed, 8);
    EXPECT_STREQ("abcdefg", fixed);
    // The lead byte of a double-byte character that does not fit whole is dropped.
    CopyFixedText("abcdef\xc4\xe3xyz", 10, fixed, 8);
    // Seven bytes would fit, but the seventh is 0xC4 and its second half 0xE3 would be lost, so
    // the text ends after six.
    EXPECT_STREQ("abcdef", fixed);
    CopyFixedText("ab\xc4\xe3", 4, fixed, 8);
    EXPECT_STREQ("ab\xc4\xe3", fixed);

    // One byte longer than a ticket. The 'Z' in the extra byte shows whether the copy writes past
    // its 16.
    char ticket[17] = {};
    ticket[16] = 'Z';
    CopyTicket("0123456789abcdefXYZ", 19, ticket);
    EXPECT_EQ(std::string("0123456789abcdef"), std::string(ticket, 16));
    EXPECT_EQ('Z', ticket[16]) << "no terminator written past 16 bytes";
    // The ticket fills the field without a terminator, so the length has to stop at the given
    // bound.
    EXPECT_EQ(16, FixedTextLength(ticket, 16));
    // A short ticket must clear the rest of the field, or digits of the previous one would remain
    // after "abc".
    CopyTicket("abc", 3, ticket);
    EXPECT_EQ(std::string("abc\0\0\0\0\0\0\0\0\0\0\0\0\0", 16), std::string(ticket, 16));
}

using Factory = std::function<CPacketRaw*()>;

// Makes a factory that returns a new object on every call. The caller owns it, and the loop below
// needs two separate objects of the same class.
template <class T>
Factory New()
{
    return [] { return new T(); };
}

// Every class of the three families: filled from its table, written, read into a new object
// and written again gives the same bytes.
TEST(JsonBody, EveryClassRoundTrips)
{
    // A class is covered only if it is listed here. It must derive from CJsonPacket, because the
    // loop casts down without a check.
    const Factory classes[] = {
        New<CUserLoginReq2>(), New<CUserLoginResp2>(), New<CUserModifyReq2>(), New<CUserModifyResp2>(),
        New<CResetUserPwdReq2>(), New<CResetUserPwdResp2>(), New<CCustomFaceOperaReq2>(),
        New<CCustomFaceOperaResp2>(), New<CRegUserReq2>(), New<CRegUserResp2>(), New<CUserOpenPwdReq>(),
        New<CUserOpenPwdResp>(), New<CUserBindMobileReq>(), New<CUserBindMobileResp>(), New<CUserResetPwdReq>(),
        New<CUserResetPwdResp>(), New<CUserBindIdcardReq>(), New<CUserBindIdcardResp>(), New<CRoomListReq>(),
        New<CRoomListResp>(), New<CModifyFaceReq>(), New<CModifyFaceResp>(), New<CUploadFaceReq>(),
        New<CUploadFaceResp>(), New<CBindIDcardsReq>(), New<CBindIDcardsResp>(), New<CGetPhoneReq>(),
        New<CGetPhoneResp>(), New<CBindPhoneReq>(), New<CBindPhoneResp>(), New<CModifyUserPwdReq>(),
        New<CModifyUserPwdResp>(), New<CRechargeCardsReq>(), New<CRechargeCardsResp>(),
        New<CGetSafeBoxMoneyReq>(), New<CGetSafeBoxMoneyResp>(), New<COperateSafeBoxReq>(),
        New<COperateSafeBoxResp>(), New<CModifySafeBoxPwdReq>(), New<CModifySafeBoxPwdResp>(),
        New<CActivateSafeBoxReq>(), New<CActivateSafeBoxResp>(), New<CGetSafeBoxStateReq>(),
        New<CGetSafeBoxStateResp>(), New<COlEnterRoomReq>(), New<COlEnterRoomResp>(), New<CSyncUserLogin2>(),
        New<CSyncUserLogout2>(), New<CRespUserLogin>(), New<CRespUserState>(), New<CSyncGameState2>(),
        New<CGetUserState2>(), New<COlServerAttrib>(), New<COlServerAttribSchema>(), New<CGetUserInfo>(),
        New<CUserAttribSchema>(), New<CUserAttrib>(), New<CSayGameOver>(), New<CSendMessageReq>(),
        New<CTimeMessageReq>(), New<CActivitySceneReq>(), New<CActivitySceneResp>(), New<CActivityActionReq>(),
        New<CActivityActionResp>(), New<CActivityUpdateInfo>(),
    };
    for (const Factory& make : classes) {
        std::unique_ptr<CJsonPacket> original(static_cast<CJsonPacket*>(make()));
        CFieldFiller filler;
        original->DescribeJson(filler);
        const std::string first = Encode(original.get());
        std::unique_ptr<CJsonPacket> copy(static_cast<CJsonPacket*>(make()));
        // Stops the test here, since comparing a record that failed to load would say nothing.
        ASSERT_TRUE(Load(copy.get(), first)) << original->GetName() << ": " << first;
        EXPECT_EQ(first, Encode(copy.get())) << original->GetName();
        // An empty object is written as "{}" and a newline, 3 bytes. The size check catches a
        // class that writes no members, which would pass the comparison above.
        EXPECT_GT(first.size(), 5u) << original->GetName();
        // Loading twice gives the same record as loading once.
        ASSERT_TRUE(Load(copy.get(), first));
        EXPECT_EQ(first, Encode(copy.get())) << original->GetName();
    }
}

}  // namespace
