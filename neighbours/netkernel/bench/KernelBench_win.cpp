// The kernel's TCP path on loopback, measured in one run beside plain Winsock programs doing
// the same job on the same bytes:
//   throughput  64-byte packets queued by id through CQueueService in batches of 256 (each
//               connection's packets of a batch delivered together), sent by CTCPClient
//               connections, read by accepted CTCPClient items that check every packet; beside
//               a plain program that gathers 64 KiB writes and reads 256 KiB at a time, for
//               1, 16, 64 and 256 connections (and, with --per-packet, the plain program making
//               one blocking send per packet);
//   roundtrip   a 64-byte request answered by a plain echo peer, 100,000 times, from a
//               CTCPClient whose sink sends the next request when the reply arrives; beside a
//               plain blocking client: median and 99th percentile;
//   memory      the working set sampled during a 10-million-packet run on 64 connections,
//               against its value after a warm-up.
// Legs alternate over a few rounds; the table shows the median round and the ratio of medians.
//   netkernel_bench [throughput|roundtrip|memory|all] [--packets N] [--rounds R]
//                   [--iterations N] [--soak N] [--connections 1,16,64,256] [--per-packet]
//                   [--no-plain]
#include <winsock2.h>
#include <windows.h>

#include <cstdio>
#include <memory>

#include "BenchSupport.h"
#include "common/Buffer.h"
#include "netkernel/QueueService.h"
#include "netkernel/TCPClient.h"
#include "netkernel/TransferManager.h"

using namespace nkbench;

namespace {

constexpr DWORD kRunTimeoutMs = 600000;
// Output a sending connection may hold before its sender waits.
constexpr DWORD kOutputLimit = 1024 * 1024;

// Reads every whole frame of an accepted connection in place, checks it and removes what it
// read in one step.
class CCheckingSink : public ITCPSocketSink {
public:
    explicit CCheckingSink(int connections)
    {
        for (int i = 0; i < connections; ++i) m_checkers.emplace_back(LengthPrefixedFormat());
    }
    BOOL OnConnected(CTCPClient*) override
    {
        ++m_connected;
        return TRUE;
    }
    BOOL OnDropped(CTCPClient*, int) override { return TRUE; }
    BOOL OnPacket(CTCPClient*, CPacket*) override { return TRUE; }
    CPacket* ReadBuffer(CBuffer* input, CTCPClient* connection) override
    {
        CFrameChecker& checker = m_checkers[connection->GetSocketID()];
        const long long before = checker.Packets();
        const size_t used = checker.Consume(input->m_pData, input->m_dwLength);
        if (used) input->Remove(static_cast<DWORD>(used));
        m_packets += checker.Packets() - before;
        return nullptr;
    }
    BOOL Bind(CTCPClient*, DWORD) override { return TRUE; }
    BOOL Unbind(CTCPClient*) override { return TRUE; }

    bool Faulty() const
    {
        for (const CFrameChecker& c : m_checkers)
            if (c.Faulty()) return true;
        return false;
    }

