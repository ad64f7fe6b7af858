// The host's link packets: the bytes of a frame, field reads and writes, and the stream
// deframer's verdicts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/Buffer.h"
#include "hostengine/HostFrame.h"
#include "hostengine/HostPacket.h"

namespace {

using Bytes = std::vector<BYTE>;

// Only the command is set. The magic and the length stay zero here, and the packet supplies both
// when it encodes.
tagPacketHeader Command(DWORD command)
{
    tagPacketHeader header{};
    header.dwCommand = command;
    return header;
}

// The bytes are copied because the buffer ends with this call. A failed encode is reported but
// does not stop the test.
Bytes Encoded(CPacket& packet)
{
    CBuffer out;
    EXPECT_TRUE(packet.EncodeBody(&out));
    return Bytes(out.m_pData, out.m_pData + out.m_dwLength);
}

TEST(HostPacket, EncodesFixedVectors)
{
    CHostPacket empty(Command(5));
    // The header is 12 bytes: the letters K and Q, the body length in two bytes, two zeros, the
    // command in four bytes from offset 6, and two zeros. Numbers go low byte first.
    EXPECT_EQ(Encoded(empty), (Bytes{0x4B, 0x51, 0, 0, 0, 0, 0x05, 0, 0, 0, 0, 0}));

    CHostPacket userId(Command(0));
    DWORD id = 0x01020304, parameter = 7;
    ASSERT_TRUE(userId.WriteValue(&id, 4));
    ASSERT_TRUE(userId.WriteValue(&parameter, 4));
    // 0x01020304 comes out as 4 3 2 1, and the two values of 4 bytes make the length 8.
    EXPECT_EQ(Encoded(userId), (Bytes{0x4B, 0x51, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 3, 2, 1, 7, 0, 0, 0}));

    CHostPacket notice(Command(0x80000064));
    // A string is a two-byte length and its characters, with no terminator: "hi" takes 4 bytes and
    // the empty string 2, so the body is 6.
    ASSERT_TRUE(notice.WriteString("hi"));
    ASSERT_TRUE(notice.WriteString(""));
    EXPECT_EQ(Encoded(notice),
              (Bytes{0x4B, 0x51, 6, 0, 0, 0, 0x64, 0, 0, 0x80, 0, 0, 2, 0, 'h', 'i', 0, 0}));
    // The length in the packet's own header follows the body. The cast makes a copy, because the
    // test macros take references and a packed member cannot be bound to one.
    EXPECT_EQ(static_cast<WORD>(notice.wLength), 6);

    // Receivers hold a CPacket pointer and reach the command through this run-time cast, so a
    // packet must keep the header as a base class.
    CPacket* base = &notice;
    tagPacketHeader* header = dynamic_cast<tagPacketHeader*>(base);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(static_cast<DWORD>(header->dwCommand), 0x80000064u);
}

TEST(HostPacket, ReadsBackAndRefusesReadsPastTheEnd)
{
    // The body of 9 is a WORD (2 bytes), the string "abc" with its length (5), and a last WORD of
    // 5 (2) that is also tried as a string length.
    Bytes frame{0x4B, 0x51, 9, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0x34, 0x12, 3, 0, 'a', 'b', 'c', 5, 0};
    CHostPacket packet(Command(0));
    ASSERT_TRUE(packet.LoadPacket(frame.data(), static_cast<DWORD>(frame.size())));
    EXPECT_EQ(static_cast<DWORD>(packet.dwCommand), 5u);

    WORD first = 0;
    ASSERT_TRUE(packet.ReadValue(&first, 2));
    EXPECT_EQ(first, 0x1234);
    CString text = "unchanged";
    ASSERT_TRUE(packet.ReadString(text));
    EXPECT_EQ(text, "abc");
    // Two bytes left: a length of 5 that the body cannot hold.
    text = "unchanged";
    // The length 5 can be read but no characters follow it. The cursor must go back to before the
    // length, or the two bytes could not be read again below.
    EXPECT_FALSE(packet.ReadString(text));
    EXPECT_EQ(text, "unchanged");
    EXPECT_EQ(packet.GetRemaining(), 2u) << "a failed read consumes nothing";
    DWORD value = 0xAAAAAAAA;
    EXPECT_FALSE(packet.ReadValue(&value, 4));
    EXPECT_EQ(value, 0xAAAAAAAAu);
    WORD last = 0;
    // The same two bytes are good as a plain WORD, and reading them brings the cursor to the end.
    EXPECT_TRUE(packet.ReadValue(&last, 2));
    EXPECT_FALSE(packet.ReadString(text)) << "no room for the length itself";
    EXPECT_FALSE(packet.ReadValue(&last, 1));

    std::unique_ptr<CPacket> clone(packet.Clone());
    ASSERT_TRUE(clone);
    // The clone has the whole body of 9 bytes, although the original has been read to its end.
    EXPECT_EQ(clone->GetSize(), 9u);
    EXPECT_TRUE(clone->ReadValue(&first, 2)) << "a clone reads from the front";
}

TEST(HostPacket, BodyStopsAtTheFrameLimit)
{
    CHostPacket packet(Command(1));
    // This leaves room for exactly four bytes: "abc" needs 5 with its length and is refused, "ab"
    // needs 4 and fits. The refused string must leave nothing behind, not even its length, or "ab"
    // would no longer fit.
    std::vector<BYTE> block(host::kMaxFrameBody - 4, 0x11);
    ASSERT_TRUE(packet.WriteValue(block.data(), static_cast<UINT>(block.size())));
    EXPECT_FALSE(packet.WriteString("abc")) << "2 + 3 bytes would pass the limit";
    EXPECT_TRUE(packet.WriteString("ab"));
    EXPECT_EQ(packet.GetSize(), host::kMaxFrameBody);
    BYTE one = 0;
    EXPECT_FALSE(packet.WriteValue(&one, 1));
    EXPECT_FALSE(packet.WriteString(nullptr));
    EXPECT_EQ(static_cast<DWORD>(packet.wLength), host::kMaxFrameBody);
}

TEST(HostPacket, LoadTakesExactlyOneGoodFrame)
{
    // A header and one body byte, 13 in all. The rows offer 11, 12 and 14 bytes, then the right
    // size with a wrong second letter.
    Bytes good{0x4B, 0x51, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0x7F};
    struct Row {
        const char* label;
        Bytes bytes;
    } rows[] = {
        {"short header", Bytes(good.begin(), good.begin() + 11)},
        {"body missing", Bytes(good.begin(), good.end() - 1)},
        {"trailing byte", [&] { Bytes b = good; b.push_back(0); return b; }()},
        {"wrong letters", [&] { Bytes b = good; b[1] = 'R'; return b; }()},
    };
    for (auto& row : rows) {
        // Command 9 differs from the frame's 1, so a refused load that had already copied the
        // header would show.
        CHostPacket packet(Command(9));
        EXPECT_FALSE(packet.LoadPacket(row.bytes.data(), static_cast<DWORD>(row.bytes.size()))) << row.label;
        EXPECT_EQ(static_cast<DWORD>(packet.dwCommand), 9u) << row.label;
        EXPECT_EQ(packet.GetSize(), 0u) << row.label;
    }
}

TEST(HostFrame, InspectsStreamPrefixes)
{
    Bytes frame{0x4B, 0x51, 2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0xAA, 0xBB};
    size_t size = 99;
    // Every prefix from 0 to 13 bytes is still a possible frame, so an empty input asks for more
    // and is not an error.
    for (size_t n = 0; n < frame.size(); ++n)
        EXPECT_EQ(host::InspectFrame(frame.data(), n, size), host::FrameStatus::NeedMore) << "prefix " << n;
    EXPECT_EQ(host::InspectFrame(frame.data(), frame.size(), size), host::FrameStatus::Complete);
    // The size covers the whole frame, 12 bytes of header and 2 of body, which is how far a reader
    // must advance.
    EXPECT_EQ(size, 14u);
    Bytes two = frame;
    two.insert(two.end(), frame.begin(), frame.end());
    EXPECT_EQ(host::InspectFrame(two.data(), two.size(), size), host::FrameStatus::Complete);
    EXPECT_EQ(size, 14u) << "only the first frame";

    // The verdict comes as soon as the bytes allow it: one wrong letter is enough, and four bytes
    // show the length. 0x4000 (16384) is still allowed and waits for its body, while 0x4001 is bad
    // at once.
    struct Row {
        const char* label;
        Bytes bytes;
        host::FrameStatus status;
    } rows[] = {
        {"first letter wrong", {'X'}, host::FrameStatus::Bad},
        {"second letter wrong", {'K', 'X'}, host::FrameStatus::Bad},
        {"letters swapped", {'Q', 'K', 0, 0}, host::FrameStatus::Bad},
        {"16 KiB announced", {'K', 'Q', 0x00, 0x40}, host::FrameStatus::NeedMore},
        {"16 KiB and one", {'K', 'Q', 0x01, 0x40}, host::FrameStatus::Bad},
        {"64 KiB announced", {'K', 'Q', 0xFF, 0xFF}, host::FrameStatus::Bad},
    };
    for (auto& row : rows)
        EXPECT_EQ(host::InspectFrame(row.bytes.data(), row.bytes.size(), size), row.status) << row.label;
}

// A released packet of the pool comes back for the next Take, empty, with the new header and
// its read cursor at the front, and encodes as a new packet would; the pool keeps only a few
// small ones.
TEST(HostPacketPool, ReusesReleasedPacketsWithinItsBounds)
{
    CHostPacketPool pool;
    CHostPacket* first = pool.Take(Command(1));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(IsPooledHostPacket(first));
    CHostPacket plain(Command(1));
    EXPECT_FALSE(IsPooledHostPacket(&plain));
    EXPECT_FALSE(IsPooledHostPacket(nullptr));
    // This leaves a body of 11 bytes and a cursor at 2, both of which the next Take must clear.
    // The value read is the string's length, 9.
    ASSERT_TRUE(first->WriteString("left over"));
    DWORD value = 0;
    ASSERT_TRUE(first->ReadValue(&value, 2));
    first->Release();
    EXPECT_EQ(pool.GetKeptCount(), 1u);

    CHostPacket* again = pool.Take(Command(7));
    EXPECT_EQ(again, first) << "the released packet is taken again";
    EXPECT_EQ(pool.GetKeptCount(), 0u);
    EXPECT_EQ(again->GetSize(), 0u);
    const DWORD command = again->dwCommand;  // a packed member: read into a word first
    EXPECT_EQ(command, 7u);
    EXPECT_EQ(Encoded(*again), Encoded(*std::make_unique<CHostPacket>(Command(7))));
    // With a cursor still at 2, only two of these four bytes would remain and the read below would
    // fail.
    ASSERT_TRUE(again->WriteValue(&value, 4));
    DWORD back = 1;
    ASSERT_TRUE(again->ReadValue(&back, 4));
    EXPECT_EQ(back, value);

    // A packet whose body grew past the kept size is freed, and the pool never keeps more
    // than its bound.
    const std::string big(CHostPacketPool::kMaxKeptBody + 1, 'b');
    // The body now exceeds kMaxKeptBody, so the release must free it. This write also needs
    // kMaxKeptBody to stay well below the frame limit.
    ASSERT_TRUE(again->WriteValue(const_cast<char*>(big.data()), static_cast<UINT>(big.size())));
    again->Release();
    EXPECT_EQ(pool.GetKeptCount(), 0u);
    std::vector<CHostPacket*> many;
    // All are taken before any is released; releasing each in turn would hand out the same packet
    // again and never fill the pool.
    for (size_t i = 0; i < CHostPacketPool::kMaxKept + 5; ++i) many.push_back(pool.Take(Command(2)));
    for (CHostPacket* packet : many) packet->Release();
    EXPECT_EQ(pool.GetKeptCount(), CHostPacketPool::kMaxKept);
}

// The frame appended to a byte string is the frame EncodeBody writes.
TEST(HostPacket, AppendFrameWritesTheEncodedFrame)
{
    CHostPacket packet(Command(0x80000001));
    ASSERT_TRUE(packet.WriteString("abc"));
    // The "x" shows that the frame goes after what the string already holds.
    std::string out = "x";
    ASSERT_TRUE(packet.AppendFrame(out));
    const Bytes encoded = Encoded(packet);
    EXPECT_EQ(out, "x" + std::string(encoded.begin(), encoded.end()));
    // The frame size includes the header: 12 and the 5 bytes of "abc" with its length make 17.
    EXPECT_EQ(packet.GetFrameSize(), encoded.size());
}

}  // namespace
