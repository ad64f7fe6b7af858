// The page functions' table, which page may call what, their arguments, and the addresses.
#include <gtest/gtest.h>

#include <string>

#include "PageFunctions.h"
#include "testsupport/DelimiterCharacters.h"

namespace {

// Ids are 1-based positions in the table, and lookup and name must be inverses of each other:
// "getTicket", at index 5, gives id 6, and id 6 gives "getTicket" back.
TEST(PageFunctions, NamesAndIdsByPosition)
{
    // The order is part of the contract, since the digit strings in the tests below use the same
    // positions. The odd spellings are the names looked up, so correcting one here makes its
    // lookup fail.
    const char* names[] = {"OnEnterRoomAndSitDown", "OnShowPlayerCenter", "OnUpdataFace", "OnUpdataMoney",
                           "OnUpdateObject",        "getTicket",          "OnClickOK",    "OnClickCharge",
                           "OnGetData",             "onCloseLeaveDlg",    "OnSignKockOutGame", "OnShowURLByOstrz"};
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(i + 1, FindPageFunction(names[i])) << names[i];
        EXPECT_STREQ(names[i], PageFunctionName(i + 1));
    }
    // A name matches only as a whole and in its exact case: "getticket" fails on one letter, the
    // last entry on a trailing space.
    for (const char* other : {"", "getticket", "OnUpdateMoney", "toString", "OnShowURLByOstrz "})
        EXPECT_EQ(PF_NONE, FindPageFunction(other)) << other;
    EXPECT_EQ(PF_NONE, FindPageFunction(nullptr));
    // 0 and 13 lie just outside the valid ids on either side; both give a null name instead of
    // reading past the table.
    EXPECT_EQ(nullptr, PageFunctionName(0));
    EXPECT_EQ(nullptr, PageFunctionName(13));
}

// Each page gets only what it needs: a row per page, a column per function (1 to 12).
TEST(PageFunctions, AllowListPerPage)
{
    const struct {
        HallPage page;
        const char* allowed;  // '1' where the function of that position may be called
    } rows[] = {
        {HallPage::Main, "111111110011"},
        {HallPage::Right, "110001000001"},
        {HallPage::Detail, "110001000011"},
        {HallPage::Exit, "000000001100"},
        {HallPage::PlayerCenter, "001111111100"},
    };
    for (const auto& row : rows) {
        // Ids start at 1 and the string at 0, hence id - 1. The Exit row has its ones at indexes 8
        // and 9, so that page may call only ids 9 and 10, OnGetData and onCloseLeaveDlg.
        for (int id = 1; id <= 12; ++id)
            EXPECT_EQ(row.allowed[id - 1] == '1', IsPageFunctionAllowed(row.page, id))
                << static_cast<int>(row.page) << " " << PageFunctionName(id);
        EXPECT_FALSE(IsPageFunctionAllowed(row.page, 0));
        EXPECT_FALSE(IsPageFunctionAllowed(row.page, 13));
    }
}

// Leading white space and one sign are skipped, then digits are read up to the first other
// character. A number too large for int stops at the nearest limit, a case the C standard leaves
// undefined for atoi.
TEST(PageFunctions, DecimalArgumentsReadAsAtoiDoes)
{
    const struct {
        const char* text;
        int value;
    } rows[] = {{"12003", 12003}, {"  42", 42},  {"-7", -7},          {"+8x", 8},
                {"abc", 0},       {"", 0},       {"12 3", 12},        {"99999999999", 2147483647},
                {"-99999999999", -2147483647 - 1}, {"\t\n5", 5}, {"- 5", 0}};
    for (const auto& row : rows) EXPECT_EQ(row.value, ReadDecimal(row.text)) << row.text;
    EXPECT_EQ(0, ReadDecimal(nullptr));
}

// The split is at the first bar, so "a|b|c" keeps "b|c" together. Without a bar the whole text is
// the second value and the first is empty.
TEST(PageFunctions, TwoValueArguments)
{
    const struct {
        const char* text;
        const char* first;
        const char* second;
    } rows[] = {{"500|20", "500", "20"}, {"500", "", "500"}, {"|", "", ""}, {"a|b|c", "a", "b|c"}, {"", "", ""}};
    for (const auto& row : rows) {
        std::string first, second;
        SplitTwoValues(row.text, first, second);
        EXPECT_EQ(row.first, first) << row.text;
        EXPECT_EQ(row.second, second) << row.text;
    }
}

