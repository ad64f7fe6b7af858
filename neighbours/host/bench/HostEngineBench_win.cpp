// The host's service engine on loopback, measured in one run beside plain Winsock programs
// doing the same job on the same bytes (64-byte link packets: the 12-byte "KQ" header and a
// 52-byte body carrying a sequence number that every reader checks):
//   throughput  sending: packets made with CreatePacket and queued with SendPacket, as the
//               login view and the hall do, to a plain peer that reads 256 KiB at a time;
//               receiving: a plain peer pushing 64 KiB writes to engine items whose sink gets
//               each packet; beside a plain program with 64 KiB writes and 256 KiB reads, for
//               1, 16, 64 and 256 connections (with --per-packet also the plain program making
//               one blocking send per packet);
//   roundtrip   a request answered by a plain echo peer, 100,000 times, the next request sent
//               by the sink when the reply arrives; beside a plain blocking client;
//   memory      the working set sampled while 10 million packets are sent on 64 connections,
//               against its value after a warm-up.
//   host_engine_bench [throughput|roundtrip|memory|all] [--packets N] [--rounds R]
//                     [--iterations N] [--soak N] [--connections 1,16,64,256] [--per-packet]
//                     [--no-plain]
#include <winsock2.h>
#include <windows.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <typeinfo>

#include "BenchSupport.h"
#include "common/Packet.h"
#include "socketengine/TCPSocketEngine.h"
#include "host/HostEngine.h"
#include "netkernel/TCPClient.h"
#include "netkernel/TransferManager.h"
#include "toolkit/TempldateHelper.h"

using namespace nkbench;

namespace {

constexpr DWORD kBodySize = kPacketSize - 12;
constexpr DWORD kRunTimeoutMs = 600000;
constexpr DWORD kCommand = 2;

struct Engine {
    IHostEngine* host = nullptr;
    ITCPSocketEngine* sockets = nullptr;
    ITCPSocketEngine2* items = nullptr;
};

// Finds a packet's header as the link sinks do (dynamic_cast<tagPacketHeader*>), but casts
// once per class of packet: a packet of the class seen last has its header where the cast
// found it. The checker is the benchmark's own work, and a cast that searches the classes
// across libraries for every packet would be charged to the engine.
class CHeaderFinder {
public:
    const tagPacketHeader* Find(CPacket* packet)
    {
        const std::type_info* type = &typeid(*packet);
        if (type != m_type) {
            const tagPacketHeader* header = dynamic_cast<tagPacketHeader*>(packet);
            if (!header) return nullptr;
            m_type = type;
            m_offset = reinterpret_cast<const char*>(header) - reinterpret_cast<const char*>(packet);
        }
        return reinterpret_cast<const tagPacketHeader*>(reinterpret_cast<const char*>(packet) + m_offset);
    }

private:
    const std::type_info* m_type = nullptr;
    std::ptrdiff_t m_offset = 0;
};

// Counts the links and checks every packet it is given, per connection id (1..n).
class CCheckingSink : public ITCPSocketSink {
public:
    explicit CCheckingSink(int connections) : m_next(connections + 1, 0), m_headers(connections + 1) {}
    BOOL OnConnected(CTCPClient*) override
    {
        ++m_connected;
        return TRUE;
    }
    BOOL OnDropped(CTCPClient*, int) override { return TRUE; }
    BOOL OnPacket(CTCPClient* connection, CPacket* packet) override
    {
        const tagPacketHeader* header = m_headers[connection->GetSocketID()].Find(packet);
        DWORD sequence = 0;
        DWORD& next = m_next[connection->GetSocketID()];
        if (!header || header->dwCommand != kCommand || packet->GetSize() != kBodySize ||
            !packet->ReadValue(&sequence, 4) || sequence != next)
            m_faulty = true;
        next = sequence + 1;
        ++m_packets;
        return TRUE;
    }
    CPacket* ReadBuffer(CBuffer*, CTCPClient*) override { return nullptr; }
    BOOL Bind(CTCPClient*, DWORD) override { return TRUE; }
    BOOL Unbind(CTCPClient*) override { return TRUE; }

