/*
 * Supplies what the measured legs share: two packet layouts, a frame checker, a clock, statistics,
 * a working-set sampler, blocking loopback sockets, option parsing and table output. A sender
 * writes numbered packets through an IPacketFormat, and a receiver feeds the bytes it read to a
 * CFrameChecker, which cuts them into frames with the same format and compares each sequence with
 * the one it expects. Faults are remembered rather than reported at once, so a leg asks for them
 * when it ends. The socket helpers need Winsock to be started first.
 */
#include "BenchSupport.h"

#include <windows.h>
#include <psapi.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace nkbench {

namespace {

class CLengthPrefixed final : public IPacketFormat {
public:
    const char* Name() const override { return "length-prefixed"; }
    void Write(BYTE* packet, DWORD sequence) const override
    {
        // The count leaves out its own two bytes: a 64-byte packet stores 62, low byte first, and
        // FrameSize adds the 2 back.
        const WORD body = kPacketSize - 2;
        std::memcpy(packet, &body, 2);
        std::memcpy(packet + 2, &sequence, 4);
        std::memset(packet + 6, 'p', kPacketSize - 6);
    }
    DWORD FrameSize(const BYTE* data, size_t available) const override
    {
        // Zero means the length itself is still incomplete; the caller must read more before it
        // asks again.
        if (available < 2) return 0;
        return 2u + (data[0] | (data[1] << 8));
    }
    bool ReadSequence(const BYTE* frame, DWORD size, DWORD& sequence) const override
    {
        // The size test comes first because it guards the reads below; the filler in the last byte
        // shows that the frame ends where its length says.
        if (size != kPacketSize || frame[size - 1] != 'p') return false;
        std::memcpy(&sequence, frame + 2, 4);
        return true;
    }
};

// "KQ", the body length, a spare byte, flags, the command (2), a spare word; the body starts
// with the sequence.
class CLinkHeader final : public IPacketFormat {
public:
    const char* Name() const override { return "link header"; }
    void Write(BYTE* packet, DWORD sequence) const override
    {
        // The body length sits in bytes 2 and 3, low byte first. With 64-byte packets byte 2 holds
        // 52, and FrameSize gets 12 + 52 = 64.
        const BYTE header[12] = {'K', 'Q', kPacketSize - 12, 0, 0, 0, 2, 0, 0, 0, 0, 0};
        std::memcpy(packet, header, sizeof header);
        std::memcpy(packet + 12, &sequence, 4);
        std::memset(packet + 16, 'b', kPacketSize - 16);
    }
    DWORD FrameSize(const BYTE* data, size_t available) const override
    {
        if (available < 4) return 0;
        return 12u + (data[2] | (data[3] << 8));
    }
    bool ReadSequence(const BYTE* frame, DWORD size, DWORD& sequence) const override
    {
        // Checks the fixed marks at both ends of the frame, so a reader that lost its place in the
        // stream is noticed.
        if (size != kPacketSize || frame[0] != 'K' || frame[1] != 'Q' || frame[6] != 2 || frame[size - 1] != 'b')
            return false;
        std::memcpy(&sequence, frame + 12, 4);
        return true;
    }
};

}  // namespace

const IPacketFormat& LengthPrefixedFormat()
{
    // One stateless instance serves all threads and lives until the program ends, so checkers and
    // servers may keep referring to it.
    static const CLengthPrefixed format;
    return format;
}

const IPacketFormat& LinkHeaderFormat()
{
    static const CLinkHeader format;
    return format;
}

// Checks the whole frames at the front of data and returns the bytes they took. The caller keeps
// the rest and passes it again with the next bytes behind it: of 150 bytes holding 64-byte frames,
// 128 are used and 22 stay.
size_t CFrameChecker::Consume(const BYTE* data, size_t length)
{
    size_t at = 0;
    for (;;) {
        const DWORD size = m_format->FrameSize(data + at, length - at);
        if (size == 0 || size > length - at) return at;
        CheckFrame(data + at, size);
        at += size;
    }
}

void CFrameChecker::CheckFrame(const BYTE* frame, DWORD size)
{
    DWORD sequence = 0;
    if (!m_format->ReadSequence(frame, size, sequence) || sequence != m_next) m_faulty = true;
    // Expects on from what actually arrived, so one gap is not counted against later packets:
    // after 5, 7, 8 only 7 mismatches. The fault flag stays set, and a bad frame still counts as a
    // packet.
    m_next = sequence + 1;
    ++m_packets;
}

double NowSeconds()
{
    // The counter's frequency is fixed while the system runs, so it is asked for once.
    static const double tick = [] {
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        return 1.0 / static_cast<double>(frequency.QuadPart);
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) * tick;
}

// Reorders the caller's samples instead of copying them. Each nth_element puts just the wanted
// rank in its place: for 1000 samples these are indices 500 and 990. With an even count the median
// is the upper of the two middle values, unlike Median.
Percentiles Summarise(std::vector<double>& samples)
{
    Percentiles p;
    if (samples.empty()) return p;
    const size_t middle = samples.size() / 2;
    std::nth_element(samples.begin(), samples.begin() + middle, samples.end());
    p.median = samples[middle];
    const size_t high = std::min(samples.size() - 1, samples.size() * 99 / 100);
    std::nth_element(samples.begin(), samples.begin() + high, samples.end());
    p.p99 = samples[high];
    return p;
}

