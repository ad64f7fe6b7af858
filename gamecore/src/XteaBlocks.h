// Internal: XTEA with 32 cycles (64 Feistel rounds) and the constant 0x9E3779B9, on one block
// of two words and on runs of 8-byte blocks read as two little-endian words each.
#pragma once

#include "platform/Types.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__)
// Four blocks in vector registers: the first words of the blocks in one register, the second
// words in another (x86 is little-endian, so a loaded word is the wire's little-endian word).
struct XteaQuad {
    __m128i v0, v1;
};

inline XteaQuad LoadQuad(const BYTE* data)
{
    const __m128i ab = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));       // a0 a1 b0 b1
    const __m128i cd = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16));  // c0 c1 d0 d1
    const __m128i acac = _mm_unpacklo_epi32(ab, cd);                                  // a0 c0 a1 c1
    const __m128i bdbd = _mm_unpackhi_epi32(ab, cd);                                  // b0 d0 b1 d1
    return {_mm_unpacklo_epi32(acac, bdbd), _mm_unpackhi_epi32(acac, bdbd)};
}

inline void StoreQuad(BYTE* data, const XteaQuad& q)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(data), _mm_unpacklo_epi32(q.v0, q.v1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(data + 16), _mm_unpackhi_epi32(q.v0, q.v1));
}

// ((v << 4) ^ (v >> 5)) + v, on four words.
inline __m128i XteaMix(__m128i v) { return _mm_add_epi32(_mm_xor_si128(_mm_slli_epi32(v, 4), _mm_srli_epi32(v, 5)), v); }

// The 64 round keys of a key, each in all four words of a register, in the order enciphering
// takes them (deciphering takes them backwards): sum + key[sum & 3] and, after each step of
// the sum, sum + key[(sum >> 11) & 3].
struct XteaRoundKeys {
    DWORD key[4];
    __m128i round[2 * kXteaCycles];
};

inline void MakeRoundKeys(const DWORD* key, XteaRoundKeys& keys)
{
    for (int i = 0; i < 4; ++i) keys.key[i] = key[i];
    DWORD sum = 0;
    for (int i = 0; i < kXteaCycles; ++i) {
        keys.round[2 * i] = _mm_set1_epi32(static_cast<int>(sum + key[sum & 3]));
        sum += kXteaDelta;
        keys.round[2 * i + 1] = _mm_set1_epi32(static_cast<int>(sum + key[(sum >> 11) & 3]));
    }
}

// The round keys of key, made once per key and kept (gamecore/src/DataCipher.cpp); null
// when none can be kept, and the caller makes them itself.
const XteaRoundKeys* KeptRoundKeys(const DWORD* key);

// Eight blocks, two quads, with the rounds of the scalar form; the compiler does not always
// vectorise that one, and the rounds are the whole cost of a packet's cipher.
template <bool Encipher>
inline void CipherEight(BYTE* data, const XteaRoundKeys& keys)
{
    XteaQuad a = LoadQuad(data), b = LoadQuad(data + 32);
    if (Encipher) {
        for (int i = 0; i < 2 * kXteaCycles; i += 2) {
            a.v0 = _mm_add_epi32(a.v0, _mm_xor_si128(XteaMix(a.v1), keys.round[i]));
            b.v0 = _mm_add_epi32(b.v0, _mm_xor_si128(XteaMix(b.v1), keys.round[i]));
            a.v1 = _mm_add_epi32(a.v1, _mm_xor_si128(XteaMix(a.v0), keys.round[i + 1]));
            b.v1 = _mm_add_epi32(b.v1, _mm_xor_si128(XteaMix(b.v0), keys.round[i + 1]));
        }
    } else {
        for (int i = 2 * kXteaCycles - 1; i > 0; i -= 2) {
            a.v1 = _mm_sub_epi32(a.v1, _mm_xor_si128(XteaMix(a.v0), keys.round[i]));
            b.v1 = _mm_sub_epi32(b.v1, _mm_xor_si128(XteaMix(b.v0), keys.round[i]));
            a.v0 = _mm_sub_epi32(a.v0, _mm_xor_si128(XteaMix(a.v1), keys.round[i - 1]));
            b.v0 = _mm_sub_epi32(b.v0, _mm_xor_si128(XteaMix(b.v1), keys.round[i - 1]));
        }
    }
    StoreQuad(data, a);
    StoreQuad(data + 32, b);
}
#endif

template <bool Encipher>
inline void CipherBlocks(BYTE* data, const DWORD* key, int blocks)
{
#if defined(__SSE2__)
    static_assert(kLanes == 8, "the vector form takes eight blocks at a time");
    if (blocks >= kLanes) {
        const XteaRoundKeys* keys = KeptRoundKeys(key);
        XteaRoundKeys made;
        if (!keys) {
            MakeRoundKeys(key, made);
            keys = &made;
        }
        for (; blocks >= kLanes; blocks -= kLanes, data += 8 * kLanes) CipherEight<Encipher>(data, *keys);
    }
#else
    for (; blocks >= kLanes; blocks -= kLanes, data += 8 * kLanes) CipherLanes<Encipher, kLanes>(data, key);
#endif
    for (; blocks > 0; --blocks, data += 8) CipherLanes<Encipher, 1>(data, key);
}

inline void EncipherBlocks(BYTE* data, const DWORD* key, int blocks) { CipherBlocks<true>(data, key, blocks); }
inline void DecipherBlocks(BYTE* data, const DWORD* key, int blocks) { CipherBlocks<false>(data, key, blocks); }

}  // namespace gamecore_detail
