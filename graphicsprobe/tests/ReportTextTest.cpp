// The report's texts: the URL encoding, the adapter text and the two addresses.
#include <gtest/gtest.h>

#include "graphicsprobe/ReportText.h"

namespace {

using namespace graphicsprobe;

// Table-driven: each row gives a text and its exact encoding, and the label names the failing row.
// Letters and digits pass through, white space becomes "+", and other bytes become "%" with two
// upper-case hex digits, so "&" (0x26) turns into "%26".
TEST(ReportText, EncodeURLTextByteByByte)
{
    const struct {
        const char* label;
        CString text;
        const char* encoded;
    } cases[] = {
        {"digits", "12345", "12345"},
        {"letters", "AbZz09", "AbZz09"},
        {"a blank", "12 345", "12+345"},
        {"every white space", CString(" \t\n\v\f\r"), "++++++"},
        {"adapter text", "00-1A-2B-3C-4D-5E\n", "00%2D1A%2D2B%2D3C%2D4D%2D5E+"},
        {"punctuation", "a&b=c?d/e%", "a%26b%3Dc%3Fd%2Fe%25"},
        {"GBK bytes, upper-case digits", "\xD5\xC5\xC8\xFD", "%D5%C5%C8%FD"},
        {"a control byte", CString("\x01\x7F", 2), "%01%7F"},
        {"empty", "", ""},
    };
    for (const auto& row : cases)
        EXPECT_STREQ(row.encoded, EncodeURLText(row.text)) << row.label;
    // A zero byte inside the text is encoded too, not taken as its end.
    EXPECT_STREQ("a%00b", EncodeURLText(CString("a\0b", 3)));
}

TEST(ReportText, AdapterTextEndsWithALineFeed)
{
    // The leading 0x00 must stay as "00": two digits per byte, with no dash before the line feed.
    const BYTE address[6] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    EXPECT_STREQ("00-1A-2B-3C-4D-5E\n", FormatAdapterText(address));
    // Bytes above 0x7F would show a sign extension, and 0x0A and 0x01 a lost leading zero.
    const BYTE high[6] = {0xFF, 0xFE, 0x0A, 0xA0, 0x01, 0x10};
    EXPECT_STREQ("FF-FE-0A-A0-01-10\n", FormatAdapterText(high));
}

// The whole address is compared, so field order and encoding are fixed together.
TEST(ReportText, Addresses)
{
    // The adapter text's line feed survives as the "+" before "&uid".
    EXPECT_STREQ("http://127.0.0.1:8080/act/client.action.php?act=opengl&mac=00%2D1A%2D2B%2D3C%2D4D%2D5E+&uid=12345",
                 BuildReportAddress("127.0.0.1:8080", "00-1A-2B-3C-4D-5E\n", "12345"));
    EXPECT_STREQ("http://api.example/act/client.action.php?act=opengl&mac=&uid=12+345",
                 BuildReportAddress("api.example", "", "12 345"))
        << "no adapter, a user id with a blank";
    // Unencoded, the "&" and "=" would start a second act field.
    EXPECT_STREQ("http://api.example/act/client.action.php?act=opengl&mac=&uid=1%26act%3Dother",
                 BuildReportAddress("api.example", "", "1&act=other"))
        << "a user id cannot add fields to the query";
    EXPECT_STREQ("http://www.example/index/p145.htm", BuildHelpAddress("www.example"));
}

}  // namespace
