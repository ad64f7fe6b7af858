/*
 * Pins down the conversions between GBK and UTF-8 and the Base64 and URL codings, mostly with
 * tables of inputs and expected outputs, then with round trips. The Base64 pair is not
 * symmetrical: the encoder ends each line with a line break and the decoder refuses one, so a
 * round trip must strip the breaks in between. Text is handled as bytes in the URL coding, which
 * matters for double-byte characters whose second byte looks like an ASCII delimiter.
 */
#include "common/StringUtils.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "testsupport/DelimiterCharacters.h"

namespace {

// Comparing as std::string takes in embedded zero bytes, which the "%00x" row of the URL decoding
// table relies on.
std::string Str(const CString& text) { return text.str(); }

TEST(StringUtilsTest, ConvertsBetweenGbkAndUtf8)
{
    // The literal "中文" is GBK in the program; u8"中文" stays UTF-8.
    EXPECT_EQ(Str(CStringUtils::GBKToUTF8("中文 ok")), std::string(u8"中文 ok"));
    EXPECT_EQ(Str(CStringUtils::UTF8ToGBK(u8"中文 ok")), std::string("中文 ok"));
    EXPECT_EQ(Str(CStringUtils::UTF8ToGBK(u8"a\u0E01b")), "a?b");  // a Thai letter GBK lacks
    EXPECT_EQ(Str(CStringUtils::GBKToUTF8(nullptr)), "");
    EXPECT_EQ(Str(CStringUtils::UTF8ToGBK("")), "");
}

TEST(StringUtilsTest, BinToBase64WritesRfc4648LinesOf64)
{
    struct Case {
        const char* data;
        const char* text;
    };
    // Even a short last line ends with a line break; only empty input gives no line at all.
    const Case cases[] = {
        {"", ""},          {"f", "Zg==\n"},       {"fo", "Zm8=\n"},         {"foo", "Zm9v\n"},
        {"foob", "Zm9vYg==\n"}, {"fooba", "Zm9vYmE=\n"}, {"foobar", "Zm9vYmFy\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Str(CStringUtils::BinToBase64(reinterpret_cast<const BYTE*>(c.data), std::strlen(c.data))), c.text);
    }

    // 97 bytes are two full lines of 48 and one byte over. 48 bytes make 16 groups of three, so 64
    // characters.
    std::vector<BYTE> bytes(97);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<BYTE>(0xF8 + i);  // "+" and "/" appear
    const std::string line48 = Str(CStringUtils::BinToBase64(bytes.data(), 48));
    ASSERT_EQ(line48.size(), 65u);
    EXPECT_EQ(line48.find('\n'), 64u);
    const std::string lines49 = Str(CStringUtils::BinToBase64(bytes.data(), 49));
    // 64 characters and a break, then the one byte left as a padded quad and its break: 65 + 5 =
    // 70.
    ASSERT_EQ(lines49.size(), 70u);
    EXPECT_EQ(lines49.substr(0, 65), line48);
    EXPECT_EQ(lines49[64], '\n');
    EXPECT_EQ(lines49[69], '\n');
    const std::string lines97 = Str(CStringUtils::BinToBase64(bytes.data(), 97));
    // Two full lines with breaks take 130 characters and the padded quad with its break 5, so 135;
    // the second line's break is at index 129.
    EXPECT_EQ(lines97.size(), 132u + 3);
    EXPECT_EQ(lines97[129], '\n');
}

TEST(StringUtilsTest, Base64ToBinDecodesOneLine)
{
    struct Case {
        const char* text;
        const char* data;
    };
    const Case cases[] = {
        {"Zg==", "f"}, {"Zm8=", "fo"}, {"Zm9v", "foo"}, {"Zm9vYg==", "foob"}, {"Zm9vYmFy", "foobar"},
        {"+/+/", "\xFB\xFF\xBF"},
    };
    for (const Case& c : cases) {
        // The 0xAA fill makes the closing zero visible: the decoder writes it just after the data
        // without counting it, so a caller's buffer needs room for one byte more than the decoded
        // length.
        std::vector<BYTE> out(std::strlen(c.text) + 1, 0xAA);
        ASSERT_EQ(CStringUtils::Base64ToBin(c.text, out.data()), std::strlen(c.data)) << c.text;
        EXPECT_EQ(std::memcmp(out.data(), c.data, std::strlen(c.data)), 0) << c.text;
        EXPECT_EQ(out[std::strlen(c.data)], 0) << c.text;
    }

    std::vector<BYTE> all(256);
    for (int i = 0; i < 256; ++i) all[i] = static_cast<BYTE>(i);
    CString text = CStringUtils::BinToBase64(all.data(), 256);
    // 256 bytes encode to 86 quads on 6 lines, so 344 characters remain once the breaks are gone.
    text.Remove('\n');
    std::vector<BYTE> back(text.GetLength() + 1);
    ASSERT_EQ(CStringUtils::Base64ToBin(text, back.data()), 256u);
    EXPECT_EQ(std::memcmp(back.data(), all.data(), 256), 0);
}

TEST(StringUtilsTest, Base64ToBinRefusesTextThatDoesNotDecode)
{
    const char* const cases[] = {
        "Zg=",       // not whole quads
        "Zm9vY",     // not whole quads
        "Z===",      // three padding characters
        "=Zg=",      // padding first
        "Zg==Zg==",  // padding inside
        "Zm9v\n",    // a line break
        "Zm9v!A==",  // outside the alphabet
        "Zm 9v",     // a blank
    };
    for (const char* text : cases) {
        std::vector<BYTE> out(std::strlen(text) + 1, 0xAA);
        // A refusal returns the same 0 as empty text does, so the count alone cannot tell the two
        // apart.
        EXPECT_EQ(CStringUtils::Base64ToBin(text, out.data()), 0u) << text;
        EXPECT_EQ(out[0], 0) << text;
    }
    BYTE out[1] = {0xAA};
    EXPECT_EQ(CStringUtils::Base64ToBin("", out), 0u);
    EXPECT_EQ(out[0], 0);
}

TEST(StringUtilsTest, URLEncodeTable)
{
    struct Case {
        const char* text;
        const char* encoded;
    };
    // Letters, digits and "-._" pass through, the six white-space characters all become "+", and
    // every other byte here, "~" included, becomes "%" with two upper-case digits.
    const Case cases[] = {
        {"aZ09-._", "aZ09-._"},
        {" \t\n\v\f\r", "++++++"},
        {"\xB0", "%B0"},
        {"中", "%D6%D0"},
        {"~/?&=%+#:", "%7E%2F%3F%26%3D%25%2B%23%3A"},
        {"\x01\x7F", "%01%7F"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Str(CStringUtils::URLEncode(c.text)), c.encoded) << c.text;
}

TEST(StringUtilsTest, URLCodingTakesEveryByteOfADoubleByteCharacter)
{
    // The second bytes 0x5C and 0x7C equal a backslash and "|"; they are escaped like the real "|"
    // between the two characters.
    EXPECT_EQ(Str(CStringUtils::URLEncode("\xD5\x5C|\x83\x7C")), "%D5%5C%7C%83%7C");
    for (const testsupport::TDelimiterText& t : testsupport::DelimiterTexts()) {
        const std::string encoded = Str(CStringUtils::URLEncode(t.gbk.c_str()));
        EXPECT_EQ(t.gbk, Str(CStringUtils::URLDecode(encoded.c_str()))) << t.label;
        EXPECT_EQ(Str(CStringUtils::GBKToUTF8(t.gbk.c_str())), t.utf8) << t.label;
        EXPECT_EQ(Str(CStringUtils::UTF8ToGBK(t.utf8.c_str())), t.gbk) << t.label;
    }
}

TEST(StringUtilsTest, URLDecodeTable)
{
    struct Case {
        const char* text;
        // A std::string, because the "%00x" row decodes to a zero byte followed by "x", which a
        // plain C string would cut to nothing.
        std::string decoded;
    };
    // An incomplete or invalid escape keeps its "%" and decoding resumes at the next character: in
    // "%%41" the first "%" stays and "%41" still gives "A".
    const Case cases[] = {
        {"a+b", "a b"},
        {"%b0", "\xB0"},
        {"%B0", "\xB0"},
        {"%D6%D0", "中"},
        {"%2B%25", "+%"},
        {"%00x", std::string("\0x", 2)},
        {"%41%", "A%"},        // a "%" at the end stays
        {"%4", "%4"},          // one character after it
        {"%zz", "%zz"},        // no hexadecimal digits
        {"%4g", "%4g"},
        {"%%41", "%A"},
        {"plain", "plain"},
    };
    for (const Case& c : cases) EXPECT_EQ(Str(CStringUtils::URLDecode(c.text)), c.decoded) << c.text;

    // The blank travels as "+" and the other bytes outside the plain set as escapes, yet all come
    // back unchanged.
    const char raw[] = "\x01 a/\xB0\xFF~";
    EXPECT_EQ(Str(CStringUtils::URLDecode(CStringUtils::URLEncode(raw))), raw);
}

}  // namespace
