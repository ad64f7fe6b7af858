/*
 * Checks the byte layout of tagPacketHeader and the behaviour a packet inherits from CPacket when
 * it overrides nothing. The two local packet classes differ in whether the header is a second
 * base, so the same CPacket pointer type can be tried against both. Their destructor counts into
 * g_destroyed, which is how the Release test sees that a deletion took place.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "common/Buffer.h"
#include "common/Packet.h"
#include "common/PacketHeader.h"
#include "testsupport/NullPacket.h"

namespace {

// Packets going out of scope in the other tests count here too, so a test that reads it must set
// it to zero first.
int g_destroyed = 0;

// The least a concrete packet must supply; every default under test comes from CPacket.
class CPlainPacket : public CNullPacket {
public:
    ~CPlainPacket() override { ++g_destroyed; }
};

// A packet carrying the header as its second base, as the logon and chat packets do.
class CHeaderPacket : public CPlainPacket, public tagPacketHeader {
public:
    // Naming the base value-initialises it; a plain struct left out of this list would start with
    // indeterminate fields.
    CHeaderPacket() : tagPacketHeader() {}
};

TEST(PacketHeader, CommandFiveWithTheLettersIsTheseTwelveBytes)
{
    tagPacketHeader header{};
    header.wMagic = PACKET_HEADER_MAGIC;
    header.dwCommand = 5;
    const BYTE expected[12] = {0x4B, 0x51, 0x00, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00};
    BYTE bytes[sizeof header];
    std::memcpy(bytes, &header, sizeof header);
    EXPECT_EQ(0, std::memcmp(bytes, expected, sizeof expected));
}

TEST(PacketHeader, FieldsSitAtTheirOffsetsLittleEndian)
{
    tagPacketHeader header{};
    header.wMagic = PACKET_HEADER_MAGIC;
    header.wLength = 0x0102;
    header.bSpare = 0x03;
    header.bFlags = 0x40;
    header.dwCommand = 0x80000001u;
    header.wSpare = 0x0506;
    // The command starts at offset 6, not a multiple of four, so this holds only while the struct
    // is packed.
    const BYTE expected[12] = {'K', 'Q', 0x02, 0x01, 0x03, 0x40, 0x01, 0x00, 0x00, 0x80, 0x06, 0x05};
    EXPECT_EQ(0, std::memcmp(&header, expected, sizeof expected));
}

TEST(Packet, BaseDefaultsReturnThePacketItselfNullOrEmpty)
{
    CPlainPacket packet;
    CPlainPacket other;
    int anything = 7;
    EXPECT_EQ(packet.Copy(nullptr), &packet);
    EXPECT_EQ(packet.Copy(&other), &packet);
    EXPECT_EQ(packet.Attach(nullptr), &packet);
    EXPECT_EQ(packet.Attach(&anything), &packet);
    EXPECT_EQ(anything, 7);
    EXPECT_EQ(packet.Clone(), nullptr);
    EXPECT_TRUE(packet.GetText().IsEmpty());
}

TEST(Packet, ReleaseDeletesThroughTheVirtualDestructor)
{
    g_destroyed = 0;
    CPacket* packet = new CHeaderPacket;
    packet->Release();
    EXPECT_EQ(g_destroyed, 1);
}

TEST(Packet, CrossCastReachesTheHeaderOnlyWhenTheClassCarriesIt)
{
    CHeaderPacket withHeader;
    withHeader.dwCommand = 0x80000001u;
    CPlainPacket withoutHeader;

    CPacket* p = &withHeader;
    // CPacket and the header are unrelated types, so the cast has to go through the run-time type
    // of the whole object.
    tagPacketHeader* header = dynamic_cast<tagPacketHeader*>(p);
    ASSERT_NE(header, nullptr);
    const DWORD command = header->dwCommand;  // packed field: read by value, not by reference
    EXPECT_EQ(command, 0x80000001u);
    EXPECT_EQ(static_cast<void*>(header), static_cast<void*>(static_cast<tagPacketHeader*>(&withHeader)));

    CPacket* q = &withoutHeader;
    EXPECT_EQ(dynamic_cast<tagPacketHeader*>(q), nullptr);
}

}  // namespace
