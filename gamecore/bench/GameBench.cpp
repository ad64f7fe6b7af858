// The game packet path beside a bare XTEA loop over the same bytes.
//
//   Encode/N: pack a message of N plain bytes, pad, encipher and append its frame.
//   Decode/N: read the frame from a connection's buffer, decipher it, copy the packet into a
//             message object and load its fields.
//   BareEncipher/N, BareDecipher/N: XTEA alone over the same padded bytes, written as a plain
//             program would, 8 blocks interleaved (faster than one block at a time here).
//   BareEncipherOneBlock/N: the same, one block at a time.
#include <benchmark/benchmark.h>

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
BENCHMARK(Decode)->Arg(64)->Arg(900);
BENCHMARK(Bare<BareDecipherRun<8>>)->Name("BareDecipher")->Arg(64)->Arg(900);

BENCHMARK_MAIN();