    std::atomic<int> m_connected{0};
    std::atomic<long long> m_packets{0};
    std::atomic<bool> m_faulty{false};

private:
    std::vector<DWORD> m_next;
    std::vector<CHeaderFinder> m_headers;  // per connection: a connection is read by one thread at a time
};

bool Connect(const Engine& engine, int connections, WORD port, CCheckingSink& sink)
{
    for (int c = 1; c <= connections; ++c) {
        CTCPClient* item = engine.items->GetSocketItem(static_cast<DWORD>(c), TRUE, 0, &sink);
        if (!item || !item->ConnectTo("127.0.0.1", port, TRUE)) return false;
    }
    const ULONGLONG start = GetTickCount64();
    while (sink.m_connected < connections)
        if (GetTickCount64() - start > 30000) return false;
        else Sleep(1);
    return true;
}

// A packet made as the engine's callers make one; the caller releases it.
CPacket* MakePacket(const Engine& engine, DWORD sequence)
{
    tagPacketHeader header{};
    header.dwCommand = kCommand;
    CPacket* packet = nullptr;
    if (!engine.host->CreatePacket(&packet, header)) return nullptr;
    BYTE body[kBodySize];
    std::memcpy(body, &sequence, 4);
    std::memset(body + 4, 'b', kBodySize - 4);
    packet->WriteValue(body, kBodySize);
    return packet;
}

// Sends packets round-robin over the connections; a send refused while the engine's queue is
// full is tried again a moment later.
bool Produce(const Engine& engine, int connections, long long packets, std::vector<DWORD>& sequence)
{
    for (long long p = 0; p < packets; ++p) {
        const DWORD id = static_cast<DWORD>(p % connections + 1);
        CPacket* packet = MakePacket(engine, sequence[id]++);
        if (!packet) return false;
        while (!engine.sockets->SendPacket(id, packet, TRUE)) Sleep(1);
        packet->Release();
    }
    return true;
}

Throughput RunSending(const Engine& engine, int connections, long long packets, long long warmUp = 0,
                      CMemorySampler* sampler = nullptr, SIZE_T* warmed = nullptr)
{
    Throughput result;
    if (!engine.host->Start()) return result;
    {
        CPlainCheckingServer server(LinkHeaderFormat(), connections);
        CCheckingSink sink(connections);
        std::vector<DWORD> sequence(connections + 1, 0);
        if (Connect(engine, connections, server.Port(), sink) && Produce(engine, connections, warmUp, sequence) &&
            server.WaitFor(warmUp, kRunTimeoutMs)) {
            if (warmed) *warmed = CMemorySampler::WorkingSet();
            if (sampler) sampler->Start();
            const double start = NowSeconds();
            result.complete = Produce(engine, connections, packets, sequence) &&
                              server.WaitFor(warmUp + packets, kRunTimeoutMs) && !server.Faulty();
            result.seconds = NowSeconds() - start;
        }
        engine.host->Stop();
    }
    return result;
}

Throughput RunReceiving(const Engine& engine, int connections, long long packets)
{
    Throughput result;
    if (!engine.host->Start()) return result;
    {
        const long long share = packets / connections;
        CPlainPushServer server(LinkHeaderFormat(), connections, share);
        CCheckingSink sink(connections);
        if (Connect(engine, connections, server.Port(), sink)) {
            const double start = NowSeconds();
            server.Go();
            const ULONGLONG began = GetTickCount64();
            while (sink.m_packets < share * connections && GetTickCount64() - began < kRunTimeoutMs) Sleep(1);
            result.seconds = NowSeconds() - start;
            result.complete = sink.m_packets == share * connections && !sink.m_faulty;
        }
        engine.host->Stop();
    }
    return result;
}

void Throughputs(const Engine& engine, const BenchOptions& options, bool& ok)
{
    PrintThroughputHeader();
    const IPacketFormat& format = LinkHeaderFormat();
    for (int connections : options.connections) {
        const long long packets = options.packets / connections * connections;
        const long long slowPackets = options.packets / 50 + connections;
        std::vector<double> plain, sending, receiving, perPacket;
        for (int round = 0; round < options.rounds; ++round) {
            const Throughput p = options.plain ? RunPlainThroughput(format, connections, packets, true)
                                               : Throughput{true, 1};
            const Throughput s = RunSending(engine, connections, packets);
            const Throughput r = RunReceiving(engine, connections, packets);
            ok = ok && p.complete && s.complete && r.complete;
            plain.push_back(p.Rate(packets));
            sending.push_back(s.Rate(packets));
            receiving.push_back(r.Rate(packets));
            if (options.perPacket) {
                const Throughput o = RunPlainThroughput(format, connections, slowPackets, false);
                ok = ok && o.complete;
                perPacket.push_back(o.Rate(slowPackets));
            }
        }
        // Without the plain program (--no-plain) there is nothing to compare with: no ratios.
        const double base = options.plain ? Median(plain) : -1;
        if (options.plain) PrintThroughputRow("plain, 64 KiB writes, 256 KiB reads", connections, packets, plain, -1);
        PrintThroughputRow("engine sending", connections, packets, sending, base > 0 ? Median(sending) / base : -1);
        PrintThroughputRow("engine receiving", connections, packets, receiving, base > 0 ? Median(receiving) / base : -1);
        if (options.perPacket)
            PrintThroughputRow("plain, one send per packet (old)", connections, slowPackets, perPacket,
                               base > 0 ? Median(perPacket) / base : -1);
    }
}

// The engine's side of the ping-pong: each reply is timed and answered by the next request,
// sent through the engine from the thread that read the reply.
class CPingSink : public CCheckingSink {
public:
    CPingSink(const Engine& engine, int warmUp, int iterations)
        : CCheckingSink(1), m_engine(engine), m_warmUp(warmUp), m_total(warmUp + iterations)
    {
        m_samples.reserve(iterations);
        m_done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    }
    ~CPingSink() { CloseHandle(m_done); }
    BOOL OnConnected(CTCPClient* connection) override
    {
        CCheckingSink::OnConnected(connection);
        SendNext();
        return TRUE;
    }
    BOOL OnDropped(CTCPClient*, int) override
    {
        SetEvent(m_done);
        return TRUE;
    }
    BOOL OnPacket(CTCPClient* connection, CPacket* packet) override
    {
        const double took = NowSeconds() - m_sent;
        CCheckingSink::OnPacket(connection, packet);
        if (static_cast<int>(m_sequence) > m_warmUp) m_samples.push_back(took * 1e6);
        if (static_cast<int>(m_sequence) < m_total) {
            SendNext();
        } else {
            SetEvent(m_done);
        }
        return TRUE;
    }

