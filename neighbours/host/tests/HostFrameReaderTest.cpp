// Reading a link's frames at an offset: every whole frame once, in order, however the bytes
// come; the bytes leave the input only when no whole frame is left, in one step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Buffer.h"
#include "hostengine/HostFrameReader.h"
#include "hostengine/HostPacket.h"

namespace {

// The length counts the body alone, not the 12-byte header in front of it. The header starts
// zeroed, so the fields not set here go out as zeros.
std::string Frame(DWORD command, const std::string& body)
{
    tagPacketHeader header{};
    header.wMagic = PACKET_HEADER_MAGIC;
    header.wLength = static_cast<WORD>(body.size());
    header.dwCommand = command;
    return std::string(reinterpret_cast<const char*>(&header), sizeof header) + body;
}

struct Read {
    std::vector<std::string> bodies;
    bool bad = false;
    int removals = 0;  // times the input shrank
};

// Feeds the bytes in pieces of the given size and reads as the kernel does after each piece:
// while packets come, each released before the next.
Read ReadAll(const std::string& bytes, size_t piece, CHostReadPacket* reuse)
{
    Read read;
    CBuffer input;
    DWORD offset = 0;
    // The piece must not be 0 while there are bytes, or the loop would never advance. A bad stream
    // ends the feeding, since nothing after it can be framed.
    for (size_t at = 0; at < bytes.size() && !read.bad; at += piece) {
        input.Add(bytes.data() + at, static_cast<DWORD>(std::min(piece, bytes.size() - at)));
        for (;;) {
            // The length is taken around each call, so a removal is seen whether that call returns
            // a packet or null.
            const DWORD before = input.m_dwLength;
            CPacket* packet = ReadHostFrameAt(&input, &offset, &read.bad, reuse);
            if (input.m_dwLength < before) ++read.removals;
            if (!packet) break;
            // The body is copied out before the release, because with a reuse packet the next call
            // may fill the same object again.
            std::string body(static_cast<size_t>(packet->GetSize()), '\0');
            if (!body.empty()) packet->ReadValue(&body[0], static_cast<UINT>(body.size()));
            read.bodies.push_back(body);
            packet->Release();
        }
    }
    return read;
}

TEST(HostFrameReader, ReadsEveryFrameAtAnOffsetAndRemovesOnce)
{
    std::string bytes;
    std::vector<std::string> bodies;
    for (int i = 0; i < 50; ++i) {
        // Lengths run from 0 to 6, so frames 0, 7, 14 and so on have no body. The stream is 50
        // headers of 12 bytes and 147 body bytes, 747 in all.
        bodies.push_back(std::string(static_cast<size_t>(i % 7), static_cast<char>('a' + i % 26)));
        bytes += Frame(static_cast<DWORD>(i), bodies.back());
    }
    CHostReadPacket reuse;
    // A piece of 1 or 5 bytes splits every header, 12 is just a header, 13 is a header and one
    // byte more, and 100 holds several frames with a cut one at the end.
    for (size_t piece : {bytes.size(), size_t(1), size_t(5), size_t(12), size_t(13), size_t(100)}) {
        SCOPED_TRACE(piece);
        for (CHostReadPacket* into : {&reuse, static_cast<CHostReadPacket*>(nullptr)}) {
            const Read read = ReadAll(bytes, piece, into);
            EXPECT_FALSE(read.bad);
            EXPECT_EQ(read.bodies, bodies);
            // Only the single piece has a fixed count: 50 calls return packets and leave the
            // input's length alone, and the call that finds no more frames shrinks it. Smaller
            // pieces may shrink it many times.
            if (piece == bytes.size()) {
                EXPECT_EQ(read.removals, 1) << "one removal for the whole burst";
            }
        }
    }
}

TEST(HostFrameReader, AStreamThatStopsFramingIsBadAfterItsGoodFrames)
{
    const std::string good = Frame(1, "one") + Frame(2, "two");
    // In the second row the length bytes 01 40 are 0x4001, or 16385, one more than 16 KiB.
    struct Row {
        const char* label;
        std::string bytes;
        size_t frames;
    } rows[] = {
        {"wrong letters after two frames", good + "XQ", 2},
        {"a body announced past 16 KiB", good + std::string("KQ\x01\x40", 4), 2},
        {"wrong letters first", "KX" + good, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        const Read read = ReadAll(row.bytes, row.bytes.size(), nullptr);
        EXPECT_TRUE(read.bad);
        EXPECT_EQ(read.bodies.size(), row.frames);
    }
}

TEST(HostFrameReader, AnOffsetPastTheInputCountsAsTheFront)
{
    const std::string frame = Frame(3, "abc");
    CBuffer input;
    input.Add(frame.data(), static_cast<DWORD>(frame.size()));
    // 1000 lies far past the 15 bytes of input, and bad starts as true so that the call has to
    // clear it.
    DWORD offset = 1000;
    bool bad = true;
    CPacket* packet = ReadHostFrameAt(&input, &offset, &bad, nullptr);
    ASSERT_NE(packet, nullptr);
    EXPECT_FALSE(bad);
    // The offset has moved past 12 header bytes and 3 body bytes, while the input still holds
    // them.
    EXPECT_EQ(offset, frame.size());
    EXPECT_EQ(packet->GetSize(), 3u);
    packet->Release();
    // With no whole frame left, this call drops the 15 bytes already read and puts the offset back
    // to 0, so the two stay in step.
    EXPECT_EQ(ReadHostFrameAt(&input, &offset, &bad, nullptr), nullptr);
    EXPECT_EQ(input.m_dwLength, 0u);
    EXPECT_EQ(offset, 0u);
    EXPECT_EQ(ReadHostFrameAt(nullptr, &offset, &bad, nullptr), nullptr);
}

}  // namespace
