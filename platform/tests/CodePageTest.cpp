// The same vectors run in both builds: they pin that the native conversions give what the
// system calls give under Windows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/CodePage.h"

namespace {

// Turns a wide string into code points, so one expected list serves both widths of wchar_t. Where
// wchar_t has two bytes a surrogate pair is joined; where it is wider, each element is taken as it
// stands.
std::vector<unsigned> Units(const std::wstring& w)
{
    // Code points, so that a character beyond the BMP compares alike in both builds.
    std::vector<unsigned> out;
    for (size_t i = 0; i < w.size(); ++i) {
        unsigned c = static_cast<unsigned>(w[i]);
        // The test on i + 1 keeps a high surrogate at the end of the string from reading past it.
        // A surrogate without its partner falls through and is stored under its own value, so a
        // conversion that leaves one behind shows up in the comparison.
        if (sizeof(wchar_t) == 2 && c >= 0xD800 && c < 0xDC00 && i + 1 < w.size() && w[i + 1] >= 0xDC00 &&
            static_cast<unsigned>(w[i + 1]) < 0xE000) {
            // For D83D DE00: 0x3D << 10 is 0xF400, the low half adds 0x200, and with 0x10000 the
            // sum is 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<unsigned>(w[i + 1]) - 0xDC00);
            ++i;
        }
        out.push_back(c);
    }
    return out;
}

struct DecodeRow {
    const char* label;
    UINT codePage;
    // A std::string, so that a row can hold a zero byte; such a row must pass its length, because
    // construction from a bare literal stops at the first zero.
    std::string bytes;
    std::vector<unsigned> want;
};

TEST(CodePage, DecodesLikeTheSystem)
{
    // Literals are split where a hex escape is followed by a letter such as A, which the compiler
    // would otherwise read as a further hex digit. The number of replacements matters as much as
    // their presence: E4 B8 cut short by an A gives one U+FFFD, while the surrogate form ED A0 80
    // gives two. In GBK a lead byte swallows an invalid second byte (81 30 gives a single 3F) but
    // not a zero byte, which stays in the output.
    const DecodeRow rows[] = {
        {"utf8 ascii and han", CP_UTF8, "A\xE4\xB8\xAD", {0x41, 0x4E2D}},
        {"utf8 lone lead at end", CP_UTF8, "\xC3", {0xFFFD}},
        {"utf8 lead then ascii", CP_UTF8, "\xC3" "A", {0xFFFD, 0x41}},
        {"utf8 cut three-byte", CP_UTF8, "\xE4\xB8" "A", {0xFFFD, 0x41}},
        {"utf8 surrogate form", CP_UTF8, "\xED\xA0\x80", {0xFFFD, 0xFFFD}},
        {"utf8 overlong two", CP_UTF8, "\xC0\xAF", {0xFFFD, 0xFFFD}},
        {"utf8 overlong three", CP_UTF8, "\xE0\x80\xAF", {0xFFFD, 0xFFFD}},
        {"utf8 beyond U+10FFFF", CP_UTF8, "\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD}},
        {"utf8 five-byte form", CP_UTF8, "\xF8\x88\x80\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},
        {"utf8 stray continuation", CP_UTF8, "\x80" "A", {0xFFFD, 0x41}},
        {"utf8 four-byte", CP_UTF8, "\xF0\x9F\x98\x80", {0x1F600}},
        {"utf8 byte-order mark kept", CP_UTF8, "\xEF\xBB\xBF" "A", {0xFEFF, 0x41}},
        {"utf8 U+FFFF", CP_UTF8, "\xEF\xBF\xBF", {0xFFFF}},
        {"gbk han and ascii", 936, "\xD6\xD0\xCE\xC4" "a", {0x4E2D, 0x6587, 0x61}},
        {"gbk euro byte", 936, "\x80", {0x20AC}},
        {"gbk byte FF", 936, "\xFF", {0xF8F5}},
        {"gbk lead at end", 936, "\x81", {0x3F}},
        {"gbk lead takes an invalid trail", 936, "\x81\x30" "b", {0x3F, 0x62}},
        {"gbk lead takes 7F", 936, "\x81\x7F", {0x3F}},
        {"gbk lead before a zero byte", 936, std::string("\xD6\0", 2), {0x3F, 0}},
        {"gbk user-defined area", 936, "\xA1\x40\xFE\xFE\xAA\xA1", {0xE4C6, 0xE4C5, 0xE000}},
        {"gbk middle dot and dashes", 936, "\xA1\xA4\xA1\xAA\xA8\x44", {0xB7, 0x2014, 0x2015}},
        {"acp is gbk", CP_ACP, "\xD6\xD0", {0x4E2D}},
    };
    for (const DecodeRow& row : rows) {
        // The length is passed explicitly, so an embedded zero byte counts as input and does not
        // end it.
        EXPECT_EQ(Units(platform::MultiByteToWide(row.codePage, row.bytes.data(), row.bytes.size())), row.want)
            << row.label;
    }
}

struct EncodeRow {
    const char* label;
    UINT codePage;
    std::vector<unsigned> chars;
    std::string want;
    // Whether the conversion must report that it put the default character in place of something
    // the code page lacks.
    bool usedDefault;
};

// The reverse of Units: builds the input from code points, as a surrogate pair where wchar_t has
// two bytes.
std::wstring Wide(const std::vector<unsigned>& chars)
{
    std::wstring w;
    for (unsigned c : chars) {
        if (sizeof(wchar_t) == 2 && c >= 0x10000) {
            // U+1F600 leaves 0xF600 after the subtraction: the upper bits 0x3D give D83D, the
            // lower ten bits 0x200 give DE00.
            w.push_back(static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10)));
            w.push_back(static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            w.push_back(static_cast<wchar_t>(c));
        }
    }
    return w;
}

TEST(CodePage, EncodesLikeTheSystem)
{
    // U+1F600 must give two question marks in GBK, one for each UTF-16 unit, even where wchar_t
    // holds it in one element. A lone surrogate in UTF-8 becomes EF BF BD without the flag being
    // set.
    const EncodeRow rows[] = {
        {"gbk han", 936, {0x4E2D, 0x41}, "\xD6\xD0" "A", false},
        {"gbk latin with accent", 936, {0xE9}, "\xA8\xA6", false},
        {"gbk euro", 936, {0x20AC}, "\x80", false},
        {"gbk private use", 936, {0xE000, 0xF8F5}, "\xAA\xA1\xFF", false},
        {"gbk no best fit", 936, {0xAA, 0x30FB}, "??", true},
        {"gbk emoji is two defaults", 936, {0x1F600}, "??", true},
        {"gbk fullwidth comma", 936, {0xFF0C}, "\xA3\xAC", false},
        {"utf8 han", CP_UTF8, {0x4E2D}, "\xE4\xB8\xAD", false},
        {"utf8 emoji", CP_UTF8, {0x1F600}, "\xF0\x9F\x98\x80", false},
        {"utf8 lone surrogate", CP_UTF8, {0xD800, 0x78}, "\xEF\xBF\xBD" "x", false},
    };
    for (const EncodeRow& row : rows) {
        const std::wstring w = Wide(row.chars);
        // Starts as the opposite of the expected value, so a call that never writes the flag fails
        // the row.
        bool used = !row.usedDefault;
        EXPECT_EQ(platform::WideToMultiByte(row.codePage, w.data(), w.size(), &used), row.want) << row.label;
        EXPECT_EQ(used, row.usedDefault) << row.label;
    }
}

TEST(CodePage, ConvertsBetweenPages)
{
    EXPECT_EQ(platform::AnsiToUtf8("\xD6\xD0\xCE\xC4"), "\xE4\xB8\xAD\xE6\x96\x87");
    EXPECT_EQ(platform::Utf8ToAnsi("\xE4\xB8\xAD\xE6\x96\x87"), "\xD6\xD0\xCE\xC4");
    EXPECT_EQ(platform::Utf8ToAnsi("\xF0\x9F\x98\x80"), "??");
    EXPECT_TRUE(platform::AnsiToUtf8("").IsEmpty());
    // A valid pair, a han character and a low surrogate with nothing before it to pair with: the
    // pair must come out as one four-byte sequence, the stray unit as EF BF BD.
    const char16_t units[] = {0xD83D, 0xDE00, 0x4E2D, 0xDC00};
    const std::wstring w = platform::WideFromUtf16(units, 4);
    EXPECT_EQ(platform::WideToMultiByte(CP_UTF8, w.data(), w.size()), "\xF0\x9F\x98\x80\xE4\xB8\xAD\xEF\xBF\xBD");
}

TEST(CodePage, TheProgramRunsInGbk)
{
    EXPECT_EQ(platform::AnsiCodePage(), 936u);
#if defined(_WIN32)
    // The process itself must run in 936 too, since the system's own ANSI calls follow GetACP and
    // not the platform function.
    EXPECT_EQ(GetACP(), 936u);
#endif
    // Sources are UTF-8 and literals are compiled to GBK.
    EXPECT_EQ(std::string("提示消息"), "\xCC\xE1\xCA\xBE\xCF\xFB\xCF\xA2");
}

}  // namespace
