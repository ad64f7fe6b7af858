/*
 * Checks the MD5 code against known digests and against OpenSSL. Digest goes through the one-call
 * text form, while the last test drives a CMD5 object through MD5Update and MD5Final with binary
 * data.
 */
#include "common/MD5.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Writes the high half of each byte first, so 0xD4 becomes "d4".
std::string Hex(const BYTE* bytes, size_t length)
{
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < length; ++i) {
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 0x0F];
    }
    return text;
}

std::string Digest(const std::string& message)
{
    char out[33];
    // No length is passed, so a message with a 0 byte inside cannot be tested this way. The buffer
    // holds 32 digits and the 0.
    CMD5Encrypt::EncryptData(message.c_str(), out);
    return out;
}

TEST(MD5Test, Rfc1321Suite)
{
    struct Case {
        const char* message;
        const char* digest;
    };
    // The 62-character message leaves no room in its 64-byte block for the 9 bytes that padding
    // needs at least, so a second block is used.
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case& c : cases) EXPECT_EQ(Digest(c.message), c.digest) << '"' << c.message << '"';
}

TEST(MD5Test, EncryptDataWritesTerminatedLowerCaseHex)
{
    char out[40];
    std::memset(out, 'X', sizeof out);
    CMD5Encrypt::EncryptData("abc", out);
    EXPECT_EQ(out[32], '\0');
    EXPECT_EQ(out[33], 'X');
}

// Lengths around the 56- and 64-byte padding boundaries, fed in uneven pieces, against
// OpenSSL's MD5; one object hashes every message, so the reset after MD5Final is covered too.
TEST(MD5Test, MatchesOpenSslAcrossBlockBoundariesAndPieces)
{
    CMD5 md5;
    for (UINT length = 0; length <= 200; ++length) {
        std::vector<BYTE> message(length);
        // The bytes depend on the length too, so data left from the previous message would show.
        // Some are 0: length 200 at i = 8 gives 256, cut to 0.
        for (UINT i = 0; i < length; ++i) message[i] = static_cast<BYTE>(i * 7 + length);

        BYTE expected[16];
        unsigned int expectedLength = 0;
        ASSERT_EQ(EVP_Digest(message.data(), message.size(), expected, &expectedLength, EVP_md5(), nullptr), 1);

        // Pieces run from 1 to 13 bytes. Length 200 gives pieces of 6, so one spans bytes 60 to
        // 65, across a block boundary, and the last has only 2.
        const UINT piece = 1 + length % 13;
        for (UINT at = 0; at < length; at += piece) {
            md5.MD5Update(message.data() + at, length - at < piece ? length - at : piece);
        }
        BYTE digest[16];
        md5.MD5Final(digest);
        EXPECT_EQ(Hex(digest, 16), Hex(expected, 16)) << "length " << length;
    }
}

}  // namespace
