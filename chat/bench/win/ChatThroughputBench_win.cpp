// Chat datagrams per second on loopback, each a packet with a 100-byte body (a 118-byte
// datagram):
//   engine:   the chat engine's SendData to a peer registered at the engine's own socket, so
//             every datagram is enciphered, sent with an overlapped send, received on the
//             completion port, deciphered and handed to the sink, which counts it;
//   bare:     the same datagram bytes, enciphered once beforehand, from a blocking sendto()
//             loop to a blocking recvfrom() loop on its own thread, which counts them;
//   send, receive: each half of the engine with the bare other half, to show where time goes.
// UDP on loopback drops what the receiver cannot take in time, so both senders keep at most
// a window of datagrams in flight (sent and not yet counted), and a run counts as lossless
// only when every datagram arrived. The two legs take turns with each window, three rounds;
// the figures compared are each leg's best lossless rate.
//   chat_bench [datagrams]     (default 30000 per run)
#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "chat/CASPacket.h"
#include "chat/CASReader.h"
#include "chat/ChatEngine.h"
#include "chat/UDPSocketEngine.h"
#include "common/Buffer.h"
#include "netkernel/Connection.h"

namespace {

constexpr DWORD kBody = 100;
constexpr DWORD kCommand = 0x2001;
constexpr DWORD kPeerId = 1;
constexpr DWORD kQuietMs = 2000;  // a run ends when nothing more arrived for this long

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

LARGE_INTEGER Now()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now;
}

std::vector<BYTE> PacketBytes()
{
    tagPacketHeader header{};
    header.dwCommand = kCommand;
    CCASPacket* packet = CreateCASPacket(&header);
    for (DWORD i = 0; i < kBody; ++i) {
        BYTE b = static_cast<BYTE>('a' + i % 26);
        packet->WriteValue(&b, 1);
    }
    CBuffer out;
    packet->EncodeBody(&out);
    packet->Release();
    return std::vector<BYTE>(out.m_pData, out.m_pData + out.m_dwLength);
}

std::vector<BYTE> DatagramBytes(const std::vector<BYTE>& packet)
{
    CBuffer out;
    CCASReader::Instance().WritePacket(packet.data(), static_cast<DWORD>(packet.size()), &out);
    return std::vector<BYTE>(out.m_pData, out.m_pData + out.m_dwLength);
}

