/*
 * Checks how a chat packet keeps a body of up to 1024 bytes behind its 12-byte header. A packet
 * starts either from a bare header through CreateCASPacket or from raw bytes through LoadCASPacket
 * and LoadPacket; the tests then write, read or copy and look at wLength, the cursor and the
 * encoded bytes. Reads and writes move one shared cursor, while wLength marks the end of the body.
 * The rule under test is all or nothing: a request that does not fit returns 0 and leaves the
 * packet's length and cursor where they were.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "chat/CASPacket.h"
#include "common/Buffer.h"
#include "testsupport/NullPacket.h"

namespace {

// Header fields are packed and may sit unaligned: compared by value, never by reference.
template <class T>
T Field(T value)
{
    return value;
}

// A packet ends through Release, not delete. No null check is needed because unique_ptr calls its
// deleter for non-null pointers only.
struct PacketDeleter {
    void operator()(CPacket* packet) const { packet->Release(); }
};
using PacketPtr = std::unique_ptr<CCASPacket, PacketDeleter>;

PacketPtr NewPacket(DWORD command = 0)
{
    tagPacketHeader header{};
    header.dwCommand = command;
    return PacketPtr(CreateCASPacket(&header));
}

std::vector<BYTE> Encoded(CPacket* packet)
{
    // A refused encode leaves out empty, so it shows up in the caller as an empty vector.
    CBuffer out;
    packet->EncodeBody(&out);
    return std::vector<BYTE>(out.m_pData, out.m_pData + out.m_dwLength);
}

// Header and body bytes as a sender's EncodeBody gives them.
std::vector<BYTE> Frame(DWORD command, const std::string& body, WORD lengthField)
{
    tagPacketHeader header{};
    header.wMagic = PACKET_HEADER_MAGIC;
    // The length is passed apart from the body so that a test can make the two disagree, such as 6
    // for the five bytes of hello.
    header.wLength = lengthField;
    header.dwCommand = command;
    std::vector<BYTE> bytes(sizeof header + body.size());
    std::memcpy(bytes.data(), &header, sizeof header);
    std::copy(body.begin(), body.end(), bytes.begin() + sizeof header);
    return bytes;
}

TEST(CASPacket, MadeFromAHeaderStampsTheLettersAndStartsWithoutABody)
{
    tagPacketHeader header{};
    header.wLength = 100;
    header.dwCommand = 5;
    PacketPtr packet(CreateCASPacket(&header));
    ASSERT_TRUE(packet);
    EXPECT_EQ(Field(header.wMagic), PACKET_HEADER_MAGIC);
    EXPECT_EQ(Field(packet->wMagic), PACKET_HEADER_MAGIC);
    EXPECT_EQ(Field(packet->wLength), 0);  // no store holds the 100 bytes the caller's header claimed
    EXPECT_EQ(packet->GetBuffer(), nullptr);
    EXPECT_EQ(packet->GetSize(), 12u);
    // Magic at 0, length at 2, two single bytes at 4 and 5, the command at 6 in little-endian
    // order, and a last spare word at 10.
    const std::vector<BYTE> expected = {0x4B, 0x51, 0, 0, 0, 0, 0x05, 0, 0, 0, 0, 0};
    EXPECT_EQ(Encoded(packet.get()), expected);

    // Code that holds just a CPacket pointer reaches the header by this sideways cast, which works
    // because the packet class derives from both types.
    CPacket* base = packet.get();
    tagPacketHeader* reached = dynamic_cast<tagPacketHeader*>(base);
    ASSERT_NE(reached, nullptr);
    EXPECT_EQ(Field(reached->dwCommand), 5u);
}

TEST(CASPacket, WritesFillTheStoreAndThePieceThatPassesItFails)
{
    PacketPtr packet = NewPacket();
    std::vector<BYTE> piece(100, 0xAB);
    for (int i = 0; i < 10; ++i) ASSERT_EQ(packet->WriteValue(piece.data(), 100), 100);
    // 1000 bytes are in the store, so 25 more would end at 1025. The piece is refused whole rather
    // than cut to the 24 bytes that fit.
    EXPECT_EQ(packet->WriteValue(piece.data(), 25), 0);  // 1025 bytes
    EXPECT_EQ(Field(packet->wLength), 1000);
    EXPECT_EQ(packet->WriteValue(piece.data(), 24), 24);  // exactly 1024
    EXPECT_EQ(Field(packet->wLength), 1024);
    EXPECT_EQ(packet->WriteValue(piece.data(), 1), 0);
    // 12 header bytes plus 1024 of body. A packet can thus encode to more than the 1024 bytes that
    // LoadPacket accepts as one frame.
    EXPECT_EQ(packet->GetSize(), 1036u);
    EXPECT_EQ(Encoded(packet.get()).size(), 1036u);
}

TEST(CASPacket, StringsRoundTripAndOneThatDoesNotFitWritesNothing)
{
    PacketPtr packet = NewPacket(9);
    // The result counts the two-byte length in front of the text, so an empty string still takes 2
    // bytes and abc takes 5.
    EXPECT_EQ(packet->WriteString(""), 2);
    EXPECT_EQ(packet->WriteString("abc"), 5);
    const std::vector<BYTE> body = {0, 0, 3, 0, 'a', 'b', 'c'};
    ASSERT_EQ(Field(packet->wLength), body.size());
    EXPECT_EQ(0, std::memcmp(packet->GetBuffer(), body.data(), body.size()));

    std::vector<BYTE> frame = Encoded(packet.get());
    PacketPtr read(LoadCASPacket(frame.data(), static_cast<DWORD>(frame.size())));
    ASSERT_TRUE(read);
    // The old content shows that reading an empty string clears the target instead of leaving it
    // alone.
    CString text("stale");
    EXPECT_EQ(read->ReadString(text), 2);
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(read->ReadString(text), 5);
    EXPECT_EQ(text, "abc");
    EXPECT_EQ(read->ReadString(text), 0);  // nothing left, not even a length

    // 7 bytes used: a text of 1015 bytes fills the store exactly, one of 1016 does not fit.
    EXPECT_EQ(packet->WriteString(std::string(1016, 'x').c_str()), 0);
    // The length prefix would have fitted on its own. Both values staying at 7 show that the full
    // size is checked before the prefix is written.
    EXPECT_EQ(Field(packet->wLength), 7);
    EXPECT_EQ(packet->GetCursor(), 7);
    // Null differs from an empty string: it writes no length at all.
    EXPECT_EQ(packet->WriteString(nullptr), 0);
    // 2 + 1015 = 1017 bytes, and 7 + 1017 = 1024.
    EXPECT_EQ(packet->WriteString(std::string(1015, 'x').c_str()), 1017);
    EXPECT_EQ(Field(packet->wLength), 1024);
    EXPECT_EQ(packet->GetBuffer()[7], 0xF7);  // 1015 = 0x03F7, little-endian
    EXPECT_EQ(packet->GetBuffer()[8], 0x03);
}

TEST(CASPacket, AReadPastTheBodyFailsAndLeavesTheCursor)
{
    // Body: a length of 9 followed by only 4 bytes, then nothing.
    const std::string body("\x09\x00wxyz", 6);
    std::vector<BYTE> frame = Frame(3, body, static_cast<WORD>(body.size()));
    PacketPtr packet(LoadCASPacket(frame.data(), static_cast<DWORD>(frame.size())));
    ASSERT_TRUE(packet);
    CString text("stale");
    // The length itself can be read, but its 9 bytes cannot, as only 4 follow. The cursor must
    // return to the front of the length, which lets the next read take those two bytes again.
    EXPECT_EQ(packet->ReadString(text), 0);
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(packet->GetCursor(), 0);
    WORD length = 0;
    EXPECT_EQ(packet->ReadValue(&length, 2), 2);
    EXPECT_EQ(length, 9);
    BYTE rest[5];
    // From cursor 2, five bytes would end at 7 in a body of 6.
    EXPECT_EQ(packet->ReadValue(rest, 5), 0);
    EXPECT_EQ(packet->GetCursor(), 2);
    // Counts whose sum with the cursor passes the largest UINT (a length taken from the body,
    // less one, when it was 0) are as far past the body as any other.
    for (const UINT huge : {0xFFFFFFFFu, 0xFFFFFFFEu, 0x80000000u}) {
        // In 32 bits, 2 + 0xFFFFFFFE is 0 and 2 + 0xFFFFFFFF is 1, so a check that adds first
        // would let both through and overrun rest. 0x80000000 turns negative if the sum is held as
        // a signed int.
        SCOPED_TRACE(huge);
        EXPECT_EQ(packet->ReadValue(rest, huge), 0);
        EXPECT_EQ(packet->GetCursor(), 2);
    }
    // 2 + 4 = 6 ends exactly at the body's end and is allowed.
    EXPECT_EQ(packet->ReadValue(rest, 4), 4);
}

TEST(CASPacket, LoadTakesWholeFramesOnlyAndAFailedLoadChangesNothing)
{
    const std::vector<BYTE> good = Frame(7, "hello", 5);
    struct Case {
        const char* label;
        std::vector<BYTE> bytes;
        BOOL result;
    };
    std::vector<BYTE> extra = good;
    extra.push_back('!');
    // The limit on a load covers the header too: 12 + 1013 = 1025 is one too many, 12 + 1012 =
    // 1024 just passes.
    std::vector<BYTE> big = Frame(7, std::string(1013, 'b'), 1013);
    std::vector<BYTE> largest = Frame(7, std::string(1012, 'b'), 1012);
    const Case cases[] = {
        {"empty", {}, 0},
        {"11 bytes", std::vector<BYTE>(good.begin(), good.begin() + 11), 0},
        {"header only, length 0", Frame(7, "", 0), 12},
        {"length promises 6, 5 came", Frame(7, "hello", 6), 0},
        {"whole", good, 17},
        {"a byte past the length is left out", extra, 17},
        {"1025 bytes", big, 0},
        {"1024 bytes", largest, 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case loads over a packet already in use, with command 42 and a body of 2 + 4 bytes,
        // so a load that fails halfway would leave a trace.
        PacketPtr packet = NewPacket(42);
        packet->WriteString("kept");
        std::vector<BYTE> bytes = c.bytes;
        EXPECT_EQ(packet->LoadPacket(bytes.empty() ? nullptr : bytes.data(), static_cast<DWORD>(bytes.size())),
                  c.result);
        if (c.result) {
            EXPECT_EQ(Field(packet->dwCommand), 7u);
            // The result is the number of bytes taken, header included: 17 even when 18 were
            // offered.
            EXPECT_EQ(packet->GetSize(), static_cast<DWORD>(c.result));
            EXPECT_EQ(packet->GetCursor(), 0);
        } else {
            EXPECT_EQ(Field(packet->dwCommand), 42u);
            EXPECT_EQ(Field(packet->wLength), 6);
        }
    }
}

TEST(CASPacket, CopyAppendsHeaderAndBodyOfTheSourceWhenAllOfItFits)
{
    const std::vector<BYTE> frame = Frame(11, "12345", 5);
    PacketPtr source(LoadCASPacket(frame.data(), static_cast<DWORD>(frame.size())));
    ASSERT_TRUE(source);
    PacketPtr copy = NewPacket(1);
    // The source's header becomes body data here: 12 + 5 = 17 bytes are appended, and the target
    // keeps its own header.
    EXPECT_EQ(copy->Copy(source.get()), copy.get());
    EXPECT_EQ(Field(copy->wLength), 17);
    EXPECT_EQ(0, std::memcmp(copy->GetBuffer(), frame.data(), frame.size()));

    // A source that is no chat packet adds nothing.
    CNullPacket plain;
    copy->Copy(&plain);
    EXPECT_EQ(Field(copy->wLength), 17);

    std::vector<BYTE> filler(1000, 'f');
    copy->WriteValue(filler.data(), 1000);  // 1017 used: 17 more do not fit
    copy->Copy(source.get());
    EXPECT_EQ(Field(copy->wLength), 1017);
}

TEST(CASPacket, AWriteOverLoadedBytesKeepsTheLengthWithinTheStore)
{
    const std::vector<BYTE> frame = Frame(2, std::string(1000, 'a'), 1000);
    PacketPtr packet(LoadCASPacket(frame.data(), static_cast<DWORD>(frame.size())));
    ASSERT_TRUE(packet);
    std::vector<BYTE> bytes(524, 'z');
    BYTE skip[500];
    ASSERT_EQ(packet->ReadValue(skip, 500), 500);
    // The write starts at cursor 500, over loaded bytes, and ends at 1024. Adding 524 to the old
    // length would give 1524, more than the store holds; the length has to follow the end of the
    // write.
    EXPECT_EQ(packet->WriteValue(bytes.data(), 524), 524);
    EXPECT_EQ(Field(packet->wLength), 1024);
    const std::vector<BYTE> encoded = Encoded(packet.get());
    ASSERT_EQ(encoded.size(), 1036u);
    EXPECT_EQ(encoded[12 + 499], 'a');
    EXPECT_EQ(encoded[12 + 500], 'z');
}

TEST(CASPacket, EncodingRefusesALengthTheStoreDoesNotHold)
{
    PacketPtr packet = NewPacket(1);
    packet->wLength = 100;  // the header is public; no body was ever written
    CBuffer out;
    // The body's real extent decides, not wLength; otherwise 100 bytes would be copied from a
    // packet whose buffer is null. The read below is held to the same rule.
    EXPECT_EQ(packet->EncodeBody(&out), 0);
    EXPECT_EQ(out.m_dwLength, 0u);
    BYTE byte;
    EXPECT_EQ(packet->ReadValue(&byte, 1), 0);
}

}  // namespace
