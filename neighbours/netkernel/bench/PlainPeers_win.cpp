// The plain Winsock programs the benchmarks measure against, and the plain peers the measured
// legs talk to. Each reads and writes in large blocks and checks every packet it reads.
#define FD_SETSIZE 1024  // a select thread serves up to 64 connections at 256; room for more
#include <windows.h>

#include <cstring>
#include <memory>

#include "BenchSupport.h"

namespace nkbench {

namespace {

// Packets first..first+count-1 of a connection, gathered in blocks of kGatherBytes (or one
// send per packet).
bool SendPackets(SOCKET s, const IPacketFormat& format, long long count, bool gathered)
{
    // A block of one packet turns the same loop into the one-send-per-packet program; gathered, 64
    // KiB blocks of 64-byte packets hold 1024 each.
    const DWORD perBlock = gathered ? kGatherBytes / kPacketSize : 1;
    std::vector<BYTE> block(perBlock * kPacketSize);
    DWORD sequence = 0;
    for (long long left = count; left > 0;) {
        // The last block may be short: 2500 packets go out as 1024, 1024 and 452.
        const DWORD n = static_cast<DWORD>(left < perBlock ? left : perBlock);
        for (DWORD i = 0; i < n; ++i) format.Write(&block[i * kPacketSize], sequence++);
        if (!SendAll(s, block.data(), n * kPacketSize)) return false;
        left -= n;
    }
    return true;
}

// Reads and checks until count packets arrived or the link ended; adds them to total as they
// come.
void ReceivePackets(SOCKET s, const IPacketFormat& format, long long count, std::atomic<long long>& total,
                    std::atomic<bool>& faulty)
{
    std::unique_ptr<BYTE[]> block(new BYTE[kReadBytes]);
    CFrameChecker checker(format);
    size_t held = 0;
    // A negative count has no target, so reading goes on until the link ends. A count of 0 reads
    // nothing.
    while (count < 0 || checker.Packets() < count) {
        // Reads behind the bytes held over, so a frame cut by the last read becomes whole again.
        const int n = recv(s, reinterpret_cast<char*>(block.get() + held), static_cast<int>(kReadBytes - held), 0);
        if (n <= 0) break;
        held += static_cast<size_t>(n);
        const long long before = checker.Packets();
        const size_t used = checker.Consume(block.get(), held);
        // Moves the cut frame to the front, where the next Consume must find its start. The ranges
        // may overlap, hence memmove.
        std::memmove(block.get(), block.get() + used, held - used);
        held -= used;
        // Adds only what this read brought, because several connections share the total and others
        // may watch it during the run.
        total += checker.Packets() - before;
    }
    // A link that ended early shows up as a short count, even if all packets that came were right.
    if (checker.Faulty() || (count >= 0 && checker.Packets() != count)) faulty = true;
}

// Spreads the remainder over the first connections, so the shares add up to packets exactly: 10
// packets over 4 connections give 3, 3, 2, 2.
long long ShareOf(long long packets, int connections, int i)
{
    return packets / connections + (i < packets % connections ? 1 : 0);
}

// A select thread serves many sockets, so a blocking call on one of them would hold up all the
// others.
void SetNonBlocking(SOCKET s)
{
    u_long on = 1;
    ioctlsocket(s, FIONBIO, &on);
}

// One sending connection of a select thread: its packets in 64 KiB blocks, the block under
// way and how much of it went out.
struct SelectSender {
    SOCKET s;
    long long left;  // packets not yet written into a block
    DWORD sequence = 0;
    std::vector<BYTE> block;
    // Bytes of block already sent. When it equals the block's size, the block is done; a new
    // sender with an empty block starts in that state and so gets filled on the first pass.
    size_t sent = 0;
};

// Writes the packets of its connections, each connection's blocks in turn as select finds the
// socket writable.
bool SendSelected(std::vector<SelectSender>& senders, const IPacketFormat& format)
{
    const DWORD perBlock = kGatherBytes / kPacketSize;
    for (;;) {
        // Built anew on each pass, because select leaves only the ready sockets in the set.
        fd_set writable;
        FD_ZERO(&writable);
        for (SelectSender& c : senders) {
            // Refills only once the whole block is out; overwriting it earlier would lose the
            // unsent tail of a partial send.
            if (c.sent == c.block.size() && c.left > 0) {
                const DWORD n = static_cast<DWORD>(c.left < perBlock ? c.left : perBlock);
                c.block.resize(n * kPacketSize);
                for (DWORD i = 0; i < n; ++i) format.Write(&c.block[i * kPacketSize], c.sequence++);
                c.left -= n;
                c.sent = 0;
            }
            if (c.sent < c.block.size()) FD_SET(c.s, &writable);
        }
        // No socket has bytes left, so every packet has been handed to Winsock. This must come
        // before select, which fails on Windows when all its sets are empty.
        if (writable.fd_count == 0) return true;
        if (select(0, nullptr, &writable, nullptr, nullptr) == SOCKET_ERROR) return false;
        for (SelectSender& c : senders) {
            if (!FD_ISSET(c.s, &writable)) continue;
            // One send per ready socket and pass, so no connection keeps the thread to itself. It
            // may take only part of the block, and sent remembers how far it got.
            const int n = send(c.s, reinterpret_cast<const char*>(c.block.data() + c.sent),
                               static_cast<int>(c.block.size() - c.sent), 0);
            if (n > 0) {
                c.sent += static_cast<size_t>(n);
            } else if (WSAGetLastError() != WSAEWOULDBLOCK) {
                return false;
            }
        }
    }
}

// One receiving connection of a select thread: the bytes of a frame cut by the last read.
struct SelectReceiver {
    SOCKET s;
    long long expected;
    CFrameChecker checker;
    // Consume leaves less than one whole frame, so this stays small and the large read block can
    // be shared by all connections of the thread.
    std::vector<BYTE> carry;
};

// Reads its connections 256 KiB at a time as select finds them readable, checking every
// packet, until each has its packets.
void ReceiveSelected(std::vector<SelectReceiver>& receivers, std::atomic<long long>& total,
                     std::atomic<bool>& faulty)
{
    std::unique_ptr<BYTE[]> block(new BYTE[kReadBytes]);
    for (;;) {
        fd_set readable;
        FD_ZERO(&readable);
        for (SelectReceiver& c : receivers)
            if (c.checker.Packets() < c.expected) FD_SET(c.s, &readable);
        if (readable.fd_count == 0) break;
        if (select(0, &readable, nullptr, nullptr, nullptr) == SOCKET_ERROR) {
            faulty = true;
            return;
        }
        for (SelectReceiver& c : receivers) {
            if (!FD_ISSET(c.s, &readable)) continue;
            const size_t held = c.carry.size();
            // The carried bytes go in front of the new ones, so the checker sees the stream
            // without a break.
            std::memcpy(block.get(), c.carry.data(), held);
            const int n = recv(c.s, reinterpret_cast<char*>(block.get() + held), static_cast<int>(kReadBytes - held), 0);
            if (n <= 0) {
                // A close counts as a fault here because the set holds only connections that still
                // miss packets.
                if (n == 0 || WSAGetLastError() != WSAEWOULDBLOCK) {
                    faulty = true;
                    return;
                }
                continue;
            }
            const size_t length = held + static_cast<size_t>(n);
            const long long before = c.checker.Packets();
            const size_t used = c.checker.Consume(block.get(), length);
            // Replaces the old carry with the tail that Consume did not use: if 22 bytes were
            // carried and 1000 arrive, 1022 bytes give 15 frames of 64 and leave 62.
            c.carry.assign(block.get() + used, block.get() + length);
            total += c.checker.Packets() - before;
        }
    }
    // Checks at the end, when every connection has reached its count, for wrong contents or a read
    // that brought more packets than expected.
    for (SelectReceiver& c : receivers)
        if (c.checker.Faulty() || c.checker.Packets() != c.expected) faulty = true;
}

// The gathered program for more connections than threads: kPlainThreads senders and as many
// receivers, each serving every kPlainThreads-th connection with select.
void RunSelectThreads(const IPacketFormat& format, const std::vector<SOCKET>& out, const std::vector<SOCKET>& in,
                      long long packets, HANDLE go, std::atomic<long long>& received, std::atomic<bool>& faulty,
                      std::vector<std::thread>& threads)
{
    const int connections = static_cast<int>(out.size());
    for (int t = 0; t < kPlainThreads; ++t) {
        std::vector<SelectSender> senders;
        std::vector<SelectReceiver> receivers;
        // Deals out the connections in steps: with four threads, thread 1 serves 1, 5, 9 and so
        // on. Both ends of a connection get the same share, so the receiver knows when to stop.
        for (int i = t; i < connections; i += kPlainThreads) {
            SetNonBlocking(out[i]);
            SetNonBlocking(in[i]);
            senders.push_back(SelectSender{out[i], ShareOf(packets, connections, i), 0, {}, 0});
            receivers.push_back(SelectReceiver{in[i], ShareOf(packets, connections, i), CFrameChecker(format), {}});
        }
        // The thread takes its own copy of the senders, since the local vector dies with this loop
        // pass; mutable lets it advance them. The format, the counter and the fault flag are used
        // by reference, so the caller must join the threads before these go away.
        threads.emplace_back([&, go, senders]() mutable {
            WaitForSingleObject(go, INFINITE);
            if (!SendSelected(senders, format)) faulty = true;
        });
        threads.emplace_back([&, go, receivers]() mutable {
            WaitForSingleObject(go, INFINITE);
            ReceiveSelected(receivers, received, faulty);
        });
    }
}

}  // namespace

// Sets up all connections and threads first, lets them go together, and times until the last one
// ends, so neither connecting nor thread creation is measured. The result is complete only if no
// thread saw a fault and the received total matches packets.
Throughput RunPlainThroughput(const IPacketFormat& format, int connections, long long packets, bool gathered)
{
    Throughput result;
    WORD port = 0;
    SOCKET listener = ListenLoopback(port);
    std::vector<SOCKET> out(connections), in(connections);
    for (int i = 0; i < connections; ++i) {
        // The listener's backlog lets connect finish before accept is called, so one thread can do
        // both. Taking them in turn pairs out[i] with in[i], which therefore have equal shares.
        out[i] = ConnectLoopback(port);
        in[i] = accept(listener, nullptr, nullptr);
    }
    // A manual-reset event: one SetEvent releases all waiting threads, and a thread that comes to
    // wait later passes straight through.
    HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<long long> received{0};
    std::atomic<bool> faulty{false};
    std::vector<std::thread> threads;
    if (gathered && connections > kPlainThreads) {
        RunSelectThreads(format, out, in, packets, go, received, faulty, threads);
    } else {
        for (int i = 0; i < connections; ++i) {
            const long long share = ShareOf(packets, connections, i);
            // The index and share are copied because they change or end with the loop; the rest is
            // captured by reference and outlives the threads, which are joined below.
            threads.emplace_back([&, i, share] {
                WaitForSingleObject(go, INFINITE);
                if (!SendPackets(out[i], format, share, gathered)) faulty = true;
            });
            threads.emplace_back([&, i, share] {
                WaitForSingleObject(go, INFINITE);
                ReceivePackets(in[i], format, share, received, faulty);
            });
        }
    }
    // Taken before the event is set, so no work escapes the measured time.
    const double start = NowSeconds();
    SetEvent(go);
    for (std::thread& t : threads) t.join();
    result.seconds = NowSeconds() - start;
    result.complete = !faulty && received == packets;
    for (int i = 0; i < connections; ++i) {
        closesocket(out[i]);
        closesocket(in[i]);
    }
    closesocket(listener);
    CloseHandle(go);
    return result;
}

// Returns one time in microseconds per measured exchange, or an empty vector if anything failed. A
// failed connect needs no test of its own: the first send fails and the sample count falls short.
std::vector<double> RunPlainPingPong(const IPacketFormat& format, int iterations)
{
    std::vector<double> samples;
    CPlainEchoServer echo(format);
    SOCKET s = ConnectLoopback(echo.Port());
    BYTE request[kPacketSize];
    BYTE reply[kPacketSize];
    // About a twentieth more exchanges run first and are not recorded: 100,000 iterations have a
    // warm-up of 5001.
    const int warmUp = iterations / 20 + 1;
    samples.reserve(iterations);
    for (int i = 0; i < warmUp + iterations; ++i) {
        format.Write(request, static_cast<DWORD>(i));
        const double start = NowSeconds();
        if (!SendAll(s, request, kPacketSize) || !ReceiveAll(s, reply, kPacketSize)) break;
        const double took = NowSeconds() - start;
        DWORD sequence = 0;
        if (!format.ReadSequence(reply, kPacketSize, sequence) || sequence != static_cast<DWORD>(i)) break;
        if (i >= warmUp) samples.push_back(took * 1e6);
    }
    // Must precede the end of echo: its destructor joins a thread that could otherwise still be
    // waiting in recv on this connection.
    closesocket(s);
    if (echo.Faulty() || samples.size() != static_cast<size_t>(iterations)) samples.clear();
    return samples;
}

CPlainEchoServer::CPlainEchoServer(const IPacketFormat& format) : m_format(format)
{
    // The port is known before the constructor returns, and the listener exists before the thread
    // uses it.
    m_listener = ListenLoopback(m_port);
    m_thread = std::thread([this] { Serve(); });
}

CPlainEchoServer::~CPlainEchoServer()
{
    // Closing the listener makes the waiting accept fail, which ends Serve. Clients must have
    // closed their connections by then, or the join waits for them.
    closesocket(m_listener);
    m_thread.join();
}

// Serves one connection after another. Each whole frame goes back unchanged from the block it was
// read into, and a cut frame waits at the front for its remaining bytes.
void CPlainEchoServer::Serve()
{
    std::vector<BYTE> block(kReadBytes);
    for (;;) {
        SOCKET s = accept(m_listener, nullptr, nullptr);
        if (s == INVALID_SOCKET) return;
        BOOL on = TRUE;
        setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
        size_t held = 0;
        int n;
        while ((n = recv(s, reinterpret_cast<char*>(block.data() + held), static_cast<int>(block.size() - held), 0)) > 0) {
            held += static_cast<size_t>(n);
            size_t at = 0;
            for (;;) {
                const DWORD size = m_format.FrameSize(block.data() + at, held - at);
                if (size == 0 || size > held - at) break;
                DWORD sequence = 0;
                // A frame that fails the check is noted but still echoed, so the client gets its
                // answer and the run can end.
                if (!m_format.ReadSequence(block.data() + at, size, sequence)) m_faulty = true;
                if (!SendAll(s, block.data() + at, size)) break;
                at += size;
            }
            std::memmove(block.data(), block.data() + at, held - at);
            held -= at;
        }
        closesocket(s);
    }
}

CPlainCheckingServer::CPlainCheckingServer(const IPacketFormat& format, int connections) : m_format(format)
{
    m_listener = ListenLoopback(m_port);
    // Sized before the acceptor starts, so that thread only fills slots. Those left at
    // INVALID_SOCKET were not accepted and are skipped when the server ends.
    m_sockets.assign(connections, INVALID_SOCKET);
    m_acceptor = std::thread([this, connections] {
        for (int i = 0; i < connections; ++i) {
            SOCKET s = accept(m_listener, nullptr, nullptr);
            if (s == INVALID_SOCKET) return;
            m_sockets[i] = s;
            // With -1 the reader goes on until its link ends, so the number of packets is judged
            // by whoever calls WaitFor.
            m_threads.emplace_back([this, s] { ReceivePackets(s, m_format, -1, m_packets, m_faulty); });
        }
    });
}

CPlainCheckingServer::~CPlainCheckingServer()
{
    closesocket(m_listener);
    // The acceptor must end first, because it still adds to m_sockets and m_threads, which the
    // steps below walk through.
    m_acceptor.join();
    for (SOCKET s : m_sockets)
        if (s != INVALID_SOCKET) shutdown(s, SD_BOTH);
    for (std::thread& t : m_threads) t.join();
    for (SOCKET s : m_sockets)
        if (s != INVALID_SOCKET) closesocket(s);
}

// Looks at the shared counter about once a millisecond, so callers should expect that much delay.
// False means the time ran out, not that a packet was wrong.
bool CPlainCheckingServer::WaitFor(long long packets, DWORD ms) const
{
    const ULONGLONG start = GetTickCount64();
    while (m_packets < packets) {
        if (GetTickCount64() - start > ms) return false;
        Sleep(1);
    }
    return true;
}

CPlainPushServer::CPlainPushServer(const IPacketFormat& format, int connections, long long packetsPerConnection)
    : m_format(format), m_connections(connections), m_share(packetsPerConnection)
{
    m_listener = ListenLoopback(m_port);
}

CPlainPushServer::~CPlainPushServer()
{
    // Lets the senders finish before their sockets close. Their sends block, so the peers must
    // keep reading or close their ends, or this join does not return.
    for (std::thread& t : m_threads) t.join();
    for (SOCKET s : m_sockets) closesocket(s);
    closesocket(m_listener);
}

// Blocks until all m_connections clients are there, and only then starts the senders, so no
// connection gets its packets ahead of the others' arrival. Clients may connect before this call,
// since the constructor already listens.
void CPlainPushServer::Go()
{
    for (int i = 0; i < m_connections; ++i) {
        SOCKET s = accept(m_listener, nullptr, nullptr);
        if (s == INVALID_SOCKET) return;
        m_sockets.push_back(s);
    }
    for (SOCKET s : m_sockets) m_threads.emplace_back([this, s] { SendPackets(s, m_format, m_share, true); });
}

}  // namespace nkbench
