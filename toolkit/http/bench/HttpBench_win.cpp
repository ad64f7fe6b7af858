// Requests per second of the HTTP client over loopback (a 200-byte body, a 64 KiB reply),
// beside a bare WinINet POST loop in the same run: one session and one connection for every
// request, the reply read in 64 KiB calls, no worker thread.
//   loop:  one exchange after another, each waited for, as the allowance request runs;
//   burst: 200 exchanges sent without waiting and then waited for, as the hall's match rows
//          and the side panels' fetches come, timed from the first send to the last end.
// Two more legs show where an exchange's time goes: the bare loop opening a session and a
// connection per request as each exchange of the client does, and the client's loop with a
// reply sink (every exchange runs on a worker and back, with or without one: a waiting caller
// must have control back at its time-out, which it could not while it made the calls itself).
// Run by hand under Wine:
// cmake/wine-run build/win64/bin/toolkit_http_bench.exe [seconds per round]
#include <windows.h>
#include <wininet.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "HttpServerDouble.h"
#include "toolkit/HttpRequest2.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr size_t kReplyBytes = 64 * 1024;

double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

HINTERNET OpenSession() { return InternetOpenA("Bench", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0); }

HINTERNET OpenConnection(HINTERNET session, const std::string& host, WORD port)
{
    return InternetConnectA(session, host.c_str(), port, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
}

// One round of the bare loop; requests per second, or 0 after a failed request. With
// ownSession each request gets a session and a connection of its own.
double BareLoop(const std::string& host, WORD port, const std::string& body, double seconds, bool ownSession = false)
{
    HINTERNET session = OpenSession();
    HINTERNET connection = OpenConnection(session, host, port);
    std::vector<char> buffer(kReplyBytes);
    size_t count = 0;
    bool ok = true;
    const auto start = Clock::now();
    while (ok && Seconds(start) < seconds) {
        HINTERNET ownedSession = ownSession ? OpenSession() : nullptr;
        HINTERNET ownedConnection = ownSession ? OpenConnection(ownedSession, host, port) : nullptr;
        HINTERNET request = HttpOpenRequestA(ownSession ? ownedConnection : connection, "POST", "/bench", nullptr,
                                             nullptr, nullptr, INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_UI, 0);
        ok = request && HttpSendRequestA(request, nullptr, 0, const_cast<char*>(body.data()),
                                         static_cast<DWORD>(body.size()));
        size_t total = 0;
        DWORD got = 0;
        while (ok && InternetReadFile(request, buffer.data(), static_cast<DWORD>(buffer.size()), &got) && got)
            total += got;
        ok = ok && total == kReplyBytes;
        if (request) InternetCloseHandle(request);
        if (ownedConnection) InternetCloseHandle(ownedConnection);
        if (ownedSession) InternetCloseHandle(ownedSession);
        ++count;
    }
    const double rate = count / Seconds(start);
    InternetCloseHandle(connection);
    InternetCloseHandle(session);
    return ok ? rate : 0;
}

// Takes replies and does nothing with them.
class IgnoringSink : public IHttpReplySink {
public:
    void OnHttpReply(const CString&) override {}
};

// One round of the client, one exchange object per request as its callers use it, with the
// sink when given.
double ClientLoop(const std::string& url, const std::string& body, double seconds, IHttpReplySink* sink = nullptr)
{
    CHttpRequest2 builder;
    const CString text(body.c_str());
    size_t count = 0;
    bool ok = true;
    const auto start = Clock::now();
    while (ok && Seconds(start) < seconds) {
        std::unique_ptr<CHttpRequestThread> request(builder.CreateRequest(url.c_str(), "POST", FALSE));
        if (request) request->m_pReplySink = sink;
        ok = request && request->SendString(text, nullptr, 10000) &&
             request->GetResponse().GetLength() == static_cast<int>(kReplyBytes);
        ++count;
    }
    return ok ? count / Seconds(start) : 0;
}

// One burst of the client: count exchanges sent without waiting, then each waited for;
// requests per second from the first send to the last end, or 0 after a failed exchange.
double ClientBurst(const std::string& url, const std::string& body, int count)
{
    CHttpRequest2 builder;
    const CString text(body.c_str());
    std::vector<std::unique_ptr<CHttpRequestThread>> requests;
    requests.reserve(count);
    bool ok = true;
    const auto start = Clock::now();
    for (int i = 0; ok && i < count; ++i) {
        requests.emplace_back(builder.CreateRequest(url.c_str(), "POST", FALSE));
        ok = requests.back() && requests.back()->SendString(text, nullptr, 0);
    }
    for (auto& request : requests)
        ok = ok && request->WaitForEnd(30000) && request->GetResponse().GetLength() == static_cast<int>(kReplyBytes);
    const double seconds = Seconds(start);
    return ok ? count / seconds : 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 2.0;
    CHttpServerDouble::Reply reply;
    reply.body.assign(kReplyBytes, 'r');
    CHttpServerDouble server([&reply](const CHttpServerDouble::Request&) { return reply; });
    server.KeepRequests(false);
    const std::string body(200, 'b');

    constexpr int kBurst = 200;
    IgnoringSink sink;
    std::vector<double> bare, client, burst, ownSession, withSink;
    for (int round = 0; round < 3; ++round) {
        bare.push_back(BareLoop("127.0.0.1", server.Port(), body, seconds));
        client.push_back(ClientLoop(server.Url("/bench"), body, seconds));
        burst.push_back(ClientBurst(server.Url("/bench"), body, kBurst));
        ownSession.push_back(BareLoop("127.0.0.1", server.Port(), body, seconds, true));
        withSink.push_back(ClientLoop(server.Url("/bench"), body, seconds, &sink));
        std::printf("round %d: bare WinINet %.0f req/s, client %.0f req/s, client burst of %d %.0f req/s; bare with a "
                    "session per request %.0f req/s, client with a sink %.0f req/s\n",
                    round + 1, bare.back(), client.back(), kBurst, burst.back(), ownSession.back(), withSink.back());
    }
    for (auto* rates : {&bare, &client, &burst, &ownSession, &withSink}) std::sort(rates->begin(), rates->end());
    auto ratio = [&bare](const std::vector<double>& rates) { return bare[1] > 0 ? rates[1] / bare[1] : 0.0; };
    std::printf("median: bare WinINet %.0f req/s, client %.0f req/s, ratio %.2f; burst of %d %.0f req/s, ratio %.2f "
                "(connections %zu, requests %zu)\n",
                bare[1], client[1], ratio(client), kBurst, burst[1], ratio(burst), server.ConnectionCount(),
                server.RequestCount());
    std::printf("median legs: bare with a session per request %.0f req/s, ratio %.2f; client with a sink %.0f req/s, "
                "ratio %.2f\n",
                ownSession[1], ratio(ownSession), withSink[1], ratio(withSink));
    return bare[1] > 0 && client[1] > 0 && burst[1] > 0 ? 0 : 1;
}
