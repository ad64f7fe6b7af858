// TCP path benchmark. Packets of 64 bytes (a 16-bit length and 62 bytes of body) go from
// sending connections to receiving connections on loopback, with 1 and with 64 connections:
//   kernel:   queued by id through CQueueService, sent by CTCPClient on the completion port,
//             read back by accepted CTCPClient items that cut the frames and count packets;
//   baseline: one blocking send() per packet, one blocking recv() loop per receiver.
// The working set is taken before and after a kernel run of the full count, after a warm-up,
// to show that memory does not grow with the number of packets.
//   netkernel_bench [packets]     (default 1000000)
#include <winsock2.h>
#include <windows.h>
#include <psapi.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "common/Buffer.h"
#include "common/Packet.h"
#include "netkernel/QueueService.h"
#include "netkernel/TCPClient.h"
#include "netkernel/TransferManager.h"

namespace {

constexpr DWORD kPacketSize = 64;
// Bounds the wait for the kernel leg's packets; the blocking leg has no timer and ends when its
// threads do.
constexpr DWORD kRunTimeoutMs = 300000;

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

// One received packet; the reader makes one per frame as a protocol engine would.
class CBenchPacket : public CPacket {
public:
    // The frame's bytes are already dropped by ReadBuffer, so the packet has no body to give; only
    // its arrival counts.
    BYTE* GetBuffer() const override { return nullptr; }
    DWORD GetSize() const override { return 0; }
    BOOL LoadPacket(BYTE*, DWORD) override { return TRUE; }
    BOOL EncodeBody(CBuffer*) override { return TRUE; }
    BOOL ReadValue(void*, UINT) override { return FALSE; }
    BOOL WriteValue(void*, UINT) override { return FALSE; }
    BOOL ReadString(CString&) override { return FALSE; }
    BOOL WriteString(const char*) override { return FALSE; }
};

// One sink serves all connections of its side, so the counters are atomic: callbacks raise them
// while RunKernel's thread polls them.
class CCountingSink : public ITCPSocketSink {
public:
    BOOL OnConnected(CTCPClient*) override
    {
        ++m_connected;
        return TRUE;
    }
    BOOL OnDropped(CTCPClient*, int) override { return TRUE; }
    BOOL OnPacket(CTCPClient*, CPacket*) override
    {
        ++m_packets;
        return TRUE;
    }
    // Cuts one frame from the front of input. The length field counts the body alone, so a frame
    // is 2 + 62 = 64 bytes here. An incomplete head or body returns null and leaves input
    // untouched, so the next call starts again at the same length field.
    CPacket* ReadBuffer(CBuffer* input, CTCPClient*) override
    {
        if (input->m_dwLength < 2) return nullptr;
        WORD length = 0;
        std::memcpy(&length, input->m_pData, 2);
        if (input->m_dwLength < 2u + length) return nullptr;
        input->Remove(2u + length);
        return new CBenchPacket;
    }
    BOOL Bind(CTCPClient*, DWORD) override { return TRUE; }
    BOOL Unbind(CTCPClient*) override { return TRUE; }

