// Encoding and decoding one chat datagram with a 100-byte body (a 112-byte packet, a 126-byte
// datagram): the library's codec beside a plain program doing the same job on the same bytes
// with OpenSSL's EVP interface directly, keeping one cipher context (its key schedule made
// once) for every datagram, which is the fastest way OpenSSL offers to run DES-ECB.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "chat/CASPacket.h"
#include "chat/CASReader.h"
#include "common/Buffer.h"
#include "common/DataEncode.h"

namespace {

constexpr size_t kBody = 100;
constexpr size_t kPrefix = 6;
const unsigned char kKey[8] = {'Q', 'T', '4', '1', '5', 'h', 'u', 'b'};

std::vector<BYTE> PacketBytes()
{
    tagPacketHeader header{};
    header.dwCommand = 0x2001;
    CCASPacket* packet = CreateCASPacket(&header);
    for (size_t i = 0; i < kBody; ++i) {
        BYTE b = static_cast<BYTE>('a' + i % 26);
        packet->WriteValue(&b, 1);
    }
    CBuffer out;
    packet->EncodeBody(&out);
    packet->Release();
    return std::vector<BYTE>(out.m_pData, out.m_pData + out.m_dwLength);
}

std::vector<BYTE> DatagramBytes()
{
    const std::vector<BYTE> packet = PacketBytes();
    CBuffer out;
    CCASReader::Instance().WritePacket(packet.data(), static_cast<DWORD>(packet.size()), &out);
    return std::vector<BYTE>(out.m_pData, out.m_pData + out.m_dwLength);
}

void CodecEncode(benchmark::State& state)
{
    const std::vector<BYTE> packet = PacketBytes();
    CBuffer out;
    for (auto _ : state) {
        out.Clear();
        benchmark::DoNotOptimize(CCASReader::Instance().WritePacket(packet.data(), static_cast<DWORD>(packet.size()), &out));
    }
    state.SetItemsProcessed(state.iterations());
}

void CodecDecode(benchmark::State& state)
{
    const std::vector<BYTE> datagram = DatagramBytes();
    for (auto _ : state) {
        CPacket* packet = CCASReader::Instance().ReadPacket(datagram.data(), static_cast<DWORD>(datagram.size()));
        benchmark::DoNotOptimize(packet);
        packet->Release();
    }
    state.SetItemsProcessed(state.iterations());
}

// The baseline's cipher: one context per direction, keyed once.
struct PlainCipher {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    explicit PlainCipher(int encipher)
    {
        OSSL_PROVIDER_load(nullptr, "legacy");
        OSSL_PROVIDER_load(nullptr, "default");
        EVP_CipherInit_ex(ctx, EVP_des_ecb(), nullptr, kKey, nullptr, encipher);
    }
    ~PlainCipher() { EVP_CIPHER_CTX_free(ctx); }
    // Runs n bytes through the keyed context; -1 when the padding does not check.
    int Run(const BYTE* in, int n, BYTE* out)
    {
        int first = 0;
        int last = 0;
        EVP_CipherInit_ex(ctx, nullptr, nullptr, nullptr, nullptr, -1);
        if (!EVP_CipherUpdate(ctx, out, &first, in, n) || !EVP_CipherFinal_ex(ctx, out + first, &last)) return -1;
        return first + last;
    }
};

void PlainEncode(benchmark::State& state)
{
    const std::vector<BYTE> packet = PacketBytes();
    PlainCipher cipher(1);
    BYTE datagram[1024];
    for (auto _ : state) {
        std::memcpy(datagram, packet.data(), kPrefix);
        datagram[5] = 0x40;
        BYTE rest[1024];
        std::memcpy(rest, packet.data() + kPrefix, packet.size() - kPrefix);
        rest[4] = rest[5] = 0;
        const int n = cipher.Run(rest, static_cast<int>(packet.size() - kPrefix), datagram + kPrefix);
        datagram[2] = static_cast<BYTE>(n - 6);
        datagram[3] = static_cast<BYTE>((n - 6) >> 8);
        benchmark::DoNotOptimize(datagram);
    }
    state.SetItemsProcessed(state.iterations());
}

void PlainDecode(benchmark::State& state)
{
    const std::vector<BYTE> datagram = DatagramBytes();
    PlainCipher cipher(0);
    for (auto _ : state) {
        BYTE packet[1024];
        const int n = static_cast<int>(datagram.size());
        if (datagram[0] != 'K' || datagram[1] != 'Q' || (datagram[2] | datagram[3] << 8) + 12 != n) std::abort();
        std::memcpy(packet, datagram.data(), kPrefix);
        const int plain = cipher.Run(datagram.data() + kPrefix, n - static_cast<int>(kPrefix), packet + kPrefix);
        if (plain < 6) std::abort();
        packet[2] = static_cast<BYTE>(plain - 6);
        packet[3] = static_cast<BYTE>((plain - 6) >> 8);
        benchmark::DoNotOptimize(packet);
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(CodecEncode);
BENCHMARK(PlainEncode);
BENCHMARK(CodecDecode);
BENCHMARK(PlainDecode);

}  // namespace

BENCHMARK_MAIN();
