// Internal: XTEA with 32 cycles (64 Feistel rounds) and the constant 0x9E3779B9, on one block
// of two words and on runs of 8-byte blocks read as two little-endian words each.
#pragma once

#include "platform/Types.h"

namespace gamecore_detail {

constexpr DWORD kXteaDelta = 0x9E3779B9;
constexpr int kXteaCycles = 32;

inline void XteaEncipher(const DWORD* key, DWORD* block)
{
    DWORD v0 = block[0], v1 = block[1], sum = 0;
    for (int i = 0; i < kXteaCycles; ++i) {
        v0 += (((v1 << 4) ^ (v1 >> 5)) + v1) ^ (sum + key[sum & 3]);
        sum += kXteaDelta;
        v1 += (((v0 << 4) ^ (v0 >> 5)) + v0) ^ (sum + key[(sum >> 11) & 3]);
    }
    block[0] = v0;
    block[1] = v1;
}

inline void XteaDecipher(const DWORD* key, DWORD* block)
{
    DWORD v0 = block[0], v1 = block[1], sum = kXteaDelta * kXteaCycles;  // 0xC6EF3720
    for (int i = 0; i < kXteaCycles; ++i) {
        v1 -= (((v0 << 4) ^ (v0 >> 5)) + v0) ^ (sum + key[(sum >> 11) & 3]);
        sum -= kXteaDelta;
        v0 -= (((v1 << 4) ^ (v1 >> 5)) + v1) ^ (sum + key[sum & 3]);
    }
    block[0] = v0;
    block[1] = v1;
}

inline DWORD LoadLittle(const BYTE* p)
{
    return DWORD(p[0]) | (DWORD(p[1]) << 8) | (DWORD(p[2]) << 16) | (DWORD(p[3]) << 24);
}

inline void StoreLittle(BYTE* p, DWORD v)
{
    p[0] = BYTE(v);
    p[1] = BYTE(v >> 8);
    p[2] = BYTE(v >> 16);
    p[3] = BYTE(v >> 24);
}

template <void (*Cipher)(const DWORD*, DWORD*)>
inline void CipherBlocks(BYTE* data, const DWORD* key, int blocks)
{
    for (int i = 0; i < blocks; ++i, data += 8) {
        DWORD block[2] = {LoadLittle(data), LoadLittle(data + 4)};
        Cipher(key, block);
        StoreLittle(data, block[0]);
        StoreLittle(data + 4, block[1]);
    }
}

inline void EncipherBlocks(BYTE* data, const DWORD* key, int blocks) { CipherBlocks<XteaEncipher>(data, key, blocks); }
inline void DecipherBlocks(BYTE* data, const DWORD* key, int blocks) { CipherBlocks<XteaDecipher>(data, key, blocks); }

}  // namespace gamecore_detail
