// What the TCP benchmarks of the kernel and of the host engine share: the packet formats and
// the checker that both the plain programs and the measured legs use on every packet, the
// plain Winsock baselines (gathered throughput, blocking ping-pong, an echo peer), timing,
// percentiles, memory sampling and the command line.
//   IPacketFormat, CFrameChecker, CPlainEchoServer, CMemorySampler, BenchOptions
#pragma once

#include <winsock2.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace nkbench {

constexpr DWORD kPacketSize = 64;
// The plain programs' batching: writes gathered to 64 KiB, reads of 256 KiB.
constexpr DWORD kGatherBytes = 64 * 1024;
constexpr DWORD kReadBytes = 256 * 1024;

// A 64-byte packet of a framing, carrying a sequence number the reader checks.
class IPacketFormat {
public:
    virtual const char* Name() const = 0;
    // Writes the whole packet with sequence into packet (kPacketSize bytes).
    virtual void Write(BYTE* packet, DWORD sequence) const = 0;
    // The size of the frame at the front of data as its header gives it; 0 while the header is
    // incomplete.
    virtual DWORD FrameSize(const BYTE* data, size_t available) const = 0;
    // The sequence number of a whole frame, or false when the frame is not one of ours.
    virtual bool ReadSequence(const BYTE* frame, DWORD size, DWORD& sequence) const = 0;

protected:
    ~IPacketFormat() = default;
};

// A 16-bit little-endian length, then the body (the kernel tests' framing).
const IPacketFormat& LengthPrefixedFormat();
// The 12-byte "KQ" header of the logon and apply-service links, then the body.
const IPacketFormat& LinkHeaderFormat();

// Checks a stream of frames: each must be of the format and carry the next sequence number.
class CFrameChecker {
public:
    explicit CFrameChecker(const IPacketFormat& format) : m_format(&format) {}
    // Checks every whole frame at the front of data; returns the bytes they took.
    size_t Consume(const BYTE* data, size_t length);
    // Checks the one whole frame given.
    void CheckFrame(const BYTE* frame, DWORD size);
    long long Packets() const { return m_packets; }
    bool Faulty() const { return m_faulty; }

private:
    const IPacketFormat* m_format;
    DWORD m_next = 0;
    long long m_packets = 0;
    bool m_faulty = false;
};

double NowSeconds();

struct Percentiles {
    double median = 0;
    double p99 = 0;
};
// Median and 99th percentile of the samples (reordered).
Percentiles Summarise(std::vector<double>& samples);
double Median(std::vector<double> values);

// The process's working set, sampled every few milliseconds while running.
class CMemorySampler {
public:
    static SIZE_T WorkingSet();
    void Start();
    // Stops and returns the largest working set seen.
    SIZE_T Stop();

private:
    std::atomic<bool> m_running{false};
    std::atomic<SIZE_T> m_peak{0};
    std::thread m_thread;
};

// Loopback sockets.
SOCKET ListenLoopback(WORD& port);
SOCKET ConnectLoopback(WORD port);
bool SendAll(SOCKET s, const BYTE* data, size_t length);
bool ReceiveAll(SOCKET s, BYTE* data, size_t length);

// A throughput run: seconds from the first packet given to the last one checked.
struct Throughput {
    bool complete = false;
    double seconds = 0;
    double Rate(long long packets) const { return complete && seconds > 0 ? packets / seconds : 0; }
};

// The same packets through plain Winsock sockets on loopback, written as fast as a plain
// program can: gathered, packets written in 64 KiB blocks and read 256 KiB at a time, every
// packet checked; up to kPlainThreads connections with one blocking sender and one blocking
// receiver thread each, more connections shared by kPlainThreads sender and kPlainThreads
// receiver threads with select (a thread per connection loses to it there: 1.5 times slower
// at 64 connections, 2.5 to 3 at 256). Not gathered: the old per-packet program, one blocking
// send per packet and a thread per connection.
constexpr int kPlainThreads = 4;
Throughput RunPlainThroughput(const IPacketFormat& format, int connections, long long packets, bool gathered);

// Round-trip samples in microseconds of a plain blocking client against CPlainEchoServer.
std::vector<double> RunPlainPingPong(const IPacketFormat& format, int iterations);

// A plain blocking peer on loopback for one connection at a time: every whole frame it reads
// is answered at once by a frame of the same format and sequence.
class CPlainEchoServer {
public:
    explicit CPlainEchoServer(const IPacketFormat& format);
    ~CPlainEchoServer();
    WORD Port() const { return m_port; }
    bool Faulty() const { return m_faulty; }

private:
    void Serve();

    const IPacketFormat& m_format;
    SOCKET m_listener;
    WORD m_port = 0;
    std::atomic<bool> m_faulty{false};
    std::thread m_thread;
};

// A plain blocking peer that accepts connections and checks every frame each one sends.
class CPlainCheckingServer {
public:
    CPlainCheckingServer(const IPacketFormat& format, int connections);
    ~CPlainCheckingServer();
    WORD Port() const { return m_port; }
    long long Packets() const { return m_packets; }
    bool Faulty() const { return m_faulty; }
    // Waits until packets have been checked; false after ms.
    bool WaitFor(long long packets, DWORD ms) const;

private:
    const IPacketFormat& m_format;
    SOCKET m_listener;
    WORD m_port = 0;
    std::atomic<long long> m_packets{0};
    std::atomic<bool> m_faulty{false};
    std::vector<std::thread> m_threads;
    std::vector<SOCKET> m_sockets;
    std::thread m_acceptor;
};

// A plain blocking peer that accepts connections and pushes packets to each: share packets of
// the format per connection, gathered in 64 KiB writes, once Go is called.
class CPlainPushServer {
public:
    CPlainPushServer(const IPacketFormat& format, int connections, long long packetsPerConnection);
    ~CPlainPushServer();
    WORD Port() const { return m_port; }
    // Starts the pushing once every connection is accepted.
    void Go();

private:
    const IPacketFormat& m_format;
    int m_connections;
    long long m_share;
    SOCKET m_listener;
    WORD m_port = 0;
    std::vector<SOCKET> m_sockets;
    std::vector<std::thread> m_threads;
};

// The benchmarks' command line: [what] [--packets N] [--rounds R] [--iterations N]
// [--soak N] [--connections a,b,...] [--per-packet] [--no-plain] (the measured legs alone,
// for profiles) [--threads N] (completion threads of the kernel, for measuring other counts).
struct BenchOptions {
    std::string what = "all";
    long long packets = 1000000;
    int rounds = 3;
    int iterations = 100000;
    long long soak = 10000000;
    std::vector<int> connections = {1, 16, 64, 256};
    bool perPacket = false;  // also the old row: one blocking send per packet
    bool plain = true;       // the plain programs run beside the measured legs
    int threads = 0;         // completion threads; 0: the kernel's default
    bool Wants(const char* part) const { return what == "all" || what == part; }
};
bool ParseOptions(int argc, char** argv, BenchOptions& options);

// One row of a throughput table.
void PrintThroughputHeader();
void PrintThroughputRow(const char* leg, int connections, long long packets, const std::vector<double>& rates,
                        double ratio);
void PrintRoundTripRow(const char* leg, const Percentiles& p, const Percentiles& plain);

}  // namespace nkbench
