/*
 * Pins the exact output of the DES cipher, Base64, URL escaping and ticket text functions. Encrypt
 * fills a buffer of the caller's, while the heap forms hand back a block that the caller must
 * free. The key is one setting shared by all cipher calls, so the fixture puts the default back
 * around each test. The fixture also records log lines, because the tests check how many errors a
 * refused call reports as well as what it returns.
 */
#include "common/DataEncode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/LogRecorder.h"

namespace {

// Takes two digits for each byte, so "162b" gives 0x16 and 0x2B. The loop needs both digits of a
// pair, so an odd last digit is dropped.
std::vector<BYTE> FromHex(const char* hex)
{
    std::vector<BYTE> bytes;
    for (size_t i = 0; hex[i] && hex[i + 1]; i += 2) {
        bytes.push_back(static_cast<BYTE>(std::stoi(std::string(hex + i, 2), nullptr, 16)));
    }
    return bytes;
}

// Goes by the string's own size, so the terminating 0 is not part of the bytes.
std::vector<BYTE> Bytes(const std::string& text) { return std::vector<BYTE>(text.begin(), text.end()); }

// Owns a heap block from the cipher's heap form.
struct HeapBlock {
    BYTE* data = nullptr;
    // free accepts null, so a block that a failed call left null needs no special case.
    ~HeapBlock() { std::free(data); }
};

// Counts the error lines the cipher logs while the test runs, and keeps them off stderr.
class DataEncodeTest : public ::testing::Test {
protected:
    // A null key selects the default. The setting outlives a test, so it is reset here and again
    // in TearDown, even when a test stops early.
    void SetUp() override { CDataEncode::SetKey(nullptr); }
    void TearDown() override { CDataEncode::SetKey(nullptr); }
    std::vector<std::string> Errors() const { return log.Texts(LogLevel::Error); }

    std::vector<BYTE> Encipher(const std::vector<BYTE>& plain)
    {
        // Padding adds 1 to 8 bytes, so there is room for a whole extra block and one guard byte.
        // For 8 plain bytes the result is 16 long and out[16] must still be 0xEE.
        std::vector<BYTE> out(plain.size() + CDataEncode::kBlockSize + 1, 0xEE);
        const WORD length = CDataEncode::Encrypt(plain.data(), out.data(), static_cast<UINT>(plain.size()));
        EXPECT_NE(length, CDataEncode::kCipherFailed);
        EXPECT_EQ(out[length], 0xEE);  // nothing past the result
        out.resize(length);
        return out;
    }