sockaddr_in Loopback(WORD port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

struct Result {
    long long received = 0;
    double seconds = 0;
    bool Lossless(long long sent) const { return received == sent; }
};

// Sends count datagrams with send(), never more than window ahead of received, then waits
// until all arrived or the line went quiet. The time runs to the last arrival.
template <class Send>
Result Drive(long long count, long long window, const std::atomic<long long>& received, Send send)
{
    Result result;
    const LARGE_INTEGER start = Now();
    long long sent = 0;
    long long waitedFor = -1;
    ULONGLONG waitingSince = 0;
    while (sent < count) {
        const long long now = received.load(std::memory_order_acquire);
        if (sent - now >= window) {
            // A datagram lost inside the window would hold the sender for ever.
            if (now != waitedFor) {
                waitedFor = now;
                waitingSince = GetTickCount64();
            } else if (GetTickCount64() - waitingSince > kQuietMs) {
                break;
            }
            YieldProcessor();
            continue;
        }
        if (send()) ++sent;
    }
    long long seen = received.load();
    ULONGLONG quietSince = GetTickCount64();
    LARGE_INTEGER last = Now();
    while (seen < count && GetTickCount64() - quietSince < kQuietMs) {
        Sleep(0);
        const long long now = received.load();
        if (now != seen) {
            seen = now;
            quietSince = GetTickCount64();
            last = Now();
        }
    }
    if (seen == count) last = Now();
    result.received = seen;
    result.seconds = Seconds(start, last);
    return result;
}

class CCountingSink : public ICASSocketSink {
public:
    void OnReceive(const sockaddr_in*, CPacket* packet) override
    {
        const tagPacketHeader* header = dynamic_cast<tagPacketHeader*>(packet);
        if (header && header->dwCommand == kCommand) m_received.fetch_add(1, std::memory_order_release);
    }
    std::atomic<long long> m_received{0};
};

Result RunEngine(long long count, long long window, const std::vector<BYTE>& packet)
{
    CUDPSocketEngine& socketEngine = CUDPSocketEngine::Instance();
    CDunmarrowelEngine& chat = CDunmarrowelEngine::Instance();
    CCountingSink sink;
    socketEngine.SetSink(&sink);
    if (!socketEngine.Start(0, "127.0.0.1")) return Result();
    const sockaddr_in self = Loopback(socketEngine.GetLocalPort());
    chat.CreateSender(&self, kPeerId);
    const Result result = Drive(count, window, sink.m_received, [&] {
        return chat.SendData(kPeerId, packet.data(), static_cast<DWORD>(packet.size())) != FALSE;
    });
    chat.RemoveSender(nullptr, kPeerId);
    socketEngine.Stop();
    socketEngine.SetSink(nullptr);
    return result;
}

// A blocking UDP socket on loopback whose own thread counts the datagrams of the expected size.
class CBareReceiver {
public:
    explicit CBareReceiver(size_t size) : m_size(size)
    {
        m_socket = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
        sockaddr_in address = Loopback(0);
        bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        int length = sizeof address;
        getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_address = address;
        m_thread = std::thread([this] { Run(); });
    }
    ~CBareReceiver()
    {
        m_done = true;
        closesocket(m_socket);  // ends the blocked recvfrom
        m_thread.join();
    }
    void Run()
    {
        char block[4096];
        while (!m_done) {
            sockaddr_in from{};
            int fromLength = sizeof from;
            const int n = recvfrom(m_socket, block, sizeof block, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
            if (n == static_cast<int>(m_size)) m_received.fetch_add(1, std::memory_order_release);
        }
    }

    std::atomic<long long> m_received{0};
    sockaddr_in m_address{};

private:
    size_t m_size;
    SOCKET m_socket;
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

Result RunBare(long long count, long long window, const std::vector<BYTE>& datagram)
{
    CBareReceiver receiver(datagram.size());
    SOCKET sender = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    const Result result = Drive(count, window, receiver.m_received, [&] {
        return sendto(sender, reinterpret_cast<const char*>(datagram.data()), static_cast<int>(datagram.size()), 0,
                      reinterpret_cast<const sockaddr*>(&receiver.m_address), sizeof receiver.m_address) > 0;
    });
    closesocket(sender);
    return result;
}

// The engine's sending half alone: SendData to a peer that is a bare receiver.
Result RunEngineToBare(long long count, long long window, const std::vector<BYTE>& packet, size_t datagramSize)
{
    CUDPSocketEngine& socketEngine = CUDPSocketEngine::Instance();
    CDunmarrowelEngine& chat = CDunmarrowelEngine::Instance();
    CBareReceiver receiver(datagramSize);
    if (!socketEngine.Start(0, "127.0.0.1")) return Result();
    chat.CreateSender(&receiver.m_address, kPeerId);
    const Result result = Drive(count, window, receiver.m_received, [&] {
        return chat.SendData(kPeerId, packet.data(), static_cast<DWORD>(packet.size())) != FALSE;
    });
    chat.RemoveSender(nullptr, kPeerId);
    socketEngine.Stop();
    return result;
}

// The engine's receiving half alone: a bare sender's datagrams to the engine's sink.
Result RunBareToEngine(long long count, long long window, const std::vector<BYTE>& datagram)
{
    CUDPSocketEngine& socketEngine = CUDPSocketEngine::Instance();
    CCountingSink sink;
    socketEngine.SetSink(&sink);
    if (!socketEngine.Start(0, "127.0.0.1")) return Result();
    const sockaddr_in to = Loopback(socketEngine.GetLocalPort());
    SOCKET sender = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    const Result result = Drive(count, window, sink.m_received, [&] {
        return sendto(sender, reinterpret_cast<const char*>(datagram.data()), static_cast<int>(datagram.size()), 0,
                      reinterpret_cast<const sockaddr*>(&to), sizeof to) > 0;
    });
    closesocket(sender);
    socketEngine.Stop();
    socketEngine.SetSink(nullptr);
    return result;
}

double Rate(const Result& r) { return r.seconds > 0 ? static_cast<double>(r.received) / r.seconds : 0; }

void Print(const char* leg, long long window, long long count, const Result& r)
{

    std::printf("%-8s %7lld %9lld %9lld %9.3f %12.0f %s\n", leg, window, count, r.received, r.seconds, Rate(r),
                r.Lossless(count) ? "" : "LOSS");
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    const long long count = argc > 1 ? std::atoll(argv[1]) : 30000;
    if (count <= 0 || !CConnection::StartWinsock()) return 2;
    const std::vector<BYTE> packet = PacketBytes();
    const std::vector<BYTE> datagram = DatagramBytes(packet);
    std::printf("packet %zu bytes, datagram %zu bytes\n", packet.size(), datagram.size());
    std::printf("%-8s %7s %9s %9s %9s %12s\n", "leg", "window", "sent", "received", "seconds", "datagrams/s");

    // The two legs take turns, so a change in the machine's load falls on both.
    const long long windows[] = {16, 128};
    double bestEngine = 0;
    double bestBare = 0;
    for (int round = 0; round < 3; ++round) {
        for (long long window : windows) {
            const Result engine = RunEngine(count, window, packet);
            Print("engine", window, count, engine);
            if (engine.Lossless(count) && Rate(engine) > bestEngine) bestEngine = Rate(engine);
            const Result bare = RunBare(count, window, datagram);
            Print("bare", window, count, bare);
            if (bare.Lossless(count) && Rate(bare) > bestBare) bestBare = Rate(bare);
        }
    }
    // The two halves of the engine, each against the bare other half.
    for (long long window : windows) {
        Print("send", window, count, RunEngineToBare(count, window, packet, datagram.size()));
        Print("receive", window, count, RunBareToEngine(count, window, datagram));
    }
    std::printf("best lossless: engine %.0f/s, bare %.0f/s, engine/bare %.2f\n", bestEngine, bestBare,
                bestBare > 0 ? bestEngine / bestBare : 0.0);
    const bool ok = bestEngine > 0 && bestBare > 0;
    std::printf("%s\n", ok ? "bench: complete" : "bench: INCOMPLETE");
    return ok ? 0 : 1;
}
