/*
 * Fixes the logon exchange byte by byte: the request built from its parts, the rules for its text
 * fields and version number, the reply with its token, and the step that follows a result.
 * Expected bytes are written out by hand and compared with the raw memory of the structures, so a
 * change of packing, field size or byte order fails here. The table-driven tests name each row by
 * its label when a check fails.
 */
#include "LogonProtocol.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string Bytes(const void* data, size_t size) { return std::string(static_cast<const char*>(data), size); }

TEST(LogonProtocol, RequestIsByteExact)
{
    const BYTE adapters[16] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E, 0, 0, 0x02, 0x11, 0x22, 0x33, 0x44, 0x55, 0, 0};
    tagLogonRequest request;
    BuildLogonRequest(request, LOGON_MODE_DIALOG, true, "demo", "demo123", adapters,
                      MakeClientVersion(0x00020001, 0x05E701F4));
    // The length is given because a literal with a leading NUL would otherwise make an empty
    // string. The fields add up as 2 + 32 + 32 + 16 + 4 = 86 bytes, with no padding between them.
    std::string expected("\x00\x01", 2);
    expected += std::string("demo") + std::string(28, '\0');
    expected += std::string("demo123") + std::string(25, '\0');
    expected += Bytes(adapters, 16);
    // The version 0x020105E7 goes out low byte first, as E7 05 01 02.
    expected += std::string("\xE7\x05\x01\x02", 4);
    ASSERT_EQ(86u, expected.size());
    EXPECT_EQ(expected, Bytes(&request, sizeof request));

    // The request still holds the values of the first call, so the 85 zero bytes also show that
    // null texts and null adapters clear their fields instead of leaving old data to be sent.
    BuildLogonRequest(request, LOGON_MODE_WEB, false, nullptr, nullptr, nullptr, 0);
    expected = std::string("\x04", 1) + std::string(85, '\0');
    EXPECT_EQ(expected, Bytes(&request, sizeof request));
}

TEST(LogonProtocol, FieldsAreCutSoTheTerminatorFitsAndNoCharacterIsHalved)
{
    struct Row {
        const char* label;
        std::string text;
        std::string field;
    } rows[] = {
        {"31 bytes fit", std::string(31, 'a'), std::string(31, 'a') + '\0'},
        {"32 bytes lose one", std::string(32, 'b'), std::string(31, 'b') + '\0'},
        {"a double-byte character across the cut goes whole", std::string(30, 'c') + "\xB5\xC7",
         std::string(30, 'c') + std::string(2, '\0')},
        {"double-byte text that fits", "\xB5\xC7\xC2\xBC", "\xB5\xC7\xC2\xBC" + std::string(28, '\0')},
    };
    for (const Row& row : rows) {
        // Left uninitialised so that comparing all 32 bytes also proves the unused tail is filled
        // with NULs. In the third row 30 letters and a two-byte character make 32 bytes; only 31
        // fit, so both bytes of the character are dropped, not just the second.
        char field[32];
        CopyTextField(field, sizeof field, row.text.c_str());
        EXPECT_EQ(row.field, Bytes(field, 32)) << row.label;
    }
}

TEST(LogonProtocol, ClientVersionTakesMajorMinorAndBuild)
{
    // The high and low words of the first argument give one byte each (2 and 1), and the high word
    // of the second gives the build: 0x05E7 is 1511.
    EXPECT_EQ(0x020105E7u, MakeClientVersion(0x00020001, 0x05E701F4));  // 2.1.1511.500
    EXPECT_EQ(0xFFFFFFFFu, MakeClientVersion(0x01FF01FF, 0xFFFF0000));  // bytes masked
    EXPECT_EQ(0u, MakeClientVersion(0, 0xFFFF));                        // revision not sent
}

