// The frame reader: what it takes from a connection's bytes and what it refuses.
#include <gtest/gtest.h>

#include <memory>

#include "PacketBytes.h"
#include "gamecore/FrameReader.h"

using namespace gametest;
using gamecore::FrameStatus;
using gamecore::ReadFrame;

namespace {

// Feeds byte sequences to ReadFrame and checks the status, whether a packet comes with it, and how
// many bytes stay in the buffer. A frame is a four-byte length, low byte first, and a body of that
// length, which must be a multiple of 8 and at most 1000. A call takes one frame from the front,
// so several frames need several calls. NeedMore and Refused leave the input as it was; Packet and
// Unreadable consume the frame.
Bytes HeaderFrame(DWORD head1)
{
    return DefaultKeyFrameOf(Wire().header(head1, 2, 3, 4).bytes());
}

// For example 1008, or 0x3F0, becomes F0 03 00 00.
Bytes LengthOnly(DWORD length) { return {BYTE(length), BYTE(length >> 8), BYTE(length >> 16), BYTE(length >> 24)}; }

Bytes Join(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(FrameReader, Table)
{
    const Bytes frame = HeaderFrame(1);  // 4 + 16 bytes
    struct Row {
        const char* label;
        Bytes input;
        FrameStatus status;
        size_t left;  // bytes still held afterwards
    } rows[] = {
        {"nothing", {}, FrameStatus::NeedMore, 0},
        {"three bytes", {16, 0, 0}, FrameStatus::NeedMore, 3},
        {"length 24, 20 body bytes", Join(LengthOnly(24), Bytes(20, 1)), FrameStatus::NeedMore, 24},
        {"length 0 is taken and gives nothing", LengthOnly(0), FrameStatus::Unreadable, 0},
        {"a body without a whole header", Join(LengthOnly(8), Bytes(8, 7)), FrameStatus::Unreadable, 0},
        {"a whole frame", frame, FrameStatus::Packet, 0},
        {"a frame and part of the next", Join(frame, Bytes(frame.begin(), frame.begin() + 6)), FrameStatus::Packet, 6},
        {"length not a multiple of 8", Join(LengthOnly(12), Bytes(12, 1)), FrameStatus::Refused, 16},
        {"length past the bound", Join(LengthOnly(1008), Bytes(8, 1)), FrameStatus::Refused, 12},
        {"length that would wrap", LengthOnly(0xFFFFFFF8), FrameStatus::Refused, 4},
        {"length 1000 is the bound", Join(LengthOnly(1000), Bytes(999, 0)), FrameStatus::NeedMore, 1003},
    };
    // The length is judged before its body has arrived: 1008, the first multiple of 8 past the
    // bound, is refused with 8 body bytes present, while 1000 waits with 999.
    for (const Row& row : rows) {
        CBuffer input;
        // An empty row leaves the buffer untouched, as an empty vector may have no data pointer to
        // pass.
        if (!row.input.empty()) input.Add(row.input.data(), static_cast<DWORD>(row.input.size()));
        const gamecore::FrameResult result = ReadFrame(&input);
        // The caller owns the packet, and holding it here frees it when a check fails too.
        std::unique_ptr<CPacket> packet(result.packet);
        EXPECT_EQ(result.status, row.status) << row.label;
        EXPECT_EQ(packet != nullptr, row.status == FrameStatus::Packet) << row.label;
        EXPECT_EQ(input.m_dwLength, row.left) << row.label;
    }
    EXPECT_EQ(ReadFrame(nullptr).status, FrameStatus::NeedMore);
}

TEST(FrameReader, EveryPrefixWaitsAndTwoFramesInOneSegmentBothCome)
{
    const Bytes two = Join(HeaderFrame(1), HeaderFrame(2));
    // The first frame is 4 + 16 = 20 bytes, so cuts from 0 to 19 run from no bytes at all to a
    // single one missing.
    for (size_t n = 0; n < 20; ++n) {
        CBuffer input;
        input.Add(two.data(), static_cast<DWORD>(n));
        EXPECT_EQ(ReadFrame(&input).status, FrameStatus::NeedMore) << n;
        EXPECT_EQ(input.m_dwLength, n);
    }
    CBuffer input;
    input.Add(two.data(), static_cast<DWORD>(two.size()));
    for (DWORD expected : {1u, 2u}) {
        const gamecore::FrameResult result = ReadFrame(&input);
        std::unique_ptr<CData> packet(static_cast<CData*>(result.packet));
        ASSERT_EQ(result.status, FrameStatus::Packet);
        EXPECT_EQ(packet->m_dwHead1, expected);
        EXPECT_EQ(packet->m_dwHead3, 3u);
    }
    EXPECT_EQ(input.m_dwLength, 0u);
}

}  // namespace