    HANDLE m_done;
    std::vector<double> m_samples;

private:
    void SendNext()
    {
        CPacket* packet = MakePacket(m_engine, m_sequence++);
        m_sent = NowSeconds();
        if (!packet || !m_engine.sockets->SendPacket(1, packet, FALSE)) m_faulty = true;
    }

    const Engine& m_engine;
    const int m_warmUp;
    const int m_total;
    DWORD m_sequence = 0;
    double m_sent = 0;
};

std::vector<double> RunEnginePingPong(const Engine& engine, int iterations)
{
    std::vector<double> samples;
    if (!engine.host->Start()) return samples;
    {
        CPlainEchoServer echo(LinkHeaderFormat());
        CPingSink sink(engine, iterations / 20 + 1, iterations);
        CTCPClient* item = engine.items->GetSocketItem(1, TRUE, 0, &sink);
        if (item && item->ConnectTo("127.0.0.1", echo.Port(), TRUE)) WaitForSingleObject(sink.m_done, kRunTimeoutMs);
        engine.host->Stop();
        if (!sink.m_faulty && !echo.Faulty() && sink.m_samples.size() == static_cast<size_t>(iterations))
            samples = sink.m_samples;
    }
    return samples;
}

void RoundTrips(const Engine& engine, const BenchOptions& options, bool& ok)
{
    for (int round = 0; round < options.rounds; ++round) {
        std::vector<double> plain = options.plain ? RunPlainPingPong(LinkHeaderFormat(), options.iterations)
                                                  : std::vector<double>(1, 1.0);
        std::vector<double> measured = RunEnginePingPong(engine, options.iterations);
        ok = ok && !plain.empty() && !measured.empty();
        const Percentiles p = Summarise(plain);
        std::printf("round trip, round %d of %d, %d exchanges of %lu bytes:\n", round + 1, options.rounds,
                    options.iterations, static_cast<unsigned long>(kPacketSize));
        PrintRoundTripRow("  plain blocking ping-pong", p, p);
        PrintRoundTripRow("  engine", Summarise(measured), p);
    }
}

void MemorySoak(const Engine& engine, const BenchOptions& options, bool& ok)
{
    const int connections = 64;
    CMemorySampler sampler;
    SIZE_T warmed = 0;
    const Throughput soak = RunSending(engine, connections, options.soak, options.soak / 10 + connections, &sampler,
                                       &warmed);
    const SIZE_T peak = sampler.Stop();
    ok = ok && soak.complete;
    std::printf("memory: working set %zu KiB after the warm-up, at most %zu KiB while %lld packets were sent on %d "
                "connections (%+.1f MB); %.0f packets/s\n",
                warmed / 1024, peak / 1024, options.soak, connections,
                (static_cast<double>(peak) - static_cast<double>(warmed)) / 1e6, soak.Rate(options.soak));
}

}  // namespace

