// The game packet path beside a bare XTEA loop over the same bytes.
//
//   Encode/N: pack a message of N plain bytes, pad, encipher and append its frame.
//   Decode/N: read the frame from a connection's buffer, decipher it, copy the packet into a
//             message object and load its fields.
//   BareEncipher/N, BareDecipher/N: XTEA alone over the same padded bytes, written as a plain
//             program would, 8 blocks interleaved (faster than one block at a time here).
//   BareEncipherOneBlock/N: the same, one block at a time.
//   BareEncipherVector/N, BareDecipherVector/N: the same with the vector unit written out
//             (SSE2: four blocks per register, two registers at a time), the fastest plain
//             form here; the ratios are taken against the faster of the two bare forms.
#include <benchmark/benchmark.h>
#include <emmintrin.h>

#include <cstring>
#include <memory>
#include <vector>

#include "common/Buffer.h"
#include "gamecore/FrameReader.h"
#include "gamecore/MsgBasic.h"

namespace {

const DWORD kKey[4] = {0x7C3A91E5, 0x2B68D04F, 0xE1947A36, 0x58C2F30D};

// A file transfer message of exactly `size` plain bytes (13 header, 8 numbers, the texts).
void Fill(CMsgFileTransfer& m, int size)
{
    m.m_dwHead1 = 1;
    m.m_bByte1 = 2;
    m.m_wWord = 3;
    m.m_dwValue = 4;
    m.m_strText = "f";
    const int data = size - (13 + 8 + 3 + 2);
    std::string bytes(static_cast<size_t>(data), '\0');
    for (int i = 0; i < data; ++i) bytes[i] = static_cast<char>(i * 7);
    m.m_strData = CString(bytes);
}

void Encode(benchmark::State& state)
{
    CMsgFileTransfer message;
    Fill(message, static_cast<int>(state.range(0)));
    CBuffer out;
    for (auto _ : state) {
        out.Clear();
        static_cast<CPacket&>(message).EncodeBody(&out);
        benchmark::DoNotOptimize(out.m_pData);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void Decode(benchmark::State& state)
{
    CMsgFileTransfer message;
    Fill(message, static_cast<int>(state.range(0)));
    CBuffer frame;
    static_cast<CPacket&>(message).EncodeBody(&frame);
    CBuffer input;
    CMsgFileTransfer loaded;
    for (auto _ : state) {
        input.Add(frame.m_pData, frame.m_dwLength);
        const gamecore::FrameResult result = gamecore::ReadFrame(&input);
        std::unique_ptr<CData> packet(static_cast<CData*>(result.packet));
        static_cast<CData&>(loaded) = *packet;
        if (!loaded.LoadFromBuf()) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(loaded.m_strData.GetString());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

// The bare cipher, as a plain program would write it.
inline DWORD Load32(const BYTE* p) { DWORD v; std::memcpy(&v, p, 4); return v; }
inline void Store32(BYTE* p, DWORD v) { std::memcpy(p, &v, 4); }

template <int Lanes>
void BareEncipherRun(BYTE* p, int blocks)
{
    for (; blocks >= Lanes; blocks -= Lanes, p += 8 * Lanes) {
        DWORD v0[Lanes], v1[Lanes];
        for (int l = 0; l < Lanes; ++l) { v0[l] = Load32(p + 8 * l); v1[l] = Load32(p + 8 * l + 4); }
        DWORD sum = 0;
        for (int r = 0; r < 32; ++r) {
            const DWORD a = sum + kKey[sum & 3];
            for (int l = 0; l < Lanes; ++l) v0[l] += (((v1[l] << 4) ^ (v1[l] >> 5)) + v1[l]) ^ a;
            sum += 0x9E3779B9;
            const DWORD b = sum + kKey[(sum >> 11) & 3];
            for (int l = 0; l < Lanes; ++l) v1[l] += (((v0[l] << 4) ^ (v0[l] >> 5)) + v0[l]) ^ b;
        }
        for (int l = 0; l < Lanes; ++l) { Store32(p + 8 * l, v0[l]); Store32(p + 8 * l + 4, v1[l]); }
    }
    if (Lanes > 1 && blocks) BareEncipherRun<1>(p, blocks);
}

template <int Lanes>
void BareDecipherRun(BYTE* p, int blocks)
{
    for (; blocks >= Lanes; blocks -= Lanes, p += 8 * Lanes) {
        DWORD v0[Lanes], v1[Lanes];
        for (int l = 0; l < Lanes; ++l) { v0[l] = Load32(p + 8 * l); v1[l] = Load32(p + 8 * l + 4); }
        DWORD sum = 0xC6EF3720;
        for (int r = 0; r < 32; ++r) {
            const DWORD b = sum + kKey[(sum >> 11) & 3];
            for (int l = 0; l < Lanes; ++l) v1[l] -= (((v0[l] << 4) ^ (v0[l] >> 5)) + v0[l]) ^ b;
            sum -= 0x9E3779B9;
            const DWORD a = sum + kKey[sum & 3];
            for (int l = 0; l < Lanes; ++l) v0[l] -= (((v1[l] << 4) ^ (v1[l] >> 5)) + v1[l]) ^ a;
        }
        for (int l = 0; l < Lanes; ++l) { Store32(p + 8 * l, v0[l]); Store32(p + 8 * l + 4, v1[l]); }
    }
    if (Lanes > 1 && blocks) BareDecipherRun<1>(p, blocks);
}

// Eight blocks at a time in SSE2 registers: the first words of four blocks in one register,
// the second words in another.
template <bool Encipher>
void BareVectorRun(BYTE* p, int blocks)
{
    for (; blocks >= 8; blocks -= 8, p += 64) {
        __m128i v0[2], v1[2];
        for (int h = 0; h < 2; ++h) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32 * h));
            const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32 * h + 16));
            const __m128i lo = _mm_unpacklo_epi32(x, y), hi = _mm_unpackhi_epi32(x, y);
            v0[h] = _mm_unpacklo_epi32(lo, hi);
            v1[h] = _mm_unpackhi_epi32(lo, hi);
        }
        auto f = [](__m128i v) { return _mm_add_epi32(_mm_xor_si128(_mm_slli_epi32(v, 4), _mm_srli_epi32(v, 5)), v); };
        DWORD sum = Encipher ? 0 : 0xC6EF3720;
        for (int r = 0; r < 32; ++r) {
            if (Encipher) {
                const __m128i a = _mm_set1_epi32(static_cast<int>(sum + kKey[sum & 3]));
                for (int h = 0; h < 2; ++h) v0[h] = _mm_add_epi32(v0[h], _mm_xor_si128(f(v1[h]), a));
                sum += 0x9E3779B9;
                const __m128i b = _mm_set1_epi32(static_cast<int>(sum + kKey[(sum >> 11) & 3]));
                for (int h = 0; h < 2; ++h) v1[h] = _mm_add_epi32(v1[h], _mm_xor_si128(f(v0[h]), b));
            } else {
                const __m128i b = _mm_set1_epi32(static_cast<int>(sum + kKey[(sum >> 11) & 3]));
                for (int h = 0; h < 2; ++h) v1[h] = _mm_sub_epi32(v1[h], _mm_xor_si128(f(v0[h]), b));
                sum -= 0x9E3779B9;
                const __m128i a = _mm_set1_epi32(static_cast<int>(sum + kKey[sum & 3]));
                for (int h = 0; h < 2; ++h) v0[h] = _mm_sub_epi32(v0[h], _mm_xor_si128(f(v1[h]), a));
            }
        }
        for (int h = 0; h < 2; ++h) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 32 * h), _mm_unpacklo_epi32(v0[h], v1[h]));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 32 * h + 16), _mm_unpackhi_epi32(v0[h], v1[h]));
        }
    }
    if (blocks) (Encipher ? BareEncipherRun<1> : BareDecipherRun<1>)(p, blocks);
}

template <void (*Run)(BYTE*, int)>
void Bare(benchmark::State& state)
{
    const int padded = static_cast<int>((state.range(0) + 7) / 8 * 8);
    std::vector<BYTE> bytes(static_cast<size_t>(padded), 0x5A);
    for (auto _ : state) {
        Run(bytes.data(), padded / 8);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(Encode)->Arg(64)->Arg(900);
BENCHMARK(Bare<BareEncipherRun<8>>)->Name("BareEncipher")->Arg(64)->Arg(900);
BENCHMARK(Bare<BareEncipherRun<1>>)->Name("BareEncipherOneBlock")->Arg(64)->Arg(900);
BENCHMARK(Bare<BareVectorRun<true>>)->Name("BareEncipherVector")->Arg(64)->Arg(900);
BENCHMARK(Decode)->Arg(64)->Arg(900);
BENCHMARK(Bare<BareDecipherRun<8>>)->Name("BareDecipher")->Arg(64)->Arg(900);
BENCHMARK(Bare<BareVectorRun<false>>)->Name("BareDecipherVector")->Arg(64)->Arg(900);

BENCHMARK_MAIN();