    std::atomic<long> m_connected{0};
    std::atomic<long long> m_packets{0};
};

// Hands queued bytes to the sending connection of their id, waiting while its output is full.
class CRouter : public IQueueServiceSink {
public:
    // The id is an index into m_clients; an unknown one is dropped. Retrying here holds up the
    // queue thread, so later entries wait for this one and each connection's order is kept.
    BOOL OnQueueData(DWORD id, const void* data, DWORD length) override
    {
        if (id >= m_clients.size()) return TRUE;
        while (!m_clients[id]->SendPacket(data, length)) {
            // Gives this entry up when OnRun returns FALSE. The receivers' count then stays short
            // of the target and the run ends as incomplete.
            if (!m_clients[id]->OnRun()) return TRUE;
            Sleep(0);
        }
        return TRUE;
    }
    // Filled before the queue thread starts and not changed while it runs, so OnQueueData reads it
    // without a lock.
    std::vector<CTCPClient*> m_clients;
};

// Binds to port 0, which lets the system choose a free port, then reads that port back for the
// connecting side.
SOCKET Listen(WORD& port)
{
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(s, SOMAXCONN);
    int length = sizeof address;
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return s;
}

// Writes the body length 62 in host byte order, as both readers copy it back with memcpy.
std::string PacketBytes()
{
    std::string bytes(kPacketSize, 'p');
    const WORD body = kPacketSize - 2;
    std::memcpy(&bytes[0], &body, 2);
    return bytes;
}

bool WaitFor(const std::atomic<long long>& counter, long long target, DWORD ms)
{
    const ULONGLONG start = GetTickCount64();
    while (counter.load() < target) {
        if (GetTickCount64() - start > ms) return false;
        Sleep(1);
    }
    return true;
}

// The defaults describe a failed run, so RunKernel's early return prints as incomplete with a rate
// of 0.
struct Result {
    bool complete = false;
    double seconds = 0;
};

Result RunKernel(int connections, long long packets)
{
    Result result;
    if (!CTransferManager::StartService()) return result;
    WORD port = 0;
    SOCKET listener = Listen(port);
    CCountingSink receivers;
    CCountingSink senders;
    // Accepting needs its own thread because this one is busy in blocking ConnectTo calls. It
    // works on locals by reference, so it is joined before they go.
    std::thread acceptor([&] {
        for (int i = 0; i < connections; ++i) {
            sockaddr_in peer{};
            int length = sizeof peer;
            SOCKET s = accept(listener, reinterpret_cast<sockaddr*>(&peer), &length);
            auto* item = new CTCPClient(s, &peer, &receivers);
            if (!item->AttachTo(INVALID_SOCKET, nullptr)) item->Release();
        }
    });
    CRouter router;
    for (int i = 0; i < connections; ++i) {
        auto* client = new CTCPClient(&senders);
        // Matches the client's index in m_clients, which is also the id packets are queued under.
        client->SetSocketID(static_cast<DWORD>(i));
        client->ConnectTo("127.0.0.1", port, TRUE);
        router.m_clients.push_back(client);
    }
    acceptor.join();
    while (senders.m_connected < connections || receivers.m_connected < connections) Sleep(1);

    const std::string bytes = PacketBytes();
    CQueueService queue(&router);
    queue.StartThread();
    // Timing starts once both sides report every connection, so setup is not measured.
    const LARGE_INTEGER start = Now();
    // Deals packets out in turn: with 64 connections, packets 0 and 64 both go to connection 0. An
    // entry takes 64 + 8 = 72 bytes, so the default 4 MiB limit holds 58254 of them; past that the
    // add is refused and retried.
    for (long long p = 0; p < packets; ++p) {
        while (!queue.AddToQueue(static_cast<DWORD>(p % connections), bytes.data(), kPacketSize)) Sleep(0);
    }
    result.complete = WaitFor(receivers.m_packets, packets, kRunTimeoutMs);
    result.seconds = Seconds(start, Now());
    // The queue thread must end before the clients are destroyed, since it delivers what is left
    // through the router's raw pointers.
    queue.StopThread(INFINITE);
    for (CTCPClient* client : router.m_clients) client->Destroy(0);
    CTransferManager::StopService();  // ends the accepted items too
    closesocket(listener);
    return result;
}

Result RunBlocking(int connections, long long packets)
{
    Result result;
    WORD port = 0;
    SOCKET listener = Listen(port);
    std::vector<SOCKET> out(connections), in(connections);
    for (int i = 0; i < connections; ++i) {
        out[i] = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Connecting before accepting on the same thread works because the system completes the
        // handshake in the listen backlog.
        connect(out[i], reinterpret_cast<sockaddr*>(&address), sizeof address);
        BOOL on = TRUE;
        // Turns off Nagle's algorithm, so small sends are not held back to be joined.
        setsockopt(out[i], IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
        in[i] = accept(listener, nullptr, nullptr);
    }
    const std::string bytes = PacketBytes();
    std::atomic<long long> received{0};
    std::vector<std::thread> threads;
    const LARGE_INTEGER start = Now();
    for (int i = 0; i < connections; ++i) {
        // The first packets % connections senders take one extra: 100 packets over 64 connections
        // give 36 senders 2 and 28 senders 1.
        const long long share = packets / connections + (i < packets % connections ? 1 : 0);
        // i and share are copied because they change or end with each pass; the rest is shared by
        // reference until the joins below.
        threads.emplace_back([&, i, share] {
            for (long long p = 0; p < share; ++p)
                if (send(out[i], bytes.data(), kPacketSize, 0) != static_cast<int>(kPacketSize)) return;
        });
        threads.emplace_back([&, i, share] {
            std::vector<char> block(16 * 1024);
            size_t held = 0;
            long long got = 0;
            while (got < share) {
                const int n = recv(in[i], block.data() + held, static_cast<int>(block.size() - held), 0);
                // A closed or failed socket ends this receiver early, and the total then falls
                // short of packets.
                if (n <= 0) return;
                held += static_cast<size_t>(n);
                size_t at = 0;
                while (held - at >= 2) {
                    WORD length = 0;
                    std::memcpy(&length, block.data() + at, 2);
                    if (held - at < 2u + length) break;
                    at += 2u + length;
                    ++got;
                    ++received;
                }
                // Moves a partial frame to the front. After 100 bytes, one frame is counted and 36
                // bytes stay, so the next recv writes at offset 36. Fewer than 64 bytes ever
                // remain, so recv always has room.
                std::memmove(block.data(), block.data() + at, held - at);
                held -= at;
            }
        });
    }
    for (std::thread& t : threads) t.join();
    result.seconds = Seconds(start, Now());
    result.complete = received.load() == packets;
    for (int i = 0; i < connections; ++i) {
        closesocket(out[i]);
        closesocket(in[i]);
    }
    closesocket(listener);
    return result;
}

struct Memory {
    SIZE_T workingSet;
    SIZE_T privateBytes;
};

Memory TakeMemory()
{
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters);
    // PagefileUsage is the process's commit charge, printed as "committed".
    return {counters.WorkingSetSize, counters.PagefileUsage};
}

void Print(const char* leg, int connections, long long packets, const Result& r)
{
    // Guards the division for a run that never started. At 1000000 packets/s the last column shows
    // 61.0 MiB/s.
    const double rate = r.seconds > 0 ? static_cast<double>(packets) / r.seconds : 0;
    std::printf("%-10s %5d %9lld %9.3f %12.0f %8.1f %s\n", leg, connections, packets, r.seconds, rate,
                rate * kPacketSize / (1024.0 * 1024.0), r.complete ? "" : "INCOMPLETE");
}

}  // namespace