// In GBK the second byte of a character can have the value of '|', so a plain byte search would
// cut such a character in half.
TEST(PageFunctions, TwoValuesSplitOnlyAtABarOfItsOwn)
{
    for (const testsupport::TDelimiterText& t : testsupport::DelimiterTexts()) {
        SCOPED_TRACE(t.label);
        const bool barOfItsOwn = t.delimiter == '|' && t.aloneAt >= 0;
        std::string first, second;
        SplitTwoValues(t.gbk.c_str(), first, second);
        EXPECT_EQ(barOfItsOwn ? t.gbk.substr(0, static_cast<size_t>(t.aloneAt)) : std::string(), first);
        // An empty second value means that a bar of its own is the last character of its text.
        EXPECT_EQ(barOfItsOwn ? std::string() : t.gbk, second);
        SplitTwoValues(("7|" + t.gbk).c_str(), first, second);
        EXPECT_EQ("7", first);
        EXPECT_EQ(t.gbk, second);
        SplitTwoValues((t.gbk + "|9").c_str(), first, second);
        EXPECT_EQ(barOfItsOwn ? t.gbk.substr(0, static_cast<size_t>(t.aloneAt)) : t.gbk, first);
        // With a bar of its own in the text, the split comes there and the appended bar stays in
        // the second value.
        EXPECT_EQ(barOfItsOwn ? "|9" : "9", second);
    }
}

// An origin is scheme, host and port, in lower case and with the default port written out (80 or
// 443). An address with a user part or without a host has none.
TEST(PageFunctions, OnlyHttpAddressesCountAsWebAddresses)
{
    const struct {
        const char* address;
        const char* origin;
    } rows[] = {
        {"http://127.0.0.1:8080/index.htm", "http://127.0.0.1:8080"},
        {"HTTPS://Example.COM/a?b", "https://example.com:443"},
        {"http://host", "http://host:80"},
        {"http://host?x", "http://host:80"},
        {"http://", ""},
        {"http://user@evil.example/", ""},
        {"file:///C:/x.htm", ""},
        {"javascript:alert(1)", ""},
        {"ftp://host/", ""},
        {"", ""},
        {"httpx://host/", ""},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.origin, SiteOrigin(row.address)) << row.address;
        // Both functions must agree: an address counts as a web address exactly when it has an
        // origin.
        EXPECT_EQ(*row.origin != '\0', IsWebAddress(row.address)) << row.address;
    }
    EXPECT_FALSE(IsWebAddress(nullptr));
}

TEST(PageFunctions, ArgumentsAndResults)
{
    // Position: takes its one text argument, answers with a text.
    const char* takes = "111110000011";
    // Ids 6 and 9, getTicket and OnGetData, are the two that answer.
    const char* answers = "000001001000";
    for (int id = 1; id <= 12; ++id) {
        EXPECT_EQ(takes[id - 1] == '1', PageFunctionTakesArgument(id)) << PageFunctionName(id);
        EXPECT_EQ(answers[id - 1] == '1', PageFunctionHasResult(id)) << PageFunctionName(id);
    }
}

// At most one %s is filled in and %% becomes a single percent sign. Any other conversion, a second
// %s or a lone % at the end gives an empty address, as only one value is there to be formatted.
TEST(PageFunctions, TheSiteFormatTakesTheTicketOnly)
{
    const struct {
        const char* format;
        const char* address;
    } rows[] = {
        {"http://site/login.php?t=%s", "http://site/login.php?t=TICKET"},
        {"http://site/100%%/%s", "http://site/100%/TICKET"},
        {"http://site/", "http://site/"},
        {"http://site/%s%s", ""},
        {"http://site/%d", ""},
        {"http://site/%n%s", ""},
        {"http://site/%", ""},
    };
    for (const auto& row : rows) EXPECT_EQ(row.address, FormatSiteAddress(row.format, "TICKET")) << row.format;
}

}  // namespace