    std::atomic<int> m_connected{0};
    std::atomic<long long> m_packets{0};

private:
    std::vector<CFrameChecker> m_checkers;
};

// Hands queued bytes to the sending connection of their id; while its output is full it
// waits for room, so the queue behind it fills and holds its producer back.
class CRouter : public IQueueServiceSink {
public:
    BOOL OnQueueData(DWORD id, const void* data, DWORD length) override
    {
        CTCPClient* client = m_clients[id];
        while (!client->SendPacket(data, length))
            if (!client->WaitForOutputBelow(kOutputLimit - length, INFINITE)) return TRUE;
        return TRUE;
    }
    std::vector<CTCPClient*> m_clients;
};

// Kernel connections on loopback: senders (ids 0..n-1) and the items accepted for them.
class CKernelLinks {
public:
    CKernelLinks(int connections, ITCPSocketSink& senderSink, CCheckingSink& receivers)
    {
        WORD port = 0;
        SOCKET listener = ListenLoopback(port);
        std::thread acceptor([&] {
            for (int i = 0; i < connections; ++i) {
                sockaddr_in peer{};
                int length = sizeof peer;
                SOCKET s = accept(listener, reinterpret_cast<sockaddr*>(&peer), &length);
                auto* item = new CTCPClient(s, &peer, &receivers);
                item->SetSocketID(static_cast<DWORD>(i));
                if (!item->AttachTo(INVALID_SOCKET, nullptr)) item->Release();
            }
        });
        for (int i = 0; i < connections; ++i) {
            auto* client = new CTCPClient(&senderSink);
            client->SetSocketID(static_cast<DWORD>(i));
            client->SetOutputLimit(kOutputLimit);
            client->ConnectTo("127.0.0.1", port, TRUE);
            m_senders.push_back(client);
        }
        acceptor.join();
        closesocket(listener);
        while (receivers.m_connected < connections) Sleep(1);
    }
    // The transfer manager's last stop ends and frees the connections.
    std::vector<CTCPClient*> m_senders;
};

class CQuietSink : public ITCPSocketSink {
public:
    BOOL OnConnected(CTCPClient*) override { return TRUE; }
    BOOL OnDropped(CTCPClient*, int) override { return TRUE; }
    BOOL OnPacket(CTCPClient*, CPacket*) override { return TRUE; }
    CPacket* ReadBuffer(CBuffer*, CTCPClient*) override { return nullptr; }
    BOOL Bind(CTCPClient*, DWORD) override { return TRUE; }
    BOOL Unbind(CTCPClient*) override { return TRUE; }
};

// Packets a producer gathers before it hands them to the queue in one step.
constexpr DWORD kBatchPackets = 256;

void HandOver(CQueueService& queue, CQueueBatch& batch)
{
    while (!queue.AddBatch(batch)) queue.WaitForRoom(batch.GetQueueBytes(), INFINITE);
}

// Queues packets round-robin over the connections, numbering each connection's packets on from
// sequence, in batches; a refused batch waits for room.
void Produce(CQueueService& queue, long long packets, std::vector<DWORD>& sequence)
{
    const int connections = static_cast<int>(sequence.size());
    BYTE packet[kPacketSize];
    const IPacketFormat& format = LengthPrefixedFormat();
    CQueueBatch batch;
    for (long long p = 0; p < packets; ++p) {
        const DWORD id = static_cast<DWORD>(p % connections);
        format.Write(packet, sequence[id]++);
        batch.Add(id, packet, kPacketSize);
        if ((p + 1) % kBatchPackets == 0) HandOver(queue, batch);
    }
    HandOver(queue, batch);
}

bool WaitFor(const std::atomic<long long>& counter, long long target)
{
    const ULONGLONG start = GetTickCount64();
    while (counter < target) {
        if (GetTickCount64() - start > kRunTimeoutMs) return false;
        Sleep(1);
    }
    return true;
}

// warmUp packets first, on the same connections; then the measured packets. With a sampler,
// the working set after the warm-up goes to *warmed and the sampler runs during the measure.
Throughput RunKernel(int connections, long long packets, long long warmUp = 0, CMemorySampler* sampler = nullptr,
                     SIZE_T* warmed = nullptr)
{
    Throughput result;
    if (!CTransferManager::StartService()) return result;
    {
        CCheckingSink receivers(connections);
        CQuietSink senders;
        CKernelLinks links(connections, senders, receivers);
        CRouter router;
        router.m_clients = links.m_senders;
        CQueueService queue(&router);
        queue.StartThread();
        std::vector<DWORD> sequence(connections, 0);
        Produce(queue, warmUp, sequence);
        if (WaitFor(receivers.m_packets, warmUp)) {
            if (warmed) *warmed = CMemorySampler::WorkingSet();
            if (sampler) sampler->Start();
            const double start = NowSeconds();
            Produce(queue, packets, sequence);
            result.complete = WaitFor(receivers.m_packets, warmUp + packets) && !receivers.Faulty();
            result.seconds = NowSeconds() - start;
        }
        queue.StopThread(INFINITE);
        CTransferManager::StopService();  // ends every connection while the sinks live
    }
    return result;
}

void Throughputs(const BenchOptions& options, bool& ok)
{
    PrintThroughputHeader();
    const IPacketFormat& format = LengthPrefixedFormat();
    for (int connections : options.connections) {
        std::vector<double> kernel, plain, perPacket;
        const long long slowPackets = options.packets / 50 + connections;
        for (int round = 0; round < options.rounds; ++round) {
            const Throughput p = options.plain ? RunPlainThroughput(format, connections, options.packets, true)
                                               : Throughput{true, 1};
            const Throughput k = RunKernel(connections, options.packets);
            ok = ok && p.complete && k.complete;
            plain.push_back(p.Rate(options.packets));
            kernel.push_back(k.Rate(options.packets));
            if (options.perPacket) {
                const Throughput s = RunPlainThroughput(format, connections, slowPackets, false);
                ok = ok && s.complete;
                perPacket.push_back(s.Rate(slowPackets));
            }
        }
        // Without the plain program (--no-plain) there is nothing to compare with: no ratios.
        const double base = options.plain ? Median(plain) : -1;
        if (options.plain) PrintThroughputRow("plain, 64 KiB writes, 256 KiB reads", connections, options.packets, plain, -1);
        PrintThroughputRow("kernel", connections, options.packets, kernel, base > 0 ? Median(kernel) / base : -1);
        if (options.perPacket)
            PrintThroughputRow("plain, one send per packet (old)", connections, slowPackets, perPacket,
                               base > 0 ? Median(perPacket) / base : -1);
    }
}

// The kernel client's side of the ping-pong: each reply is timed and answered by the next
// request, on the completion thread that read it.
class CPingSink : public ITCPSocketSink {
public:
    CPingSink(int warmUp, int iterations) : m_warmUp(warmUp), m_total(warmUp + iterations)
    {
        m_samples.reserve(iterations);
        m_done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    }
    ~CPingSink() { CloseHandle(m_done); }
    BOOL OnConnected(CTCPClient* connection) override
    {
        SendNext(connection);
        return TRUE;
    }
    BOOL OnDropped(CTCPClient*, int) override
    {
        SetEvent(m_done);
        return TRUE;
    }
    BOOL OnPacket(CTCPClient*, CPacket*) override { return TRUE; }
    CPacket* ReadBuffer(CBuffer* input, CTCPClient* connection) override
    {
        const IPacketFormat& format = LengthPrefixedFormat();
        const DWORD size = format.FrameSize(input->m_pData, input->m_dwLength);
        if (size == 0 || size > input->m_dwLength) return nullptr;
        const double took = NowSeconds() - m_sent;
        DWORD sequence = 0;
        if (!format.ReadSequence(input->m_pData, size, sequence) || sequence != m_next - 1) m_faulty = true;
        input->Remove(size);
        if (static_cast<int>(m_next) > m_warmUp) m_samples.push_back(took * 1e6);
        if (static_cast<int>(m_next) < m_total) {
            SendNext(connection);
        } else {
            SetEvent(m_done);
        }
        return nullptr;
    }
    BOOL Bind(CTCPClient*, DWORD) override { return TRUE; }
    BOOL Unbind(CTCPClient*) override { return TRUE; }