    // GoogleTest builds a new fixture for each test, and with it a new recorder; the error counts
    // below rely on that.
    CLogRecorder log;
};

// Expected bytes from openssl enc -des-ecb -K 5154343135687562 (the key "QT415hub").
TEST_F(DataEncodeTest, EnciphersKnownVectorsInBothForms)
{
    struct Case {
        std::string plain;
        const char* cipher;
    };
    // Padding is added even when the text fills its blocks. The empty text gives one block, and
    // "12345678" gives two, the second equal to the empty text's because ECB enciphers equal
    // blocks alike. The 42 characters of the last text grow to 48 bytes.
    const Case cases[] = {
        {"", "162b6ee29025a10c"},
        {"12345678", "adc7a4b97084c443162b6ee29025a10c"},
        {"2024-05-06 07:08:09|0000abcd12345678|10086",
         "d9c6697af962d1c3826464c2501a594663158e31f9c9923e524c054a6b3babde03b24b2b0fd2610b9f7175d46c20d9bf"},
    };
    for (const Case& c : cases) {
        const std::vector<BYTE> expected = FromHex(c.cipher);
        EXPECT_EQ(Encipher(Bytes(c.plain)), expected) << c.plain;

        HeapBlock heap;
        const WORD length = CDataEncode::EncryptBuffer(c.plain.data(), &heap.data, static_cast<UINT>(c.plain.size()));
        // Must stop the test here, since the next check reads through the pointer.
        ASSERT_NE(heap.data, nullptr);
        EXPECT_EQ(std::vector<BYTE>(heap.data, heap.data + length), expected) << c.plain;
    }
    EXPECT_TRUE(Errors().empty());
}

TEST_F(DataEncodeTest, DeciphersBackIncludingTheLonePaddingBlock)
{
    // The last text ends in byte 0x01, a value padding can also have, so deciphering must strip
    // only the bytes that were added.
    for (const char* text : {"", "12345678", "中文 ticket\n\x01"}) {
        const std::string plain = text;
        const std::vector<BYTE> cipher = Encipher(Bytes(plain));
        HeapBlock heap;
        const WORD length = CDataEncode::DecryptBuffer(cipher.data(), &heap.data, static_cast<UINT>(cipher.size()));
        ASSERT_NE(heap.data, nullptr) << "an empty result is still a block";
        EXPECT_EQ(std::string(reinterpret_cast<char*>(heap.data), length), plain);
    }
    EXPECT_TRUE(Errors().empty());
}

TEST_F(DataEncodeTest, DecipheringFailsOnBadPaddingAndPartialBlocks)
{
    std::vector<BYTE> badPadding = FromHex("adc7a4b97084c443162b6ee29025a10c");
    // One changed bit in a cipher block scrambles the whole block when it is deciphered, so the
    // padding in it no longer holds.
    badPadding.back() ^= 0x01;
    // The second case is a whole block that deciphers to "12345678". Its last byte, '8', is 56,
    // which is no padding count from 1 to 8, so it must be refused.
    const std::vector<BYTE> cases[] = {
        badPadding,
        FromHex("adc7a4b97084c443"),          // "12345678" without its padding block
        FromHex("162b6ee29025a10c16"),        // one byte past the block
        FromHex("162b6ee29025"),              // part of a block
        std::vector<BYTE>(),                  // nothing
    };
    for (const std::vector<BYTE>& cipher : cases) {
        HeapBlock heap;
        // Starting from a real pointer shows that the call itself writes the null. The call does
        // not free the old block, so the test keeps a copy of the pointer and frees it.
        heap.data = reinterpret_cast<BYTE*>(std::malloc(1));  // replaced by null on failure
        BYTE* const before = heap.data;
        EXPECT_EQ(CDataEncode::DecryptBuffer(cipher.data(), &heap.data, static_cast<UINT>(cipher.size())),
                  CDataEncode::kCipherFailed);
        EXPECT_EQ(heap.data, nullptr);
        std::free(before);
    }
    // One error line for each of the five cases.
    EXPECT_EQ(Errors().size(), 5u);

    // The form for bytes from a peer refuses the same input and logs nothing, and still
    // deciphers good input.
    for (const std::vector<BYTE>& cipher : cases) {
        HeapBlock heap;
        EXPECT_EQ(CDataEncode::DecryptReceived(cipher.data(), &heap.data, static_cast<UINT>(cipher.size())),
                  CDataEncode::kCipherFailed);
        EXPECT_EQ(heap.data, nullptr);
    }
    // Still the five lines from the first loop, so DecryptReceived added none.
    EXPECT_EQ(Errors().size(), 5u);
    const std::vector<BYTE> good = FromHex("adc7a4b97084c443162b6ee29025a10c");
    HeapBlock heap;
    const WORD length = CDataEncode::DecryptReceived(good.data(), &heap.data, static_cast<UINT>(good.size()));
    ASSERT_NE(heap.data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(heap.data), length), "12345678");
}

TEST_F(DataEncodeTest, LengthsStopAtSixteenBits)
{
    // The largest plain length is 65527: one byte of padding makes 65528, the last multiple of 8
    // below 65536. A plain text of 65528 bytes already fills its blocks, so it would need 8 more.
    std::vector<BYTE> plain(65528, 'p');
    std::vector<BYTE> out(65536 + 8, 0xEE);

    EXPECT_EQ(CDataEncode::Encrypt(plain.data(), out.data(), 65527), 65528);
    HeapBlock cipher;
    ASSERT_EQ(CDataEncode::EncryptBuffer(plain.data(), &cipher.data, 65527), 65528);
    HeapBlock back;
    ASSERT_EQ(CDataEncode::DecryptBuffer(cipher.data, &back.data, 65528), 65527);
    EXPECT_EQ(std::memcmp(back.data, plain.data(), 65527), 0);
    EXPECT_TRUE(Errors().empty());

    // 65528 bytes would encipher to 65536, which the 16-bit length cannot carry.
    std::fill(out.begin(), out.end(), 0xEE);
    EXPECT_EQ(CDataEncode::Encrypt(plain.data(), out.data(), 65528), CDataEncode::kCipherFailed);
    // The first byte is untouched, so the length is checked before output starts.
    EXPECT_EQ(out[0], 0xEE);
    HeapBlock refused;
    EXPECT_EQ(CDataEncode::EncryptBuffer(plain.data(), &refused.data, 65528), CDataEncode::kCipherFailed);
    EXPECT_EQ(refused.data, nullptr);
    std::vector<BYTE> big(65536, 0);
    // Deciphering has the same limit on its input, although the input length is passed as a wider
    // UINT.
    EXPECT_EQ(CDataEncode::DecryptBuffer(big.data(), &refused.data, 65536), CDataEncode::kCipherFailed);
    EXPECT_EQ(refused.data, nullptr);
    EXPECT_EQ(Errors().size(), 3u);
}