int main(int argc, char** argv)
{
    // Text that is not a number reads as 0 and exits with 2, as a failed Winsock start does.
    const long long packets = argc > 1 ? std::atoll(argv[1]) : 1000000;
    if (packets <= 0 || !CConnection::StartWinsock()) return 2;
    bool ok = true;

    std::printf("%-10s %5s %9s %9s %12s %8s\n", "leg", "conns", "packets", "seconds", "packets/s", "MiB/s");
    for (int connections : {1, 64}) {
        const Result kernel = RunKernel(connections, packets);
        Print("kernel", connections, packets, kernel);
        const Result baseline = RunBlocking(connections, packets);
        Print("baseline", connections, packets, baseline);
        ok = ok && kernel.complete && baseline.complete;
        // Both legs move the same count, so the throughput ratio is the inverse ratio of times:
        // kernel 2 s against baseline 1 s prints 0.50.
        if (kernel.seconds > 0)
            std::printf("kernel/baseline throughput with %d connections: %.2f\n", connections,
                        baseline.seconds / kernel.seconds);
    }

    // Memory: a warm-up run first, so pools and buffers have their steady size.
    RunKernel(64, packets / 10 + 1);
    // Both readings are taken after a run has stopped its service, so they compare the process at
    // rest.
    const Memory before = TakeMemory();
    const Result soak = RunKernel(64, packets);
    const Memory after = TakeMemory();
    ok = ok && soak.complete;
    std::printf("working set before %zu KiB, after %zu KiB; committed before %zu KiB, after %zu KiB "
                "(%lld packets, 64 connections)\n",
                before.workingSet / 1024, after.workingSet / 1024, before.privateBytes / 1024,
                after.privateBytes / 1024, packets);
    std::printf("connections still alive: %ld\n", CTCPClient::GetLiveCount());
    // A count other than zero makes the exit code 1 even when every packet arrived.
    ok = ok && CTCPClient::GetLiveCount() == 0;
    std::printf("%s\n", ok ? "bench: complete" : "bench: INCOMPLETE");
    return ok ? 0 : 1;
}
