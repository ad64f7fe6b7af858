/*
 * Checks CXOREncrypt in both directions: EncryptData turns text into hexadecimal digits and
 * CrevasseData turns them back. The code text is a run of four-digit groups, a key byte and then a
 * text byte XORed with it, padded to a multiple of five groups; the first key byte is the text
 * length. The other key bytes come from CRandomize, so the fixture seeds it before each test and
 * the expected digits do not depend on test order.
 */
#include "common/XOREncrypt.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "common/Randomize.h"

namespace {

class XOREncryptTest : public ::testing::Test {
protected:
    void SetUp() override { CRandomize::SetSeed(1); }
};

// With the seed 1 the generator gives 41, 18467, 6334, 26500, 19169, 15724, 11478: key bytes
// 02 (the length), 29, 6b, d6, eb, then the fillers 2c, a9, 03 for the last three places.
TEST_F(XOREncryptTest, EncodesWithTheSeededGeneratorAsWorkedByHand)
{
    char out[64];
    // The key bytes are the generator's values modulo 255: 18467 % 255 = 107 = 6b. Each group is
    // key, then key XOR byte: 02 and 61^02 = 63, 29 and 62^29 = 4b, then the fillers, such as
    // 2c^6b = 47.
    EXPECT_EQ(CXOREncrypt::EncryptData("ab", out, sizeof out), 20);
    EXPECT_STREQ(out, "0263294b6b47d67febe8");
}

// "ab" with key bytes 02, 11, 22, 33, 44 and zero fillers.
TEST_F(XOREncryptTest, DecodesAKnownCodeText)
{
    char out[8];
    // 63^02 = 61 'a' and 73^11 = 62 'b'; the length 02 ends the text there, so the three filler
    // groups are dropped.
    EXPECT_EQ(CXOREncrypt::CrevasseData("02631173222233334444", out, sizeof out), 2);
    EXPECT_STREQ(out, "ab");
    EXPECT_EQ(CXOREncrypt::CrevasseData("02631173222233334444", out, 3), 2);
    EXPECT_STREQ(out, "ab");
}

TEST_F(XOREncryptTest, RoundTripsEveryLengthUpTo255)
{
    char code[1100];
    char plain[300];
    for (UINT length = 0; length <= CXOREncrypt::kMaxTextLength; ++length) {
        std::string text;
        // Values run from 1 to 255, never 0, which would end the C string early.
        for (UINT i = 0; i < length; ++i) text += static_cast<char>(1 + (i * 37 + length) % 255);
        // Rounds up to whole blocks of five bytes, 20 digits each: length 0 gives 0, 5 gives 20, 6
        // gives 40 and 255 gives 1020.
        const UINT digits = (length + 4) / 5 * 20;

        ASSERT_EQ(CXOREncrypt::EncryptData(text.c_str(), code, static_cast<WORD>(digits + 1)), digits) << length;
        ASSERT_EQ(std::strlen(code), digits);
        if (length == 0) continue;
        char lengthDigits[3];
        std::snprintf(lengthDigits, sizeof lengthDigits, "%02x", length);
        EXPECT_EQ(std::string(code, 2), lengthDigits);
        // Every fifth group repeats the first group's key byte.
        for (UINT group = 5; group < digits / 4; group += 5) EXPECT_EQ(std::string(code + group * 4, 2), lengthDigits);

        ASSERT_EQ(CXOREncrypt::CrevasseData(code, plain, static_cast<WORD>(length + 1)), length);
        EXPECT_EQ(std::string(plain), text);
    }
}

TEST_F(XOREncryptTest, EqualTextsCodeDifferently)
{
    char first[64], second[64];
    CXOREncrypt::EncryptData("secret", first, sizeof first);
    // No new seed in between: the generator runs on, so the key bytes after the length differ.
    CXOREncrypt::EncryptData("secret", second, sizeof second);
    EXPECT_STRNE(first, second);
}

TEST_F(XOREncryptTest, TooSmallBuffersReportTheSizeAndStayEmpty)
{
    char out[64];
    std::memset(out, 'X', sizeof out);
    // On failure the result counts the terminator, on success it does not, so a result below the
    // buffer size means the text was written.
    EXPECT_EQ(CXOREncrypt::EncryptData("abcdef", out, 40), 41);  // 40 digits and the terminator
    EXPECT_EQ(out[0], '\0');
    EXPECT_EQ(out[1], 'X');
    EXPECT_EQ(CXOREncrypt::EncryptData("abcdef", out, 41), 40);
    EXPECT_EQ(CXOREncrypt::EncryptData("", out, 0), 1);

    std::memset(out, 'X', sizeof out);
    // Unlike EncryptData, this reports the length without the terminator; a result equal to the
    // buffer size still means failure.
    EXPECT_EQ(CXOREncrypt::CrevasseData("02631173222233334444", out, 2), 2);  // room for 2, not the 0
    EXPECT_EQ(out[0], '\0');
    EXPECT_EQ(out[1], 'X');
    EXPECT_EQ(CXOREncrypt::CrevasseData("02631173222233334444", nullptr, 0), 0);
}

TEST_F(XOREncryptTest, RefusesTextsLongerThanTheLengthByte)
{
    // One more than a length byte can hold. The 1040 digits would fit in out, so the refusal comes
    // from the length alone.
    const std::string text(256, 'a');
    char out[2000];
    std::memset(out, 'X', sizeof out);
    EXPECT_EQ(CXOREncrypt::EncryptData(text.c_str(), out, sizeof out), 0);
    EXPECT_EQ(out[0], '\0');
    EXPECT_EQ(out[1], 'X');
}

TEST_F(XOREncryptTest, MalformedCodeTextsGiveZeroAndAnEmptyOut)
{
    // The digit count must match the length byte exactly: 06 calls for 40 digits and 02 for 20.
    const char* const cases[] = {
        "",
        "0263117322223333444",                       // 19 digits
        "026311732222333344445",                     // 21 digits
        "06631173222233334444",                      // says 6 bytes, carries one group
        "0263117322223333444400000000000000000000",  // says 2 bytes, carries two groups
        "zz631173222233334444",                      // length is not hexadecimal
        "026311g3222233334444",                      // a coded byte is not hexadecimal
    };
    for (const char* code : cases) {
        char out[64];
        std::memset(out, 'X', sizeof out);
        EXPECT_EQ(CXOREncrypt::CrevasseData(code, out, sizeof out), 0) << code;
        EXPECT_EQ(out[0], '\0') << code;
    }
}

}  // namespace