// Sorts its own copy, so the caller's rounds keep their order. Four values give the mean of the
// second and third.
double Median(std::vector<double> values)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

SIZE_T CMemorySampler::WorkingSet()
{
    // Zeroed first, so a failed query yields 0.
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters.WorkingSetSize;
}

void CMemorySampler::Start()
{
    // The peak and the running flag must be set before the thread starts, or its loop could end at
    // once or compare with an old peak.
    m_peak = WorkingSet();
    m_running = true;
    m_thread = std::thread([this] {
        while (m_running) {
            const SIZE_T now = WorkingSet();
            if (now > m_peak) m_peak = now;
            Sleep(10);
        }
    });
}

SIZE_T CMemorySampler::Stop()
{
    m_running = false;
    // The joinable test allows Stop without a Start, as when a run fails before its measured part.
    // After the join nothing else writes m_peak.
    if (m_thread.joinable()) m_thread.join();
    // One last reading covers the time since the thread's final sample, up to about 10 ms.
    const SIZE_T now = WorkingSet();
    return std::max<SIZE_T>(m_peak, now);
}

// Binding with port 0 lets the system choose a free port, which getsockname then reports for the
// clients. The caller closes the socket.
SOCKET ListenLoopback(WORD& port)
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

SOCKET ConnectLoopback(WORD port)
{
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == SOCKET_ERROR) {
        closesocket(s);
        return INVALID_SOCKET;
    }
    // Without this, Nagle's algorithm could hold back a small packet until earlier data is
    // acknowledged and distort the round trips.
    BOOL on = TRUE;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
    return s;
}

// A send may take only part of the data, so the loop goes on from where it stopped. False can come
// after some bytes have already left.
bool SendAll(SOCKET s, const BYTE* data, size_t length)
{
    while (length) {
        const int n = send(s, reinterpret_cast<const char*>(data), static_cast<int>(length), 0);
        if (n <= 0) return false;
        data += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

bool ReceiveAll(SOCKET s, BYTE* data, size_t length)
{
    while (length) {
        const int n = recv(s, reinterpret_cast<char*>(data), static_cast<int>(length), 0);
        // Zero means the peer closed before length bytes arrived, which is a failure here too.
        if (n <= 0) return false;
        data += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

bool ParseOptions(int argc, char** argv, BenchOptions& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (arg == "--per-packet") {
            options.perPacket = true;
        } else if (arg == "--no-plain") {
            // The two switches without a value are matched before the missing-value test below;
            // that test is what lets the later branches step to argv[++i].
            options.plain = false;
        } else if (arg.rfind("--", 0) == 0 && !value) {
            return false;
        } else if (arg == "--packets") {
            options.packets = std::atoll(argv[++i]);
        } else if (arg == "--rounds") {
            options.rounds = std::atoi(argv[++i]);
        } else if (arg == "--iterations") {
            options.iterations = std::atoi(argv[++i]);
        } else if (arg == "--threads") {
            options.threads = std::atoi(argv[++i]);
        } else if (arg == "--soak") {
            options.soak = std::atoll(argv[++i]);
        } else if (arg == "--connections") {
            // The given list replaces the default one. "1,16" yields 1, then 16 after the comma;
            // an empty text leaves no connections and fails the final test.
            options.connections.clear();
            for (const char* at = argv[++i]; *at;) {
                char* end = nullptr;
                const long n = std::strtol(at, &end, 10);
                if (end == at || n <= 0) return false;
                options.connections.push_back(static_cast<int>(n));
                at = *end == ',' ? end + 1 : end;
            }
        } else if (arg == "throughput" || arg == "roundtrip" || arg == "memory" || arg == "all") {
            options.what = arg;
        } else {
            return false;
        }
    }
    return options.packets > 0 && options.rounds > 0 && options.iterations > 0 && options.soak > 0 &&
           options.threads >= 0 && !options.connections.empty();
}

void PrintThroughputHeader()
{
    std::printf("%-34s %5s %10s %12s %12s %12s %7s\n", "leg", "conns", "packets", "packets/s", "slowest", "fastest",
                "ratio");
}

void PrintThroughputRow(const char* leg, int connections, long long packets, const std::vector<double>& rates,
                        double ratio)
{
    const auto range = std::minmax_element(rates.begin(), rates.end());
    char ratioText[16] = "";
    // A negative ratio means there is nothing to compare with and leaves the column blank. Small
    // ratios get four digits, so 0.0123 does not shrink to 0.01.
    if (ratio >= 0) std::snprintf(ratioText, sizeof ratioText, ratio < 0.1 ? "%.4f" : "%.2f", ratio);
    std::printf("%-34s %5d %10lld %12.0f %12.0f %12.0f %7s\n", leg, connections, packets, Median(rates),
                rates.empty() ? 0.0 : *range.first, rates.empty() ? 0.0 : *range.second, ratioText);
    std::fflush(stdout);
}

void PrintRoundTripRow(const char* leg, const Percentiles& p, const Percentiles& plain)
{
    std::printf("%-34s median %8.1f us  p99 %8.1f us  (x%.2f, x%.2f of the plain ping-pong)\n", leg, p.median,
                p.p99, plain.median > 0 ? p.median / plain.median : 0, plain.p99 > 0 ? p.p99 / plain.p99 : 0);
    std::fflush(stdout);
}

}  // namespace nkbench
