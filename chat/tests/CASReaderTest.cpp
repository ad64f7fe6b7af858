/*
 * Checks the codec that turns a packet's bytes into one UDP datagram and back. WritePacket leaves
 * the first 6 header bytes plain, with a length and flags of its own, and enciphers the other 6
 * together with the body; ReadPacket undoes this and returns a new packet, or null when anything
 * does not add up. The length on the wire is the datagram's size less 12, so it counts padding and
 * differs from the body's length. Fixed byte strings pin the format, round trips cover sizes up to
 * the largest, and damaged datagrams cover the refusals.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "chat/CASPacket.h"
#include "chat/CASReader.h"
#include "common/Buffer.h"
#include "common/DataEncode.h"

namespace {

// Header fields are packed and may sit unaligned: compared by value, never by reference.
template <class T>
T Field(T value)
{
    return value;
}

using Bytes = std::vector<BYTE>;

struct PacketDeleter {
    void operator()(CPacket* packet) const
    {
        if (packet) packet->Release();
    }
};
using PacketPtr = std::unique_ptr<CPacket, PacketDeleter>;

// One shared instance serves all the tests, so a call that left state behind could disturb the
// next.
CCASReader& Reader() { return CCASReader::Instance(); }

// A packet's bytes as EncodeBody gives them.
Bytes PacketBytes(DWORD command, const Bytes& body, BYTE spare = 0, WORD wordSpare = 0)
{
    // Spare fields can be set here to see which of them survive the trip: bSpare does, wSpare does
    // not.
    tagPacketHeader header{};
    header.wMagic = PACKET_HEADER_MAGIC;
    header.wLength = static_cast<WORD>(body.size());
    header.bSpare = spare;
    header.dwCommand = command;
    header.wSpare = wordSpare;
    Bytes bytes(sizeof header + body.size());
    std::memcpy(bytes.data(), &header, sizeof header);
    std::copy(body.begin(), body.end(), bytes.begin() + sizeof header);
    return bytes;
}

Bytes Write(const Bytes& packet)
{
    CBuffer out;
    const DWORD n = Reader().WritePacket(packet.data(), static_cast<DWORD>(packet.size()), &out);
    // The buffer starts empty, so the count returned must equal its whole length. A refused packet
    // gives 0 and an empty vector.
    EXPECT_EQ(n, out.m_dwLength);
    return Bytes(out.m_pData, out.m_pData + out.m_dwLength);
}

PacketPtr Read(const Bytes& datagram)
{
    // The caller owns the packet ReadPacket returns. An empty vector is passed as null with length
    // 0.
    return PacketPtr(Reader().ReadPacket(datagram.empty() ? nullptr : datagram.data(),
                                         static_cast<DWORD>(datagram.size())));
}

Bytes BodyOf(CPacket* packet)
{
    const tagPacketHeader* header = dynamic_cast<tagPacketHeader*>(packet);
    // A null packet casts to null and ends here as well. With no body there may be no buffer, so
    // the pointer is not used.
    if (!header || !header->wLength) return Bytes();
    return Bytes(packet->GetBuffer(), packet->GetBuffer() + header->wLength);
}

// The plain prefix and the cipher output of plain, as a datagram of any content.
Bytes Datagram(const Bytes& prefix, const Bytes& plain)
{
    // EncryptBuffer allocates the cipher bytes and leaves them to the caller, who gives them back
    // with free. Skipping WritePacket allows contents and prefixes the writer would not produce.
    BYTE* cipher = nullptr;
    const WORD length = CDataEncode::EncryptBuffer(plain.data(), &cipher, static_cast<UINT>(plain.size()));
    Bytes datagram(prefix);
    datagram.insert(datagram.end(), cipher, cipher + length);
    std::free(cipher);
    return datagram;
}

TEST(CASReader, HeaderOnlyPacketIsThisFourteenByteDatagram)
{
    const Bytes datagram = Write(PacketBytes(5, {}));
    // DES-ECB with the key "QT415hub" of 05 00 00 00 00 00 02 02, worked out apart from this code.
    const Bytes expected = {0x4B, 0x51, 0x02, 0x00, 0x00, 0x40, 0x77, 0x3f, 0x06, 0xb4, 0xb8, 0x24, 0x7a, 0x82};
    // The six enciphered header bytes are padded with two bytes of 02 to one block. 6 + 8 = 14
    // bytes in all, hence the length 14 - 12 = 2 at offset 2.
    EXPECT_EQ(datagram, expected);

    PacketPtr packet = Read(datagram);
    ASSERT_TRUE(packet);
    const tagPacketHeader* header = dynamic_cast<tagPacketHeader*>(packet.get());
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(Field(header->wMagic), PACKET_HEADER_MAGIC);
    EXPECT_EQ(Field(header->wLength), 0);
    EXPECT_EQ(Field(header->dwCommand), 5u);
    EXPECT_EQ(Field(header->bFlags), 0x40);
    EXPECT_EQ(packet->GetSize(), 12u);
}

TEST(CASReader, BodyDatagramIsByteExact)
{
    const Bytes datagram = Write(PacketBytes(0x12345678, {'h', 'e', 'l', 'l', 'o'}, 0x07, 0xBEEF));
    // wSpare travels as 0 whatever the sender's packet held.
    const Bytes expected = {0x4B, 0x51, 0x0A, 0x00, 0x07, 0x40, 0xb7, 0x2d, 0x9b, 0xf5, 0xdd,
                            0xb8, 0x8c, 0xf6, 0x28, 0x6e, 0x32, 0xa9, 0x8a, 0xf1, 0xce, 0xe2};
    // 6 + 5 = 11 bytes pad to 16, giving 22 in all and a length of 0x0A. The byte 07 is bSpare,
    // which travels in the plain part.
    EXPECT_EQ(datagram, expected);
}

TEST(CASReader, BodiesRoundTripWithTheirFixedPlainPrefix)
{
    for (const DWORD size : {0u, 1u, 7u, 8u, 100u, 1009u}) {
        SCOPED_TRACE(size);
        Bytes body(size);
        // Neighbouring bytes differ, so blocks that were swapped or shifted would show.
        for (DWORD i = 0; i < size; ++i) body[i] = static_cast<BYTE>(i * 7 + 1);
        const Bytes datagram = Write(PacketBytes(0x80000001u, body, 0x33, 0x1234));
        // Padding adds 1 to 8 bytes. The largest size here gives 6 + 1009 = 1015, padded to 1016,
        // and a datagram of 1022.
        const DWORD cipherLength = CDataEncode::CipherLength(6 + size);
        ASSERT_EQ(datagram.size(), 6 + cipherLength);
        ASSERT_LE(datagram.size(), 1024u);
        EXPECT_EQ(datagram[0], 'K');
        EXPECT_EQ(datagram[1], 'Q');
        EXPECT_EQ(datagram[2] | (datagram[3] << 8), static_cast<int>(datagram.size() - 12));
        EXPECT_EQ(datagram[4], 0x33);
        EXPECT_EQ(datagram[5], 0x40);

        PacketPtr packet = Read(datagram);
        ASSERT_TRUE(packet);
        const tagPacketHeader* header = dynamic_cast<tagPacketHeader*>(packet.get());
        // The reader restores the true body length from the deciphered size; the value on the wire
        // included padding.
        EXPECT_EQ(Field(header->wLength), size);
        EXPECT_EQ(Field(header->dwCommand), 0x80000001u);
        EXPECT_EQ(Field(header->bSpare), 0x33);
        EXPECT_EQ(Field(header->wSpare), 0);
        EXPECT_EQ(BodyOf(packet.get()), body);
    }
}

TEST(CASReader, WriterRefusesWhatCannotTravelAsOneDatagram)
{
    const Bytes header = PacketBytes(1, {});
    CBuffer out;
    // One byte is already in the buffer. It must still be the only one after each refusal, since
    // the writer appends and may not leave part of a datagram behind.
    out.Add("x", 1);
    struct Case {
        const char* label;
        Bytes packet;
    };
    const Case cases[] = {
        {"nothing", {}},
        {"11 bytes, shorter than a header", Bytes(header.begin(), header.begin() + 11)},
        {"a body of 1010 bytes gives a 1030-byte datagram", PacketBytes(1, Bytes(1010, 'x'))},
        {"a body of 1012 bytes", PacketBytes(1, Bytes(1012, 'x'))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Reader().WritePacket(c.packet.empty() ? nullptr : c.packet.data(),
                                       static_cast<DWORD>(c.packet.size()), &out),
                  0u);
        EXPECT_EQ(out.m_dwLength, 1u);
    }
    // With no output buffer the writer returns 0.
    EXPECT_EQ(Reader().WritePacket(header.data(), 12, nullptr), 0u);
    // One byte more makes 1016 to encipher, a multiple of 8, which costs a whole extra padding
    // block: 1024 + 6 = 1030, past the limit.
    EXPECT_EQ(Write(PacketBytes(1, Bytes(1009, 'x'))).size(), 1022u);
}

TEST(CASReader, ReaderRefusesBrokenDatagrams)
{
    const Bytes good = Write(PacketBytes(9, Bytes(20, 'g')));  // 6 + 32 = 38 bytes
    ASSERT_EQ(good.size(), 38u);
    auto changed = [&good](size_t at, BYTE value) {
        Bytes bytes = good;
        bytes[at] = value;
        return bytes;
    };
    Bytes longer = good;
    longer.push_back(0);
    // The length goes from 26 to 34 and eight zero bytes follow, so size and length agree again at
    // 46 - 12. The datagram passes that check and has to fail on its padding.
    Bytes lengthPlus = changed(2, static_cast<BYTE>(good[2] + 8));
    lengthPlus.insert(lengthPlus.end(), 8, 0);
    const Bytes prefix = {'K', 'Q', 0, 0, 0, 0x40};
    // Corrects the length after a change so that the size check does not hide the check a case is
    // meant for. The datagram must have at least 12 bytes, or the subtraction wraps.
    auto withLength = [](Bytes datagram) {
        const WORD length = static_cast<WORD>(datagram.size() - 12);
        datagram[2] = static_cast<BYTE>(length);
        datagram[3] = static_cast<BYTE>(length >> 8);
        return datagram;
    };
    // A body of 1010 bytes needs a 1030-byte datagram, longer than a receiver reads.
    const Bytes tooLong = withLength(Datagram(prefix, Bytes(1016, 'z')));
    ASSERT_EQ(tooLong.size(), 1030u);
    struct Case {
        const char* label;
        Bytes datagram;
    };
    const Case cases[] = {
        {"empty", {}},
        {"11 bytes", Bytes(good.begin(), good.begin() + 11)},
        {"length promises 20 body bytes, 10 came", changed(2, 20)},
        {"one byte beyond what the length accounts for", longer},
        {"bad magic, rest deciphers", changed(0, 'k')},
        {"second letter wrong", changed(1, 'R')},
        {"cipher part not whole blocks", withLength(Bytes(good.begin(), good.end() - 1))},
        {"bad padding in the last block", changed(good.size() - 1, static_cast<BYTE>(good.back() ^ 0x5A))},
        {"block of zeros in place of the last one", lengthPlus},
        {"deciphers to 5 bytes, less than the rest of a header", withLength(Datagram(prefix, Bytes(5, 'p')))},
        {"longer than 1024 bytes", tooLong},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_FALSE(Read(c.datagram));
    }
    // Refusals keep nothing: the good datagram still reads.
    EXPECT_TRUE(Read(good));
    // Exactly six deciphered bytes is a header with an empty body.
    PacketPtr headerOnly = Read(withLength(Datagram(prefix, Bytes(6, 0))));
    // Six is the smallest plain size that reads; the five-byte case above falls one short.
    ASSERT_TRUE(headerOnly);
    EXPECT_EQ(headerOnly->GetSize(), 12u);
}

TEST(CASReader, AnswersItsInterfaceUnderTheVersionRule)
{
    EXPECT_EQ(Reader().QueryInterface(IID_ICASReader, INTERFACE_VERSION), static_cast<ICASReader*>(&Reader()));
    EXPECT_NE(Reader().QueryInterface(IID_IUnknownEx, INTERFACE_VERSION), nullptr);
    // A known interface is still refused under another version, and an unknown identifier under
    // the right one.
    EXPECT_EQ(Reader().QueryInterface(IID_ICASReader, INTERFACE_VERSION_DOWNLOAD), nullptr);
    EXPECT_EQ(Reader().QueryInterface(GUID{1, 2, 3, {4}}, INTERFACE_VERSION), nullptr);
    // This is the value written at offset 5 of the datagrams above.
    EXPECT_EQ(Reader().m_dwFlags, 0x40u);
}

}  // namespace
