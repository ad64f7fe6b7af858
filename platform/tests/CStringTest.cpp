/*
 * Exercises the string class on plain ASCII and on GBK text whose trail bytes look like letters.
 * The double-byte cases matter most: searching, replacing, case folding and reversing must treat a
 * pair as one character, though lengths and positions count bytes. Other tests fix how
 * out-of-range arguments are handled, clamped in the part functions but refused by GetAt.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/CString.h"
#include "platform/Exceptions.h"

namespace {

// "中" is D6 D0 and "A" is 0x41 in GBK; "丛" (B4 D4) and "侣" (C2 C0) show trail bytes that
// are ASCII letters: "\x81\x41" is a character whose trail byte is "A".
const char kTrailA[] = "\x81\x41";

// A null pointer, in construction or assignment, gives an empty string.
TEST(CString, ConstructsAndJoins)
{
    CString empty(static_cast<const char*>(nullptr));
    EXPECT_TRUE(empty.IsEmpty());
    CString s("ab");
    s += "cd";
    s += 'e';
    s += CString("f");
    EXPECT_STREQ("abcdef", s);
    EXPECT_STREQ("xabcdef!", "x" + s + '!');
    EXPECT_EQ(CString("ab", 1), "a");
    EXPECT_EQ(CString('z', 3), "zzz");
    s = static_cast<const char*>(nullptr);
    EXPECT_TRUE(s.IsEmpty());
}

// Mid(-2, 3) gives "hel": the start moves to 0 and the count stays 3 rather than shrinking by the
// two missing positions.
TEST(CString, PartsClampTheirArguments)
{
    const CString s("hello");
    struct Row {
        CString got;
        const char* want;
    } rows[] = {
        {s.Mid(1), "ello"},    {s.Mid(1, 3), "ell"}, {s.Mid(-2, 3), "hel"}, {s.Mid(9), ""},
        {s.Mid(2, 99), "llo"}, {s.Left(2), "he"},    {s.Left(-1), ""},      {s.Left(99), "hello"},
        {s.Right(3), "llo"},   {s.Right(99), "hello"},
    };
    for (const Row& row : rows) EXPECT_EQ(row.got, row.want);
}

TEST(CString, SearchesByCharacters)
{
    // The bytes are 81 41 "x" "A", so "x" is at position 2 and the only real "A" at 3; a plain
    // byte search would stop at 1.
    CString s = CString(kTrailA) + "xA";
    EXPECT_EQ(s.Find('A'), 3) << "the trail byte of a double-byte character is not an A";
    EXPECT_EQ(s.Find("A"), 3);
    EXPECT_EQ(s.Find("xA"), 2);
    EXPECT_EQ(s.Find('A', 4), -1);
    EXPECT_EQ(s.ReverseFind('A'), 3);
    EXPECT_EQ(s.FindOneOf("Ax"), 2);
    EXPECT_EQ(CString("abcabc").Find("bc", 2), 4);
    EXPECT_EQ(CString("abc").Find("abcd"), -1);
}

TEST(CString, CaseFoldsAsciiOnly)
{
    // Folding the trail byte 41 to 61 would turn the pair into a different character, so it has to
    // survive both calls.
    CString s = CString("aZ") + kTrailA + "\xD6\xD0";
    s.MakeLower();
    EXPECT_EQ(s, CString("az") + kTrailA + "\xD6\xD0");
    s.MakeUpper();
    EXPECT_EQ(s, CString("AZ") + kTrailA + "\xD6\xD0");
    EXPECT_EQ(CString("Hello").CompareNoCase("hELLO"), 0);
    EXPECT_LT(CString("abc").CompareNoCase("ABD"), 0);
    EXPECT_NE(CString("\x81\x41").CompareNoCase("\x81\x61"), 0) << "trail bytes compare exactly";
    EXPECT_GT(CString("b").Compare("a"), 0);
    EXPECT_TRUE(CString("a") == "a");
    EXPECT_TRUE("a" != CString("b"));
}

TEST(CString, ChangesInPlace)
{
    CString s("aaa");
    // Matches do not overlap and the replacement is not scanned again: the first two letters
    // become one "a", the last is left over, and the count is 1.
    EXPECT_EQ(s.Replace("aa", "a"), 1);
    EXPECT_EQ(s, "aa");
    s = CString("x") + kTrailA + "A";
    EXPECT_EQ(s.Replace('A', 'B'), 1);
    EXPECT_EQ(s, CString("x") + kTrailA + "B");
    s = "a,b,,c";
    EXPECT_EQ(s.Remove(','), 3);
    EXPECT_EQ(s, "abc");
    EXPECT_EQ(s.Insert(1, "XY"), 5);
    EXPECT_EQ(s, "aXYbc");
    // A position past the end appends. Insert and Delete return the new length, while Replace and
    // Remove return how many they changed.
    EXPECT_EQ(s.Insert(99, '!'), 6);
    EXPECT_EQ(s.Delete(1, 2), 4);
    EXPECT_EQ(s, "abc!");
    s = "  \t mid dle \r\n";
    EXPECT_EQ(s.Trim(), "mid dle");
    s = "xxaxx";
    EXPECT_EQ(s.TrimLeft('x'), "axx");
    EXPECT_EQ(s.TrimRight("x"), "a");
    s = CString("ab") + "\xD6\xD0";
    // Characters are reversed, not bytes: D6 D0 moves to the front with its two bytes still in
    // order.
    EXPECT_EQ(s.MakeReverse(), CString("\xD6\xD0") + "ba");
}

TEST(CString, TokenizesAndSpans)
{
    const CString s("  one, two,,three ");
    int pos = 0;
    std::vector<std::string> tokens;
    // Tokenize moves pos forward and makes it negative once no token is left, so pos, not an empty
    // token, ends the loop. Runs of delimiters, as in ",,", yield no empty tokens.
    for (CString t = s.Tokenize(" ,", pos); pos >= 0; t = s.Tokenize(" ,", pos)) tokens.push_back(t.str());
    EXPECT_EQ(tokens, (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(CString("123abc").SpanIncluding("0123456789"), "123");
    EXPECT_EQ(CString("abc;def").SpanExcluding(";"), "abc");
}

TEST(CString, FormatsLongAndShortTexts)
{
    CString s;
    s.Format("%4d-%.2d|%08x|%s", 2014, 3, 0xABCu, "t");
    EXPECT_EQ(s, "2014-03|00000abc|t");
    s.AppendFormat("%e", 1.5);
    EXPECT_EQ(s, "2014-03|00000abc|t1.500000e+00");
    const std::string big(1000, 'q');
    s.Format("<%s>", big.c_str());
    // 1000 letters plus the two angle brackets: long output must not be cut off.
    EXPECT_EQ(s.GetLength(), 1002);
}

TEST(CString, WritesThroughItsBuffer)
{
    CString s("abc");
    char* p = s.GetBuffer(10);
    std::strcpy(p, "0123456");
    s.ReleaseBuffer();
    EXPECT_EQ(s, "0123456");
    p = s.GetBuffer();
    p[2] = '\0';
    // Without an argument the length is taken up to the first NUL, here the one just written at
    // index 2.
    s.ReleaseBuffer();
    EXPECT_EQ(s, "01");
    s.GetBufferSetLength(4)[3] = 'z';
    // An explicit length is used as given, so the result has four characters whatever lies before
    // the "z".
    s.ReleaseBuffer(4);
    EXPECT_EQ(s.GetLength(), 4);
    EXPECT_EQ(s.GetAt(3), 'z');
}

TEST(CString, OutOfRangeAccessThrows)
{
    CString s("ab");
    try {
        // Index 2 equals the length, so even the position of the terminating NUL is refused.
        s.GetAt(2);
        FAIL() << "no exception";
    } catch (CInvalidArgException* e) {
        e->Delete();
    }
}

}  // namespace
