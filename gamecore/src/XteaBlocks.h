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

// Blocks are independent in this form, so runs of kLanes blocks go through the rounds
// together: the rounds of one block form a long dependency chain, and interleaving several
// keeps the processor busy (the compiler may also put the lanes into vector registers).
constexpr int kLanes = 8;

template <bool Encipher, int Lanes>
inline void CipherLanes(BYTE* data, const DWORD* key)
{
    DWORD v0[Lanes], v1[Lanes];
    for (int l = 0; l < Lanes; ++l) {
        v0[l] = LoadLittle(data + 8 * l);
        v1[l] = LoadLittle(data + 8 * l + 4);
    }
    if (Encipher) {
        DWORD sum = 0;
        for (int i = 0; i < kXteaCycles; ++i) {
            const DWORD k0 = sum + key[sum & 3];
            for (int l = 0; l < Lanes; ++l) v0[l] += (((v1[l] << 4) ^ (v1[l] >> 5)) + v1[l]) ^ k0;
            sum += kXteaDelta;
            const DWORD k1 = sum + key[(sum >> 11) & 3];
            for (int l = 0; l < Lanes; ++l) v1[l] += (((v0[l] << 4) ^ (v0[l] >> 5)) + v0[l]) ^ k1;
        }
    } else {
        DWORD sum = kXteaDelta * kXteaCycles;
        for (int i = 0; i < kXteaCycles; ++i) {
            const DWORD k1 = sum + key[(sum >> 11) & 3];
            for (int l = 0; l < Lanes; ++l) v1[l] -= (((v0[l] << 4) ^ (v0[l] >> 5)) + v0[l]) ^ k1;
            sum -= kXteaDelta;
            const DWORD k0 = sum + key[sum & 3];
            for (int l = 0; l < Lanes; ++l) v0[l] -= (((v1[l] << 4) ^ (v1[l] >> 5)) + v1[l]) ^ k0;
        }
    }
    for (int l = 0; l < Lanes; ++l) {
        StoreLittle(data + 8 * l, v0[l]);
        StoreLittle(data + 8 * l + 4, v1[l]);
    }
}

template <bool Encipher>
inline void CipherBlocks(BYTE* data, const DWORD* key, int blocks)
{
    for (; blocks >= kLanes; blocks -= kLanes, data += 8 * kLanes) CipherLanes<Encipher, kLanes>(data, key);
    for (; blocks > 0; --blocks, data += 8) CipherLanes<Encipher, 1>(data, key);
}

inline void EncipherBlocks(BYTE* data, const DWORD* key, int blocks) { CipherBlocks<true>(data, key, blocks); }
inline void DecipherBlocks(BYTE* data, const DWORD* key, int blocks) { CipherBlocks<false>(data, key, blocks); }

}  // namespace gamecore_detail