int main(int argc, char** argv)
{
    BenchOptions options;
    if (!ParseOptions(argc, argv, options)) {
        std::printf("usage: host_engine_bench [throughput|roundtrip|memory|all] [--packets N] [--rounds R] "
                    "[--iterations N] [--soak N] [--connections 1,16,64,256] [--per-packet] [--no-plain] "
                    "[--threads N]\n");
        return 2;
    }
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    CTransferManager::SetWorkerCount(options.threads);
    CTempldateHelper<IHostEngine> helper(IID_IHostEngine, VER_IHostEngine, HOST_ENGINE_MODULE, HOST_ENGINE_CREATOR);
    if (!helper.CreateInstance()) {
        std::printf("engine: %s\n", helper.m_szErrorText);
        return 1;
    }
    Engine engine;
    engine.host = helper.GetInterface();
    engine.sockets = static_cast<ITCPSocketEngine*>(engine.host->QuerySocketEngine(IID_ITCPSocketEngine, INTERFACE_VERSION));
    engine.items = static_cast<ITCPSocketEngine2*>(engine.host->QuerySocketEngine(IID_ITCPSocketEngine2, INTERFACE_VERSION));
    bool ok = engine.sockets && engine.items;
    if (ok && options.Wants("throughput")) Throughputs(engine, options, ok);
    if (ok && options.Wants("roundtrip")) RoundTrips(engine, options, ok);
    if (ok && options.Wants("memory")) MemorySoak(engine, options, ok);
    helper.CloseInstance();
    WSACleanup();
    std::printf("connections still alive: %ld\n", CTCPClient::GetLiveCount());
    ok = ok && CTCPClient::GetLiveCount() == 0;
    std::printf("%s\n", ok ? "bench: complete" : "bench: INCOMPLETE");
    return ok ? 0 : 1;
}
