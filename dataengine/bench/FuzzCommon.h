// Shared by the data engine's fuzz targets: encode a packet to bytes, and the check that a
// packet that loaded writes bytes which load again into a new packet and write the same.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/Buffer.h"
#include "common/Packet.h"
#include "common/Randomize.h"

inline bool EncodeToString(CPacket* packet, std::string& text)
{
    CRandomize::SetSeed(1);  // coded passwords draw key bytes: the same draws give the same bytes
    CBuffer out;
    if (!packet->EncodeBody(&out)) return false;
    text.assign(reinterpret_cast<const char*>(out.m_pData), out.m_dwLength);
    return true;
}

inline bool LoadBytes(CPacket* packet, const std::string& bytes)
{
    std::vector<BYTE> copy(bytes.begin(), bytes.end());
    return packet->LoadPacket(copy.data(), static_cast<DWORD>(copy.size())) != FALSE;
}

// make gives a new packet of the same class each time.
template <class Make>
void CheckStableRoundTrip(Make make, CPacket* loaded)
{
    std::string first;
    if (!EncodeToString(loaded, first)) return;  // a record the writer refuses (a password it cannot code)
    std::unique_ptr<CPacket, void (*)(CPacket*)> again(make(), [](CPacket* p) { p->Release(); });
    if (!LoadBytes(again.get(), first)) __builtin_trap();
    std::string second;
    if (!EncodeToString(again.get(), second) || second != first) __builtin_trap();
}