    HANDLE m_done;
    std::vector<double> m_samples;
    bool m_faulty = false;

private:
    void SendNext(CTCPClient* connection)
    {
        BYTE request[kPacketSize];
        LengthPrefixedFormat().Write(request, m_next++);
        m_sent = NowSeconds();
        connection->SendPacket(request, kPacketSize);
    }

    const int m_warmUp;
    const int m_total;
    DWORD m_next = 0;
    double m_sent = 0;
};

std::vector<double> RunKernelPingPong(int iterations)
{
    std::vector<double> samples;
    if (!CTransferManager::StartService()) return samples;
    {
        CPlainEchoServer echo(LengthPrefixedFormat());
        CPingSink sink(iterations / 20 + 1, iterations);
        auto* client = new CTCPClient(&sink);
        if (client->ConnectTo("127.0.0.1", echo.Port(), TRUE)) {
            WaitForSingleObject(sink.m_done, kRunTimeoutMs);
            client->Destroy(0);
        } else {
            client->Release();
        }
        if (!sink.m_faulty && !echo.Faulty() && sink.m_samples.size() == static_cast<size_t>(iterations))
            samples = sink.m_samples;
        CTransferManager::StopService();
    }
    return samples;
}

void RoundTrips(const BenchOptions& options, bool& ok)
{
    for (int round = 0; round < options.rounds; ++round) {
        std::vector<double> plain = options.plain ? RunPlainPingPong(LengthPrefixedFormat(), options.iterations)
                                                  : std::vector<double>(1, 1.0);
        std::vector<double> kernel = RunKernelPingPong(options.iterations);
        ok = ok && !plain.empty() && !kernel.empty();
        const Percentiles p = Summarise(plain);
        std::printf("round trip, round %d of %d, %d exchanges of %lu bytes:\n", round + 1, options.rounds,
                    options.iterations, static_cast<unsigned long>(kPacketSize));
        PrintRoundTripRow("  plain blocking ping-pong", p, p);
        PrintRoundTripRow("  kernel", Summarise(kernel), p);
    }
}

void MemorySoak(const BenchOptions& options, bool& ok)
{
    const int connections = 64;
    CMemorySampler sampler;
    SIZE_T warmed = 0;
    const Throughput soak = RunKernel(connections, options.soak, options.soak / 10 + connections, &sampler, &warmed);
    const SIZE_T peak = sampler.Stop();
    ok = ok && soak.complete;
    std::printf("memory: working set %zu KiB after the warm-up, at most %zu KiB during %lld packets on %d "
                "connections (%+.1f MB); %.0f packets/s\n",
                warmed / 1024, peak / 1024, options.soak, connections,
                (static_cast<double>(peak) - static_cast<double>(warmed)) / 1e6, soak.Rate(options.soak));
}

}  // namespace

int main(int argc, char** argv)
{
    BenchOptions options;
    if (!ParseOptions(argc, argv, options)) {
        std::printf("usage: netkernel_bench [throughput|roundtrip|memory|all] [--packets N] [--rounds R] "
                    "[--iterations N] [--soak N] [--connections 1,16,64,256] [--per-packet] [--no-plain] "
                    "[--threads N]\n");
        return 2;
    }
    if (!CConnection::StartWinsock()) return 2;
    CTransferManager::SetWorkerCount(options.threads);
    bool ok = true;
    if (options.Wants("throughput")) Throughputs(options, ok);
    if (options.Wants("roundtrip")) RoundTrips(options, ok);
    if (options.Wants("memory")) MemorySoak(options, ok);
    std::printf("connections still alive: %ld\n", CTCPClient::GetLiveCount());
    ok = ok && CTCPClient::GetLiveCount() == 0;
    std::printf("%s\n", ok ? "bench: complete" : "bench: INCOMPLETE");
    return ok ? 0 : 1;
}