TEST_F(DataEncodeTest, KeyIsOneSettingWithADefault)
{
    BYTE key[CDataEncode::kKeyLength];
    CDataEncode::GetKey(key);
    EXPECT_EQ(std::memcmp(key, "QT415hub", 8), 0);

    CDataEncode::SetKey(reinterpret_cast<const BYTE*>("key12345"));
    // The three bytes are padded with five more to one block. The changed result shows that
    // Encrypt uses the key set just before.
    EXPECT_EQ(Encipher(Bytes("abc")), FromHex("b123fcb1358e24b0"));  // openssl enc -K 6b65793132333435

    CDataEncode::SetKey(nullptr);
    EXPECT_EQ(Encipher(Bytes("")), FromHex("162b6ee29025a10c"));
}

TEST_F(DataEncodeTest, MissingPointersFailLoudly)
{
    BYTE out[16];
    EXPECT_EQ(CDataEncode::Encrypt("abc", nullptr, 3), CDataEncode::kCipherFailed);
    // The length of 3 matters here. Encipher passes the data() of an empty vector, which may be
    // null, with length 0, and that must succeed.
    EXPECT_EQ(CDataEncode::Encrypt(nullptr, out, 3), CDataEncode::kCipherFailed);
    EXPECT_EQ(CDataEncode::EncryptBuffer("abc", nullptr, 3), CDataEncode::kCipherFailed);
    EXPECT_EQ(Errors().size(), 3u);
}

