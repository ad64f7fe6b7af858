/*
 * Covers the byte dumps, the two case-insensitive searches and the in-place Replace with tables of
 * rows, each run under a trace that names the failing row. The searches return a pointer into the
 * searched text or null, which the tests turn into an offset or -1. Replace rescans text it has
 * already changed, so its rows also cover the arguments it must refuse in order to end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/TextHelpers.h"

namespace {

TEST(TextHelpers, HexAndPrintableDumps)
{
    struct Row {
        std::vector<BYTE> bytes;
        const char* hex;
        std::string ascii;
    };
    // Only bytes below 0x20 turn into dots; 0x7F and above are kept, so GBK text stays readable.
    // In the last row 1F becomes a dot while 20, 7F and 80 pass through.
    const Row rows[] = {
        {{}, "", ""},
        {{0x0A, 0x1B, 0xFF}, "0A 1B FF", "..\xFF"},
        {{0x41, 0x00, 0x0A}, "41 00 0A", "A.."},
        {{0x1F, 0x20, 0x7F, 0x80, 0xD6, 0xD0}, "1F 20 7F 80 D6 D0", ". \x7F\x80\xD6\xD0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.hex);
        const DWORD n = static_cast<DWORD>(row.bytes.size());
        EXPECT_EQ(ToHex(row.bytes.data(), n), row.hex);
        EXPECT_EQ(ToASCII(row.bytes.data(), n).str(), row.ascii);
    }
    // A null pointer gives an empty result even when the count is not zero.
    EXPECT_TRUE(ToHex(nullptr, 3).IsEmpty());
    EXPECT_TRUE(ToASCII(nullptr, 3).IsEmpty());
}

TEST(TextHelpers, CaseInsensitiveSearch)
{
    struct Row {
        const char* text;
        const char* needle;
        int at;  // offset of the match, -1 for none
    };
    // An empty needle matches at offset 0, even in an empty text, and of several matches the first
    // one counts.
    const Row rows[] = {
        {"HELLO WORLD", "world", 6},
        {"<soap:Body><getbasiclivingResponse>", "GetBasicLiving", 12},
        {"aXbXb", "xb", 1},
        {"abc", "abcd", -1},
        {"abc", "abc", 0},
        {"abc", "", 0},
        {"", "a", -1},
        {"", "", 0},
        {"\xD6\xD0\xCE\xC4", "\xCE\xC4", 2},  // bytes above 0x7F compare unchanged
        {"abcab", "CAB", 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.text << " / " << row.needle);
        const char* found = _tcsistr(row.text, row.needle);
        EXPECT_EQ(found ? found - row.text : -1, row.at);
    }
    EXPECT_EQ(_tcsistr(nullptr, "a"), nullptr);
    EXPECT_EQ(_tcsistr("a", nullptr), nullptr);
}

TEST(TextHelpers, CaseInsensitiveSearchForAPrefixOfTheNeedle)
{
    struct Row {
        const char* text;
        const char* needle;
        DWORD n;
        int at;
    };
    // Only the first n characters of the needle have to match: "lx" with n = 1 finds the "L" at
    // offset 2, with n = 2 nothing. With n = 0 the match is at the start, as for an empty needle.
    const Row rows[] = {
        {"HELLO", "lx", 1, 2},
        {"HELLO", "lx", 2, -1},
        {"HELLO", "LLO", 3, 2},
        {"HELLO", "zz", 0, 0},
        {"HELLO", "ll", 10, 2},  // limited to the needle: never compares past its terminator
        {"HE", "hello", 3, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.text << " / " << row.needle << " / " << row.n);
        const char* found = _tcsnistr(row.text, row.needle, row.n);
        EXPECT_EQ(found ? found - row.text : -1, row.at);
    }
}

TEST(TextHelpers, ReplaceRepeatsFromTheStart)
{
    struct Row {
        const char* text;
        const char* from;
        const char* to;
        const char* result;
    };
    // In "xaab" replacing "ab" by "b" gives "xab", whose new "ab" is replaced in turn, leaving
    // "xb". A replacement that contains the searched text would therefore feed itself without end,
    // and a null one deletes the match.
    const Row rows[] = {
        {"aaa", "aa", "a", "a"},  // the replacement forms a new occurrence with what precedes it
        {"a-b-c", "-", "+", "a+b+c"},
        {"xaab", "ab", "b", "xb"},
        {"path/to//file", "//", "/", "path/to/file"},
        {"abc", "x", "y", "abc"},
        {"a<br>b", "<br>", nullptr, "ab"},
        {"", "a", "b", ""},
        {"abc", "", "x", "abc"},          // refused: an empty text is everywhere
        {"abc", nullptr, "x", "abc"},
        {"abc", "b", "bb", "abc"},        // refused: would never end
        {"abc", "b", "b", "abc"},
        // The trail byte of a double-byte character never starts a match.
        {"\xD6\xD0" "A", "\xD0" "A", "x", "\xD6\xD0" "A"},
        {"\xD6\xD0\xCE\xC4", "\xCE\xC4", "!", "\xD6\xD0!"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.text << " / " << (row.from ? row.from : "(null)"));
        CString text = row.text;
        // Edits text in place; where the arguments are refused or nothing matches, the row expects
        // the text as it was.
        Replace(text, row.from, row.to);
        EXPECT_EQ(text, row.result);
    }
}

}  // namespace
