// The game packet: cipher, field operations, frames and the body reader.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "PacketBytes.h"
#include "gamecore/Data.h"
#include "gamecore/MsgBasic.h"

using namespace gametest;

namespace {

// Opens the protected field operations to the tests.
class FieldProbe : public CData {
public:
    using CData::EncodeBody;
    using CData::LoadPacket;
    using CData::ReadArray;
    using CData::ReadString;
    using CData::ReadValue;
    using CData::WriteString;
    using CData::WriteValue;
};

// The packet's own operations through the public slots of CPacket.
BOOL Encode(CPacket& packet, CBuffer& out) { return packet.EncodeBody(&out); }

const DWORD kVectorKey[4] = {0x00010203, 0x04050607, 0x08090A0B, 0x0C0D0E0F};
const DWORD kZeroKey[4] = {0, 0, 0, 0};

// Published XTEA vectors (32 cycles), words as the vectors write them.
struct XteaVector {
    const DWORD* key;
    DWORD plain[2];
    DWORD cipher[2];
};
// Under the zero key each round key is the bare running sum. The first two plain texts appear
// under both keys with different results, so a cipher that ignored its key would fail here.
const XteaVector kXteaVectors[] = {
    {kVectorKey, {0x41424344, 0x45464748}, {0x497DF3D0, 0x72612CB5}},
    {kVectorKey, {0x41414141, 0x41414141}, {0xE78F2D13, 0x744341D8}},
    {kVectorKey, {0x5A5B6E27, 0x8948D77F}, {0x41414141, 0x41414141}},
    {kZeroKey, {0x41424344, 0x45464748}, {0xA0390589, 0xF8B8EFA5}},
    {kZeroKey, {0x41414141, 0x41414141}, {0xED23375A, 0x821A8C2D}},
    {kZeroKey, {0x70E1225D, 0x6E4E7655}, {0x41414141, 0x41414141}},
};

TEST(GameCipher, MatchesPublishedVectorsBothWays)
{
    for (const XteaVector& v : kXteaVectors) {
        DWORD key[4];
        std::memcpy(key, v.key, sizeof key);
        DWORD block[2] = {v.plain[0], v.plain[1]};
        CData::code(key, block);
        EXPECT_EQ(block[0], v.cipher[0]);
        EXPECT_EQ(block[1], v.cipher[1]);
        // Works in place on what code has just produced. The check against the published words
        // comes first because two wrong functions that undo each other would still pass the round
        // trip.
        CData::decode(key, block);
        EXPECT_EQ(block[0], v.plain[0]);
        EXPECT_EQ(block[1], v.plain[1]);
    }
}

TEST(GameCipher, BlocksAreReadAsLittleEndianWordsAndTheLastOneIsWhole)
{
    DWORD key[4];
    std::memcpy(key, kVectorKey, sizeof key);
    // 44 43 42 41 48 47 46 45 are the words 0x41424344 and 0x45464748.
    BYTE data[16] = {0x44, 0x43, 0x42, 0x41, 0x48, 0x47, 0x46, 0x45, 1, 2, 3, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    // The length is rounded up to whole blocks, (9 + 7) / 8 = 2, so the call rewrites 16 bytes.
    // The caller's buffer must have room up to the next multiple of 8.
    EXPECT_EQ(CData::EncryptChar(reinterpret_cast<char*>(data), key, 9), 1);  // 9 bytes: two blocks
    const BYTE first[8] = {0xD0, 0xF3, 0x7D, 0x49, 0xB5, 0x2C, 0x61, 0x72};
    EXPECT_EQ(0, std::memcmp(data, first, 8));
    // Byte 15 lies beyond the 9 bytes passed and changes only because the second block was
    // enciphered whole.
    EXPECT_NE(data[15], 0xEE);
    CData::DecryptChar(reinterpret_cast<char*>(data), key, 16);
    EXPECT_EQ(data[8], 1);
    EXPECT_EQ(data[15], 0xEE);

    BYTE untouched[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    EXPECT_EQ(CData::EncryptChar(reinterpret_cast<char*>(untouched), key, 0), 1);
    // -8 is a multiple of 8, so it is the sign that must stop the call. Both empty calls still
    // answer 1 and write nothing.
    EXPECT_EQ(CData::DecryptChar(reinterpret_cast<char*>(untouched), key, -8), 1);
    EXPECT_EQ(untouched[0], 9);
}

// Runs of blocks are enciphered eight at a time: every run length, under more keys than the
// cipher keeps prepared, gives what one block at a time gives, and deciphers back.
TEST(GameCipher, RunsOfBlocksMatchOneBlockAtATimeUnderManyKeys)
{
    for (DWORD k = 0; k < 12; ++k) {
        // Each of the four words changes with k, so a kept set of round keys looked up by only
        // part of the key would give a wrong result.
        DWORD key[4] = {0x01234567 * (k + 1), 0x89ABCDEF ^ k, 0x0F1E2D3C + k, 0xFEDCBA98 - 7 * k};
        // Takes 1 to 17 and then 25. Up to 7 there is no full run of eight, 8 and 16 leave no
        // remainder, and 17 and 25 are two and three runs with one block over.
        for (int blocks = 1; blocks <= 25; blocks += (blocks < 17 ? 1 : 8)) {
            SCOPED_TRACE(testing::Message() << "key " << k << ", " << blocks << " blocks");
            std::vector<BYTE> data(static_cast<size_t>(blocks) * 8);
            // 31 is odd, so i * 31 does not repeat within 256 bytes. The longest run has 200,
            // which makes all its blocks differ, and blocks swapped inside a run of eight would
            // show.
            for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<BYTE>(i * 31 + k);
            std::vector<BYTE> expected = data;
            for (int b = 0; b < blocks; ++b) {
                DWORD block[2];
                std::memcpy(block, &expected[b * 8], 8);  // the test machines are little-endian
                // The single-block form is the yardstick because the published vectors above check
                // it directly.
                CData::code(key, block);
                std::memcpy(&expected[b * 8], block, 8);
            }
            std::vector<BYTE> run = data;
            CData::EncryptChar(reinterpret_cast<char*>(run.data()), key, static_cast<int>(run.size()));
            EXPECT_EQ(run, expected);
            CData::DecryptChar(reinterpret_cast<char*>(run.data()), key, static_cast<int>(run.size()));
            EXPECT_EQ(run, data);
        }
    }
}

TEST(GameCipher, TextFormsPadWithBlanksAndReportABadLength)
{
    DWORD key[4];
    std::memcpy(key, kVectorKey, sizeof key);
    const CString enciphered = CData::Encrypt("abc", key);
    ASSERT_EQ(enciphered.GetLength(), 8);
    EXPECT_NE(enciphered, CString("abc     "));
    // The five blanks that filled "abc" up to a block stay after deciphering; the text carries no
    // record of its first length, so a caller who needs it must trim or store it.
    EXPECT_EQ(CData::Decrypt(enciphered, key), CString("abc     "));
    // An empty text gets no block of blanks: zero is already a multiple of 8.
    EXPECT_EQ(CData::Encrypt("", key).GetLength(), 0);

    // The spy has to exist before the failing call to catch its report. Seven characters are no
    // whole number of blocks, so the result is empty and exactly one report is made.
    ReporterSpy spy;
    EXPECT_TRUE(CData::Decrypt(CString("1234567"), key).IsEmpty());
    ASSERT_EQ(ReporterSpy::Texts().size(), 1u);
    EXPECT_EQ(ReporterSpy::Texts()[0], "0 != (length)%8");
}

TEST(GamePacket, PlainPacketFramesAsSixteenEncipheredBytesWithZeroPad)
{
    CData packet;
    std::memcpy(packet.m_dwKey, kVectorKey, sizeof packet.m_dwKey);
    packet.m_dwHead1 = 0x41424344;  // the first block is then a published vector's plain text
    packet.m_dwHead2 = 0x45464748;
    packet.m_dwHead3 = 0x01020304;
    packet.m_bHead4 = 0x05;
    CBuffer out;
    // The header is three words and a byte, 13 bytes, rounded up to 16. The result counts the body
    // alone, while the buffer holds 4 more bytes for the length in front.
    EXPECT_EQ(Encode(packet, out), 16);
    const Bytes frame = BufferBytes(out);
    ASSERT_EQ(frame.size(), 20u);
    // The length goes first, low byte first and not enciphered, since a reader needs it before it
    // can decipher anything. The next eight bytes are 0x497DF3D0 and 0x72612CB5, the first
    // vector's cipher words, in little-endian order.
    const Bytes expectedStart = {0x10, 0, 0, 0, 0xD0, 0xF3, 0x7D, 0x49, 0xB5, 0x2C, 0x61, 0x72};
    EXPECT_EQ(Bytes(frame.begin(), frame.begin() + 12), expectedStart);
    // The second block has no published result to compare with, so the whole body is deciphered
    // and checked as plain bytes.
    const Bytes plain = DecipherBody(Bytes(frame.begin() + 4, frame.end()), kVectorKey);
    EXPECT_EQ(plain, Wire().header(0x41424344, 0x45464748, 0x01020304, 5).u8(0).u8(0).u8(0).bytes());
    // Encoding changes the packet itself: its size is now the padded 16, not 13.
    EXPECT_EQ(packet.m_nSize, 16);
}

TEST(GamePacket, MessageFramesItsFieldsAndPadsWithZerosEvenAfterALongerPacket)
{
    CMsg1 message;
    message.m_dwHead1 = 7;
    message.m_dwValue1 = 1;
    message.m_dwValue2 = 2;
    message.m_strText = CString('x', 40);
    CBuffer first;
    ASSERT_EQ(Encode(message, first), 64);  // 13 + 8 + 42 = 63

    // Shorter now: the pad of the second frame lies where the first one's text was.
    message.m_strText = "ab";
    CBuffer second;
    // 13 + 8 + 2 + 2 = 25 bytes in use. In the first packet the 40 x's filled bytes 23 to 62 of
    // the same buffer, so bytes 25 to 31 must be cleared before enciphering or old text would go
    // out in the pad.
    ASSERT_EQ(Encode(message, second), 32);  // 25 -> 32
    const Bytes frame = BufferBytes(second);
    ASSERT_EQ(frame.size(), 36u);
    EXPECT_EQ(Bytes(frame.begin(), frame.begin() + 4), (Bytes{32, 0, 0, 0}));
    DWORD key[4];
    // No key was set on this message, so it is enciphered under the class-wide key, which is
    // fetched here to open the frame.
    CData::GetPacketKey(key);
    Bytes expected = Wire().header(7, 0, 0, 0).u32(1).u32(2).text("ab").bytes();
    expected.resize(32, 0);  // the 7 pad bytes are zero, not the x's of the first packet
    EXPECT_EQ(DecipherBody(Bytes(frame.begin() + 4, frame.end()), key), expected);
}

TEST(GamePacket, FullPacketIsNotPadded)
{
    CMsg4 message;
    // 1000 is both the end of the buffer and a multiple of 8 (125 blocks). A pad that added a
    // block to sizes already whole would run past the buffer here.
    message.m_strText1 = CString('t', 983);  // 13 + 2 + 983 + 2 = 1000
    CBuffer out;
    EXPECT_EQ(Encode(message, out), 1000);
    EXPECT_EQ(out.m_dwLength, 1004u);
}

TEST(GamePacket, RawAndTypedValuesAndTheirBounds)
{
    FieldProbe p;
    DWORD one = 1;
    EXPECT_EQ(p.WriteValue(&one, 4), 4);
    EXPECT_EQ(p.WriteValue(DWORD(1)), 4);
    EXPECT_EQ(p.WriteValue(WORD(0x0102)), 2);
    EXPECT_EQ(p.WriteValue(BYTE(9)), 1);
    // The raw form copies memory as it stands, the typed form puts the high byte first: DWORD 1
    // gives 1 0 0 0 raw but 0 0 0 1 typed. A field written one way and read the other comes out
    // with its bytes reversed.
    EXPECT_EQ(PacketBytes(p), (Bytes{1, 0, 0, 0, 0, 0, 0, 1, 1, 2, 9}));

    // Reading and writing share one cursor, so it must go back to the start before the fields can
    // be read.
    p.m_nCursor = 0;
    DWORD raw = 0, typed = 0;
    WORD word = 0;
    BYTE byte = 0;
    EXPECT_EQ(p.ReadValue(&raw, 4), 4);
    EXPECT_EQ(p.ReadValue(typed), 4);
    EXPECT_EQ(p.ReadValue(word), 2);
    EXPECT_EQ(p.ReadValue(byte), 1);
    EXPECT_EQ(raw, 1u);
    EXPECT_EQ(typed, 1u);
    EXPECT_EQ(word, 0x0102);
    EXPECT_EQ(byte, 9);
    // All 11 bytes are used up. A refused read gives 0 and leaves the cursor where it was.
    EXPECT_EQ(p.ReadValue(byte), 0);  // past the size
    EXPECT_EQ(p.m_nCursor, 11);

    p.m_nCursor = 997;
    // 997 + 4 = 1001 is refused whole, with no part written and the size unchanged. One byte still
    // fits, and the size then becomes the end of that write, 998, taking in the gap from byte 11.
    EXPECT_EQ(p.WriteValue(DWORD(5)), 0);  // would pass byte 1000
    EXPECT_EQ(p.m_nSize, 11);
    EXPECT_EQ(p.WriteValue(BYTE(5)), 1);
    EXPECT_EQ(p.m_nSize, 998);

    // Members a holder set out of range are never trusted.
    p.m_nCursor = -4;
    EXPECT_EQ(p.WriteValue(BYTE(1)), 0);
    EXPECT_EQ(p.ReadValue(byte), 0);
    p.m_nCursor = 0;
    // A size beyond the buffer must not widen what can be read: 1000 bytes come out, and the next
    // read is refused although 1000 is less than 5000.
    p.m_nSize = 5000;
    BYTE all[1000];
    EXPECT_EQ(p.ReadValue(all, 1000), 1000);
    EXPECT_EQ(p.ReadValue(byte), 0);
}

TEST(GamePacket, TextsAtTheEndOfTheBuffer)
{
    // The result is the number of bytes written: 2 for the length, then the characters. 998 + 2
    // just fits; with 999 the characters are dropped whole, so 2 for a text that is not empty
    // means its characters are missing. At cursor 999 even the length would pass byte 1000, and
    // nothing is written.
    struct Row {
        const char* label;
        int cursor;
        int length;
        int result;
        int size;
    } rows[] = {
        {"998 characters fit exactly", 0, 998, 1000, 1000},
        {"999 leave only the length", 0, 999, 2, 2},
        {"the length itself does not fit", 999, 1, 0, 0},
        {"an empty text", 0, 0, 2, 2},
    };
    for (const Row& row : rows) {
        FieldProbe p;
        p.m_nCursor = row.cursor;
        CString text(row.length == 0 ? CString() : CString('a', row.length));
        EXPECT_EQ(p.WriteString(&text), row.result) << row.label;
        EXPECT_EQ(p.m_nSize, row.size) << row.label;
        // A new packet for the form that takes a character pointer, since the first write moved
        // p's cursor and size; both forms must give the same row.
        FieldProbe q;
        q.m_nCursor = row.cursor;
        EXPECT_EQ(q.WriteString(text.GetString()), row.result) << row.label;
    }
}

TEST(GamePacket, TextReadsStopAtTheSize)
{
    FieldProbe p;
    CString text("hello");
    p.WriteString(&text);
    p.m_nCursor = 0;
    CString read("old");
    EXPECT_EQ(p.ReadString(read), 7);
    EXPECT_EQ(read, "hello");

    p.m_nCursor = 0;
    p.m_nSize = 6;  // the bytes run past the data
    read = "old";
    // The text needs 2 + 5 = 7 bytes and only 6 count as data. The length is consumed, the old
    // value cleared and the characters left unread, so a further read would start inside the text.
    EXPECT_EQ(p.ReadString(&read), 2);
    EXPECT_TRUE(read.IsEmpty());
    EXPECT_EQ(p.m_nCursor, 2);

    p.m_nSize = 1;  // not even the length
    p.m_nCursor = 0;
    read = "old";
    // When the length itself cannot be read, the target keeps its old value. Callers must look at
    // the result, as 0 and 2 leave the string in different states.
    EXPECT_EQ(p.ReadString(read), 0);
    EXPECT_EQ(read, "old");

    FieldProbe counts;
    counts.WriteValue(BYTE(3));
    counts.WriteValue(BYTE(0));
    counts.m_nCursor = 0;
    // The high half is set beforehand to show that it survives, so a caller has to zero the count
    // before the call. The bytes 3 and 0 give 3: a count is read low byte first, unlike the typed
    // values.
    int count = 0x70000000;
    EXPECT_EQ(counts.ReadArray(count), 2);
    EXPECT_EQ(count, 0x70000003);  // only the low half is read
    EXPECT_EQ(counts.ReadArray(count), 0);
}

TEST(GamePacket, BodyReaderNeedsTheWholeHeader)
{
    CData source;
    source.m_dwHead1 = 0x11;
    source.m_dwHead2 = 0x22;
    source.m_dwHead3 = 0x33;
    source.m_bHead4 = 0x44;
    CBuffer out;
    Encode(source, out);
    // Steps over the 4-byte length, as the body reader takes only what follows it.
    BYTE* body = out.m_pData + 4;
    for (DWORD n = 0; n <= 12; ++n) EXPECT_EQ(CData::ReadBuffer(body, n), nullptr) << n;
    // With 13 to 15 bytes the header is long enough but the second block is incomplete. m_dwHead3
    // and m_bHead4 lie in that block, at bytes 8 to 12, so they are checked only at 16; the first
    // two words fill block one and hold at each length.
    for (DWORD n = 13; n <= 16; ++n) {
        // The same body is read again in each pass, so this also requires that the reader
        // deciphers a copy and leaves its input as it was.
        std::unique_ptr<CData> packet(static_cast<CData*>(CData::ReadBuffer(body, n)));
        ASSERT_NE(packet, nullptr) << n;
        EXPECT_EQ(packet->m_dwHead1, 0x11u) << n;
        EXPECT_EQ(packet->m_dwHead2, 0x22u) << n;
        EXPECT_EQ(packet->GetSize(), n);
        if (n == 16) {
            EXPECT_EQ(packet->m_dwHead3, 0x33u);
            EXPECT_EQ(packet->m_bHead4, 0x44);
        }
    }
    EXPECT_EQ(CData::ReadBuffer(nullptr, 16), nullptr);

    // A longer body is read as its first 1000 bytes.
    Bytes longBody(1500, 0);
    // Only the first two blocks are real cipher text. The zeros after them decipher to noise,
    // which is why just the size and the header are checked.
    std::memcpy(longBody.data(), body, 16);
    std::unique_ptr<CData> cut(static_cast<CData*>(CData::ReadBuffer(longBody.data(), 1500)));
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->GetSize(), 1000u);
    EXPECT_EQ(cut->m_bHead4, 0x44);
}

// Released plain packets leave their block for the next one: whatever the last packet held,
// a packet read or made after it starts as a new one, and message classes of other sizes
// still get blocks of their own.
TEST(GamePacket, PacketsMadeAfterAReleaseStartClean)
{
    CData small;
    small.m_dwHead1 = 7;
    CBuffer frame;
    Encode(small, frame);
    // The reference for an untouched packet lives on the stack, so it cannot sit in a block that a
    // released packet left behind.
    const CData fresh;
    for (int round = 0; round < 3; ++round) {
        // Fills the whole buffer with bytes that are not a real frame, and a user field and the
        // cursor are set as well, so anything that survives the release shows up in the next
        // packet.
        Bytes full(1000, 0xA5);
        CPacket* used = CData::ReadBuffer(full.data(), 1000);
        ASSERT_NE(used, nullptr);
        static_cast<CData*>(used)->m_dwUser1 = 0x55;
        static_cast<CData*>(used)->m_nCursor = 900;
        used->Release();

        std::unique_ptr<CData> read(static_cast<CData*>(CData::ReadBuffer(frame.m_pData + 4, 16)));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->m_dwHead1, 7u);
        EXPECT_EQ(read->GetSize(), 16u);
        EXPECT_EQ(read->m_dwUser1, 0u);
        // The first 16 bytes hold the deciphered frame and are skipped; everything behind them
        // must look like a new packet's buffer.
        EXPECT_EQ(0, std::memcmp(read->m_Buffer + 16, fresh.m_Buffer + 16, 1000 - 16)) << round;

        std::unique_ptr<CMsgFileTransfer> message(new CMsgFileTransfer);
        std::unique_ptr<CData> made(new CData);
        EXPECT_EQ(0, std::memcmp(made->m_Buffer, fresh.m_Buffer, sizeof fresh.m_Buffer));
        EXPECT_EQ(made->m_nSize, 0);
        EXPECT_EQ(made->m_dwUser1, 0u);
        EXPECT_EQ(message->m_nSize, 0);
        // All three packets are alive here, so no two may share a block, even right after one was
        // released.
        EXPECT_NE(static_cast<void*>(message.get()), static_cast<void*>(made.get()));
        EXPECT_NE(static_cast<void*>(read.get()), static_cast<void*>(made.get()));
    }
    // A class with its own operator new hides the global nothrow form, so this form has to work
    // for the class as well.
    std::unique_ptr<CData> nothrow(new (std::nothrow) CData);
    ASSERT_NE(nothrow, nullptr);
    EXPECT_EQ(nothrow->m_nSize, 0);
}

TEST(GamePacket, CopiesCloneAndKeySetting)
{
    const DWORD custom[4] = {1, 2, 3, 4};
    CData::SetPacketKey(custom);
    CData keyed;
    EXPECT_EQ(0, std::memcmp(keyed.m_dwKey, custom, sizeof custom));
    // Null brings back the default key. The key is shared by packets made later, so leaving the
    // custom one set would carry over into other tests; keyed keeps the copy its constructor took.
    CData::SetPacketKey(nullptr);
    CData restored;
    EXPECT_NE(0, std::memcmp(restored.m_dwKey, custom, sizeof custom));

    keyed.m_dwHead1 = 9;
    keyed.m_dwUser1 = 10;
    keyed.m_dwUser2 = 11;
    BYTE value[4] = {0xAA, 0xBB, 0xCC, 0xDD};
    // Goes through the base class because CData makes its field operations protected, while they
    // are public in CPacket.
    static_cast<CPacket&>(keyed).WriteValue(value, 4);
    // Byte 999 is far outside the 4 bytes in use, so it tells a copy of the whole buffer from a
    // copy of the used part.
    keyed.m_Buffer[999] = 0x5A;

    CData copy(keyed);
    EXPECT_EQ(copy.m_Buffer[999], 0x5A);  // the whole buffer
    EXPECT_EQ(0, std::memcmp(copy.m_dwKey, custom, sizeof custom));
    CData assigned;
    assigned = keyed;
    EXPECT_EQ(assigned.m_dwUser2, 11u);
    EXPECT_EQ(assigned.m_nCursor, 4);

    // A clone takes the header, user fields, size, cursor and used bytes, but not the key. Unlike
    // a copy, a clone of a packet with its own key is enciphered under the class-wide one unless
    // the caller copies m_dwKey too.
    std::unique_ptr<CData> clone(static_cast<CData*>(keyed.Clone()));
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->m_dwHead1, 9u);
    EXPECT_EQ(clone->m_dwUser1, 10u);
    EXPECT_EQ(clone->m_nSize, 4);
    EXPECT_EQ(clone->m_nCursor, 4);
    EXPECT_EQ(clone->m_Buffer[0], 0xAA);
    EXPECT_EQ(clone->m_Buffer[999], 0);  // only the bytes in use
    EXPECT_EQ(0, std::memcmp(clone->m_dwKey, restored.m_dwKey, sizeof custom));  // its own constructor's key
    EXPECT_EQ(keyed.Copy(nullptr), &keyed);
    EXPECT_EQ(keyed.ParseMatch(nullptr, 0), nullptr);
    EXPECT_TRUE(keyed.GetText().IsEmpty());
}

TEST(GamePacket, LoadPacketReadsTheOwnBuffer)
{
    FieldProbe p;
    BYTE ignored[20] = {};
    // The arguments play no part: 20 bytes offered to an empty packet give 0, and null with length
    // 0 gives 13 once PackToBuf has put the header into the packet's own buffer.
    EXPECT_EQ(p.LoadPacket(ignored, 20), 0);  // nothing held yet
    p.PackToBuf();
    EXPECT_EQ(p.LoadPacket(nullptr, 0), 13);
}

}  // namespace
