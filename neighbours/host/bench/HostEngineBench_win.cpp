// Throughput of the host's service engine on loopback: 64-byte link packets (a 12-byte header
// and a 52-byte body) sent through the engine over 1 and 64 connections, against the same
// volume through plain blocking Winsock sockets. Prints packets per second and the process's
// memory before and after.
//
//   host_engine_bench.exe [packets]     (default 1000000)
#include <winsock2.h>
#include <windows.h>
#include <psapi.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "../tests/LoopbackServer.h"
#include "common/Packet.h"
#include "dataengine/TCPSocketEngine.h"
#include "host/HostEngine.h"
#include "netkernel/TCPClient.h"
#include "toolkit/TempldateHelper.h"

namespace {

constexpr DWORD kPacketSize = 64;
constexpr DWORD kBodySize = kPacketSize - 12;

// Counts the bytes arriving on every connection it accepts.
class CCountingServer {
public:
    CCountingServer()
        : m_server([this](SOCKET s) {
              std::vector<char> block(256 * 1024);
              int got;
              while ((got = recv(s, block.data(), static_cast<int>(block.size()), 0)) > 0) m_bytes += got;
          })
    {
    }
    WORD Port() const { return m_server.Port(); }
    bool WaitForBytes(long long total, int seconds)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (m_bytes < total) {
            if (std::chrono::steady_clock::now() > end) return false;
            Sleep(1);
        }
        return true;
    }

private:
    std::atomic<long long> m_bytes{0};
    CLoopbackServer m_server;  // last: its threads stop before the counter goes
};

class CQuietSink : public ITCPSocketSink {
public:
    BOOL OnConnected(CTCPClient*) override { ++connected; return TRUE; }
    BOOL OnDropped(CTCPClient*, int) override { ++dropped; return TRUE; }
    BOOL OnPacket(CTCPClient*, CPacket*) override { return TRUE; }
    CPacket* ReadBuffer(CBuffer*, CTCPClient*) override { return nullptr; }
    BOOL Bind(CTCPClient*, DWORD) override { return FALSE; }
    BOOL Unbind(CTCPClient*) override { return FALSE; }
    std::atomic<int> connected{0};
    std::atomic<int> dropped{0};
};

size_t PrivateBytes()
{
    PROCESS_MEMORY_COUNTERS counters{};
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters.PagefileUsage;
}

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct EngineRun {
    double rate = -1;       // packets per second of the measured run, negative on failure
    size_t before = 0;      // private bytes after the warm-up
    size_t after = 0;       // private bytes after the measured run
};

// Sends packets through the engine round-robin over the connections and waits until the
// peer has them all.
bool Pump(IHostEngine* engine, ITCPSocketEngine* sockets, int connections, long long packets, CCountingServer& server,
          long long& expectedBytes)
{
    BYTE body[kBodySize] = {};
    for (long long i = 0; i < packets; ++i) {
        tagPacketHeader header{};
        header.dwCommand = 2;
        CPacket* packet = nullptr;
        if (!engine->CreatePacket(&packet, header)) return false;
        packet->WriteValue(body, kBodySize);
        DWORD id = static_cast<DWORD>(i % connections + 1);
        // The queue refuses past its limit: wait for the queue thread to catch up.
        while (!sockets->SendPacket(id, packet, TRUE)) Sleep(0);
        packet->Release();
    }
    expectedBytes += packets * kPacketSize;
    return server.WaitForBytes(expectedBytes, 600);
}

// A warm-up of a tenth of the packets, then the measured packets, on connections kept open.
EngineRun RunEngine(IHostEngine* engine, int connections, long long packets)
{
    EngineRun run;
    auto* sockets = static_cast<ITCPSocketEngine*>(engine->QuerySocketEngine(IID_ITCPSocketEngine, INTERFACE_VERSION));
    auto* sockets2 = static_cast<ITCPSocketEngine2*>(engine->QuerySocketEngine(IID_ITCPSocketEngine2, INTERFACE_VERSION));
    if (!sockets || !sockets2 || !engine->Start()) return run;
    {
        CCountingServer server;
        CQuietSink sink;
        bool ok = true;
        for (int c = 0; c < connections && ok; ++c) {
            CTCPClient* item = sockets2->GetSocketItem(static_cast<DWORD>(c + 1), TRUE, 0, &sink);
            ok = item && item->ConnectTo("127.0.0.1", server.Port(), TRUE);
        }
        while (ok && sink.connected < connections) Sleep(1);
        long long expected = 0;
        if (ok && Pump(engine, sockets, connections, packets / 10, server, expected)) {
            run.before = PrivateBytes();
            auto start = std::chrono::steady_clock::now();
            if (Pump(engine, sockets, connections, packets, server, expected)) run.rate = packets / Seconds(start);
            run.after = PrivateBytes();
        }
        engine->Stop();
    }
    return run;
}

// The same volume through blocking sockets, one send per packet.
double RunBaseline(int connections, long long packets)
{
    CCountingServer server;
    std::vector<SOCKET> senders;
    for (int c = 0; c < connections; ++c) {
        SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(server.Port());
        if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return -1;
        senders.push_back(s);
    }
    char packet[kPacketSize] = {'K', 'Q', kBodySize, 0, 0, 0, 2};
    auto start = std::chrono::steady_clock::now();
    for (long long i = 0; i < packets; ++i)
        if (send(senders[i % connections], packet, kPacketSize, 0) != static_cast<int>(kPacketSize)) return -2;
    bool arrived = server.WaitForBytes(packets * kPacketSize, 300);
    double rate = packets / Seconds(start);
    for (SOCKET s : senders) closesocket(s);
    return arrived ? rate : -3;
}

}  // namespace

int main(int argc, char** argv)
{
    long long packets = argc > 1 ? std::atoll(argv[1]) : 1000000;
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    CTempldateHelper<IHostEngine> helper(IID_IHostEngine, VER_IHostEngine, HOST_ENGINE_MODULE, HOST_ENGINE_CREATOR);
    if (!helper.CreateInstance()) {
        std::printf("engine: %s\n", helper.m_szErrorText);
        return 1;
    }
    int failures = 0;
    for (int connections : {1, 64}) {
        EngineRun run = RunEngine(helper.GetInterface(), connections, packets);
        double baselineRate = RunBaseline(connections, packets);
        std::printf("%2d connection(s), %lld packets of %lu bytes: engine %.0f packets/s, blocking baseline %.0f "
                    "packets/s (%.0f%%); private bytes %zu KiB after the warm-up, %zu KiB after the run\n",
                    connections, packets, static_cast<unsigned long>(kPacketSize), run.rate, baselineRate,
                    baselineRate > 0 ? 100.0 * run.rate / baselineRate : 0.0, run.before / 1024, run.after / 1024);
        if (run.rate <= 0 || baselineRate <= 0) ++failures;
    }
    helper.CloseInstance();
    WSACleanup();
    return failures;
}
