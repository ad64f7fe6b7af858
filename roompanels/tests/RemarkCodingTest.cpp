/*
 * Checks the encoding of a remark, which is enciphered, turned into Base64 and percent-escaped,
 * against fixed texts and by decoding it again. DecodeRemark undoes the steps in reverse, with its
 * own unescaping and Base64 but the program's own decipher call. The cases also cover a null
 * remark, the guaranteed length limit, and the refusal of remarks that do not fit.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

#include "RemarkCoding.h"
#include "common/DataEncode.h"
#include "testsupport/DelimiterCharacters.h"

namespace {

using namespace roompanels;

// The steps backwards: unescape, Base64, decipher.
std::string DecodeRemark(const CString& encoded)
{
    std::string base64;
    const std::string text = encoded.str();
    for (size_t n = 0; n < text.size(); ++n) {
        // An escape counts only with two characters after the percent sign; a trailing "%3D" just
        // passes, with 0 + 2 < 3.
        if (text[n] == '%' && n + 2 < text.size()) {
            base64 += static_cast<char>(std::strtol(text.substr(n + 1, 2).c_str(), nullptr, 16));
            n += 2;
        } else {
            base64 += text[n];
        }
    }
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string cipher;
    unsigned bits = 0;
    int held = 0;
    for (char ch : base64) {
        const size_t value = alphabet.find(ch);
        if (value == std::string::npos) continue;  // line feeds and padding
        // Each character adds 6 bits and a byte leaves once 8 are held, so held runs 6, 4, 2, 0
        // and four characters give three bytes. Older bits shift out at the top and the mask drops
        // the rest.
        bits = (bits << 6) | static_cast<unsigned>(value);
        held += 6;
        if (held >= 8) {
            held -= 8;
            cipher += static_cast<char>((bits >> held) & 0xFF);
        }
    }
    // The call hands over a buffer that is freed here, after its bytes are copied. The length is
    // needed, since the plain bytes are not taken as a terminated string.
    BYTE* plain = nullptr;
    const WORD length = CDataEncode::DecryptBuffer(cipher.data(), &plain, static_cast<UINT>(cipher.size()));
    if (plain == nullptr) return "<not deciphered>";
    std::string result(reinterpret_cast<char*>(plain), length);
    std::free(plain);
    return result;
}

TEST(RemarkCoding, FixedVectors)
{
    // Enciphered with the default key, Base64 with its final line feed kept, escaped.
    const struct {
        const char* remark;
        // The cipher text is longer than the remark: 0 and 1 byte both give 8, and the 12 bytes of
        // the third give 16.
        const char* encoded;
    } cases[] = {
        {"", "Fitu4pAloQw%3D%0A"},
        {" ", "R10KA8KUG7w%3D%0A"},
        {"北京市海淀区", "pp79Y97vyiZh4eBxZnZNfg%3D%3D%0A"},
    };
    for (const auto& c : cases) {
        CString encoded;
        ASSERT_TRUE(EncodeRemark(c.remark, encoded)) << c.remark;
        EXPECT_STREQ(encoded, c.encoded);
        EXPECT_EQ(DecodeRemark(encoded), c.remark);
    }
}

TEST(RemarkCoding, NullIsTheEmptyRemark)
{
    CString encoded;
    ASSERT_TRUE(EncodeRemark(nullptr, encoded));
    EXPECT_STREQ(encoded, "Fitu4pAloQw%3D%0A");
}

TEST(RemarkCoding, EveryRemarkUpToTheLimitFitsWhateverItsBytes)
{
    EXPECT_EQ(MaxRemarkBytes(), 247u);
    // A fixed seed gives the same remarks in every run, so a failure can be repeated.
    std::mt19937 random(20240601);
    for (unsigned length = 0; length <= MaxRemarkBytes(); ++length) {
        for (int round = 0; round < 4; ++round) {
            std::string remark(length, ' ');
            // Values run from 1 to 255; a zero byte would end the string early at c_str().
            for (char& ch : remark) ch = static_cast<char>(1 + random() % 255);
            CString encoded;
            ASSERT_TRUE(EncodeRemark(remark.c_str(), encoded)) << length;
            // Strictly less, which leaves room for the terminating zero.
            EXPECT_LT(static_cast<unsigned>(encoded.GetLength()), kRemarkBufferBytes);
            ASSERT_EQ(DecodeRemark(encoded), remark) << length;
        }
    }
}

TEST(RemarkCoding, ARemarkTooLongForTheBuffersIsRefusedNotCut)
{
    // Past the guaranteed limit a remark fits only when its cipher text escapes short; these
    // lengths never do.
    for (unsigned length : {800u, 1023u, 1024u, 5000u}) {
        // Filled beforehand, so the check below proves that a refusal empties the output.
        CString encoded("x");
        EXPECT_FALSE(EncodeRemark(std::string(length, 'a').c_str(), encoded)) << length;
        EXPECT_TRUE(encoded.IsEmpty());
    }
}

TEST(RemarkCoding, DoubleByteCharactersTravelAsTheirBytes)
{
    // The remark's bytes are enciphered as they are; only the Base64 text is escaped.
    for (const testsupport::TDelimiterText& t : testsupport::DelimiterTexts()) {
        CString encoded;
        ASSERT_TRUE(EncodeRemark(t.gbk.c_str(), encoded)) << t.label;
        EXPECT_EQ(t.gbk, DecodeRemark(encoded)) << t.label;
    }
}

}  // namespace