TEST_F(DataEncodeTest, CipherRunsOnManyThreadsAtOnce)
{
    std::vector<std::thread> threads;
    // Each thread writes only its own element, so the counters need no lock; they are read after
    // all the threads have joined.
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop changes it while earlier threads are still
        // running.
        threads.emplace_back([&failures, t] {
            for (int i = 0; i < 200; ++i) {
                // Lengths 0 to 199 cover every padding size, and each thread has its own letter,
                // so bytes mixed up between threads would show in the comparison.
                const std::string plain(static_cast<size_t>(i), static_cast<char>('a' + t));
                BYTE* cipher = nullptr;
                BYTE* back = nullptr;
                const WORD length = CDataEncode::EncryptBuffer(plain.data(), &cipher, static_cast<UINT>(plain.size()));
                const WORD backLength = CDataEncode::DecryptBuffer(cipher, &back, length);
                if (!back || std::string(reinterpret_cast<char*>(back), backLength) != plain) ++failures[t];
                std::free(cipher);
                std::free(back);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}

TEST_F(DataEncodeTest, Base64EncodeBreaksLinesAndRefusesWhatDoesNotFit)
{
    const std::vector<BYTE> cipher = FromHex(
        "d9c6697af962d1c3826464c2501a594663158e31f9c9923e524c054a6b3babde03b24b2b0fd2610b9f7175d46c20d9bf");
    char out[200];
    std::memset(out, 'X', sizeof out);
    // 48 bytes make 64 characters, one full line, and its line break makes 65. The return value is
    // the only sign of the end, as no 0 is written.
    ASSERT_EQ(CDataEncode::Base64Encode(cipher.data(), 48, out, sizeof out), 65);
    EXPECT_EQ(std::string(out, 65), "2cZpevli0cOCZGTCUBpZRmMVjjH5yZI+UkwFSms7q94DsksrD9JhC59xddRsINm/\n");
    EXPECT_EQ(out[65], 'X');  // no terminator

    std::vector<BYTE> bytes(49, 0);
    // The 49th byte starts a second line: 64 characters and a break, then "AA==" and a break, 70
    // in all.
    ASSERT_EQ(CDataEncode::Base64Encode(bytes.data(), 49, out, sizeof out), 70);
    EXPECT_EQ(out[64], '\n');
    EXPECT_EQ(std::string(out + 65, 5), "AA==\n");

    EXPECT_EQ(CDataEncode::Base64Encode(bytes.data(), 49, out, 70), 70);
    std::memset(out, 'X', sizeof out);
    // One byte too few refuses the whole text, and the untouched buffer shows that no partial
    // output is left.
    EXPECT_EQ(CDataEncode::Base64Encode(bytes.data(), 49, out, 69), CDataEncode::kBase64NoRoom);
    EXPECT_EQ(out[0], 'X');
    // Empty input needs no room, so a capacity of 0 gives length 0 and not kBase64NoRoom.
    EXPECT_EQ(CDataEncode::Base64Encode(bytes.data(), 0, out, 0), 0);
}

TEST_F(DataEncodeTest, UrlEscapeTable)
{
    struct Case {
        const char* source;
        const char* escaped;
    };
    // The escaped characters here are + / = ~ % space, the line feed and bytes from 0x80 up.
    // Carriage return, 0x7F and separators such as & and # pass unchanged, so this does not make
    // arbitrary text fit for a query value. The Chinese row expects the GBK bytes, two for each
    // character.
    const Case cases[] = {
        {"a+b/c=d~e%f g", "a%2Bb%2Fc%3Dd%7Ee%25f%20g"},
        {"line\nnext\r", "line%0Anext\r"},
        {"&?#:-_.!*'()", "&?#:-_.!*'()"},
        {"中文", "%D6%D0%CE%C4"},
        {"\x80\xFF\x7F", "%80%FF\x7F"},
        {"", ""},
    };
    for (const Case& c : cases) {
        char out[64];
        const UINT length = CDataEncode::UrlEscape(c.source, out, sizeof out);
        EXPECT_STREQ(out, c.escaped) << c.source;
        // The returned length leaves out the terminating 0.
        EXPECT_EQ(length, std::strlen(c.escaped));
    }
}

TEST_F(DataEncodeTest, UrlEscapeStopsBeforeWhatDoesNotFitAndTerminates)
{
    struct Case {
        const char* source;
        UINT capacity;
        const char* escaped;
    };
    // The capacity counts the terminating 0. "ab+" needs 2 + 3 + 1 = 6, so with 5 the escape is
    // left out whole, never cut in the middle.
    const Case cases[] = {
        {"abc", 4, "abc"},
        {"abc", 3, "ab"},
        {"ab+", 6, "ab%2B"},
        {"ab+", 5, "ab"},      // the escape would leave no room for the 0
        {"ab+c", 5, "ab"},     // and escaping stops there, not skipping to "c"
        {"+", 1, ""},
        {"a", 1, ""},
    };
    for (const Case& c : cases) {
        char out[16];
        std::memset(out, 'X', sizeof out);
        CDataEncode::UrlEscape(c.source, out, c.capacity);
        EXPECT_STREQ(out, c.escaped) << c.source << " in " << c.capacity;
        // The first byte past the stated capacity must stay as it was; the array is larger than
        // every capacity in the table, so reading it is valid.
        EXPECT_EQ(out[c.capacity], 'X') << c.source << " in " << c.capacity;
    }
    char untouched = 'X';
    // With no capacity there is no room even for the 0, so nothing is written.
    EXPECT_EQ(CDataEncode::UrlEscape("abc", &untouched, 0), 0u);
    EXPECT_EQ(untouched, 'X');
}

TEST(TicketTextTest, WithAndWithoutAPlayer)
{
    const TicketTime time = {2024, 5, 6, 7, 8, 9};
    const TicketPlayer player = {0x0000abcd, 0x12345678, 10086};
    // The first two player numbers are joined as 8 hex digits each with leading zeros, and the
    // third is decimal. Without a player the hex part is empty and the number is 0.
    EXPECT_EQ(BuildTicketText(time, &player), "2024-05-06 07:08:09|0000abcd12345678|10086");
    EXPECT_EQ(BuildTicketText(time, nullptr), "2024-05-06 07:08:09||0");

    const TicketPlayer negative = {0xFFFFFFFF, 0, -5};
    // The year is padded to four places with a space, not a zero, and the last number keeps its
    // sign.
    EXPECT_EQ(BuildTicketText({987, 12, 31, 23, 59, 59}, &negative), " 987-12-31 23:59:59|ffffffff00000000|-5");
}

TEST(TicketTextTest, CurrentTimeIsAPlausibleLocalTime)
{
    const TicketTime now = CurrentTicketTime();
    // Depends on the clock of the machine that runs the test.
    EXPECT_GE(now.year, 2024);
    EXPECT_GE(now.month, 1);
    EXPECT_LE(now.month, 12);
    EXPECT_GE(now.day, 1);
    EXPECT_LE(now.day, 31);
    EXPECT_LE(now.hour, 23);
    EXPECT_LE(now.minute, 59);
    // C's broken-down time allows 60 for a leap second.
    EXPECT_LE(now.second, 60);
}

}  // namespace