TEST(LogonProtocol, ReplyLayoutAndToken)
{
    // Both numbers are low byte first: 5, then 0x2711, which is 10001. With 16 token digits and
    // four NULs the reply is 28 bytes.
    std::string wire("\x05\x00\x00\x00\x11\x27\x00\x00", 8);
    wire += "f65d9d1d56853e54";
    wire += std::string(4, '\0');
    tagLogonReply reply;
    // Must stop the test on a mismatch, because the copy below reads sizeof reply bytes from wire.
    ASSERT_EQ(sizeof reply, wire.size());
    std::memcpy(&reply, wire.data(), sizeof reply);
    EXPECT_EQ(5u, reply.dwResult);
    EXPECT_EQ(10001u, reply.dwUserID);
    ULONGLONG token = 0;
    ASSERT_TRUE(ParseLogonToken(reply.szToken, token));
    EXPECT_EQ(0xf65d9d1d56853e54ull, token);
}

TEST(LogonProtocol, TokenTextMustBeSixteenHexDigits)
{
    struct Row {
        const char* label;
        std::string bytes;  // padded to 20 with NUL
        bool ok;
        ULONGLONG value;
    } rows[] = {
        {"lower case", "0123456789abcdef", true, 0x0123456789abcdefull},
        {"upper case", "FFFFFFFFFFFFFFFF", true, 0xFFFFFFFFFFFFFFFFull},
        {"fifteen digits", "123456789abcdef", false, 0},
        {"seventeen digits", "0123456789abcdef0", false, 0},
        {"twenty digits, no NUL", "0123456789abcdef0123", false, 0},
        {"a space", "0123456789abcde ", false, 0},
        {"a sign", "-123456789abcdef", false, 0},
        {"a prefix", "0x23456789abcdef", false, 0},
        {"empty", "", false, 0},
    };
    for (const Row& row : rows) {
        char token[20] = {};
        // The longest row fills all 20 bytes and leaves no NUL, so the parser has to stop at the
        // end of the field by itself.
        std::memcpy(token, row.bytes.data(), row.bytes.size());
        // A refused token must leave the output as it was, which the 42 makes visible.
        ULONGLONG value = 42;
        EXPECT_EQ(row.ok, ParseLogonToken(token, value)) << row.label;
        EXPECT_EQ(row.ok ? row.value : 42ull, value) << row.label;
    }
}

TEST(LogonProtocol, EachResultLeadsToItsStep)
{
    using S = TLogonStep;
    // The same result can mean different steps by kind: 10060 gives the apology for kind 0x1001
    // but the connect failure for kind 1. Only result 5 without a text asks for the player to be
    // removed.
    struct Row {
        const char* label;
        WORD kind;
        DWORD result;
        bool hasText;
        S::Show show;
        S::Next next;
        bool removePlayer;
    } rows[] = {
        {"5 with a text", 0x1001, 5, true, S::ShowText, S::Succeed, false},
        {"5 without a text", 0x1001, 5, false, S::ShowApology, S::Cancel, true},
        {"98 with a text", 0x1001, 98, true, S::ShowText, S::Succeed, false},
        {"99", 0x1001, 99, true, S::ShowNothing, S::MobileCheck, false},
        {"100 with a text", 0x1001, 100, true, S::ShowText, S::Cancel, false},
        {"100 without a text", 0x1001, 100, false, S::ShowApology, S::Cancel, false},
        {"0xFFFFFFFF", 0x1001, 0xFFFFFFFF, false, S::ShowApology, S::Cancel, false},
        {"reply time-out", 0x1001, 10060, false, S::ShowApology, S::Cancel, false},
        {"connect time-out", 1, 10060, false, S::ShowConnectFailure, S::Cancel, false},
        {"connect refused with a Sys text", 1, 10061, true, S::ShowText, S::Cancel, false},
        {"another kind", 7, 5, true, S::ShowNothing, S::Nothing, false},
    };
    for (const Row& row : rows) {
        TLogonStep step = DecideLogonStep(row.kind, row.result, row.hasText);
        EXPECT_EQ(row.show, step.show) << row.label;
        EXPECT_EQ(row.next, step.next) << row.label;
        EXPECT_EQ(row.removePlayer, step.removePlayer) << row.label;
    }
    // The accepted range ends at 99. 0xFFFFFFFF must be compared as unsigned; as a signed -1 it
    // would pass as less than 100.
    EXPECT_TRUE(IsAcceptedResult(0));
    EXPECT_TRUE(IsAcceptedResult(99));
    EXPECT_FALSE(IsAcceptedResult(100));
    EXPECT_FALSE(IsAcceptedResult(0xFFFFFFFF));
}

}  // namespace
