// Helpers of the game packet tests: wire bytes written out field by field, frames taken
// apart, and a reporter that records what Decrypt reports.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "common/Buffer.h"
#include "gamecore/Data.h"

namespace gametest {

using Bytes = std::vector<BYTE>;

// The expected bytes of a packet, built in wire order independently of the library.
class Wire {
public:
    Wire& u8(BYTE v) { m_bytes.push_back(v); return *this; }
    Wire& u16(WORD v) { return u8(BYTE(v)).u8(BYTE(v >> 8)); }
    Wire& u32(DWORD v) { return u16(WORD(v)).u16(WORD(v >> 16)); }
    Wire& text(const std::string& t)
    {
        u16(WORD(t.size()));
        m_bytes.insert(m_bytes.end(), t.begin(), t.end());
        return *this;
    }
    Wire& header(DWORD h1, DWORD h2, DWORD h3, BYTE h4) { return u32(h1).u32(h2).u32(h3).u8(h4); }
    const Bytes& bytes() const { return m_bytes; }

private:
    Bytes m_bytes;
};

inline Bytes BufferBytes(const CBuffer& b) { return Bytes(b.m_pData, b.m_pData + b.m_dwLength); }

inline Bytes PacketBytes(const CData& d) { return Bytes(d.m_Buffer, d.m_Buffer + d.m_nSize); }

// Deciphers the body of a frame with a key, block by block through CData::decode (which the
// cipher test pins to published vectors).
inline Bytes DecipherBody(const Bytes& body, const DWORD* key)
{
    Bytes plain = body;
    DWORD k[4];
    std::memcpy(k, key, sizeof k);
    for (size_t at = 0; at + 8 <= plain.size(); at += 8) {
        DWORD block[2];
        for (int w = 0; w < 2; ++w) {
            const BYTE* p = &plain[at + 4 * w];
            block[w] = DWORD(p[0]) | (DWORD(p[1]) << 8) | (DWORD(p[2]) << 16) | (DWORD(p[3]) << 24);
        }
        CData::decode(k, block);
        for (int w = 0; w < 2; ++w)
            for (int i = 0; i < 4; ++i) plain[at + 4 * w + i] = BYTE(block[w] >> (8 * i));
    }
    return plain;
}

// Frames packet bytes as a peer would: length, then the bytes padded with zeros and enciphered.
inline Bytes FrameOf(Bytes plain, const DWORD* key)
{
    while (plain.size() % 8) plain.push_back(0);
    DWORD k[4];
    std::memcpy(k, key, sizeof k);
    CData::EncryptChar(reinterpret_cast<char*>(plain.data()), k, static_cast<int>(plain.size()));
    const DWORD n = static_cast<DWORD>(plain.size());
    Bytes frame(4 + plain.size());
    for (int i = 0; i < 4; ++i) frame[i] = BYTE(n >> (8 * i));
    if (!plain.empty()) std::memcpy(frame.data() + 4, plain.data(), plain.size());
    return frame;
}

inline Bytes DefaultKeyFrameOf(const Bytes& plain)
{
    DWORD key[4];
    CData::GetPacketKey(key);
    return FrameOf(plain, key);
}

// Records reported texts while it lives and puts the previous reporter back after.
class ReporterSpy {
public:
    ReporterSpy() : m_previous(CData::SetDecryptReporter(&Record)) { Texts().clear(); }
    ~ReporterSpy() { CData::SetDecryptReporter(m_previous); }
    static std::vector<std::string>& Texts()
    {
        static std::vector<std::string> texts;
        return texts;
    }

private:
    static void Record(const char* text) { Texts().push_back(text); }
    CData::REPORTER m_previous;
};

}  // namespace gametest
