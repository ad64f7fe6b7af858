#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "HttpExchange_win.h"
#include "HttpServerDouble.h"
#include "HttpSessions_win.h"
#include "HttpWorkerPool_win.h"
#include "common/Buffer.h"
#include "common/Packet.h"
#include "testsupport/Loopback.h"
#include "testsupport/TempFolder.h"
#include "testsupport/Wait.h"
#include "toolkit/HttpRequest2.h"

namespace {

using Reply = CHttpServerDouble::Reply;
using Clock = std::chrono::steady_clock;

long long MsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Records every reply handed to it and the thread it came on.
class RecordingSink : public IHttpReplySink {
public:
    RecordingSink() : m_called(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}
    ~RecordingSink() { CloseHandle(m_called); }
    void OnHttpReply(const CString& response) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_calls;
        m_text = response.str();
        m_thread = GetCurrentThreadId();
        SetEvent(m_called);
    }
    bool WaitCalled(DWORD ms) { return WaitForSingleObject(m_called, ms) == WAIT_OBJECT_0; }
    int Calls()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }
    std::string Text()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_text;
    }
    DWORD Thread()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_thread;
    }

private:
    HANDLE m_called;
    std::mutex m_mutex;
    int m_calls = 0;
    std::string m_text;
    DWORD m_thread = 0;
};

// True once the thread has ended (or is gone), waiting up to ms.
bool ThreadEnds(DWORD id, DWORD ms)
{
    HANDLE thread = OpenThread(SYNCHRONIZE, FALSE, id);
    if (!thread) return true;
    const bool ended = WaitForSingleObject(thread, ms) == WAIT_OBJECT_0;
    CloseHandle(thread);
    return ended;
}

// True once every kept worker of the pool is idle (none is stuck in an exchange), waiting up
// to ms.
bool WorkersIdle(DWORD ms)
{
    auto& pool = toolkit_http::CHttpWorkerPool::Instance();
    for (DWORD waited = 0;; waited += 10) {
        if (pool.IdleCount() == pool.WorkerCount() && pool.QueuedCount() == 0) return true;
        if (waited >= ms) return false;
        Sleep(10);
    }
}

// A port that was free a moment ago: a listener's, closed again. The listener starts Winsock
// itself, so this holds whichever test runs first.
WORD ClosedPort()
{
    CLoopbackListener listener;
    return listener.Port();
}

bool IsSessionHandle(HINTERNET handle)
{
    DWORD type = 0;
    DWORD size = sizeof type;
    return handle && InternetQueryOptionA(handle, INTERNET_OPTION_HANDLE_TYPE, &type, &size) &&
           type == INTERNET_HANDLE_TYPE_INTERNET;
}

// A session opened ahead goes to one exchange only: the next gets a session of its own, and
// one is opened ahead again only after one was taken.
TEST(HttpSessions, ASessionOpenedAheadGoesToOneExchange)
{
    toolkit_http::DropPreparedSession();
    HINTERNET first = toolkit_http::OpenExchangeSession();
    toolkit_http::PrepareSession();
    HINTERNET second = toolkit_http::OpenExchangeSession();
    HINTERNET third = toolkit_http::OpenExchangeSession();
    for (HINTERNET session : {first, second, third}) EXPECT_TRUE(IsSessionHandle(session));
    EXPECT_NE(first, second);
    EXPECT_NE(second, third);
    InternetCloseHandle(second);
    EXPECT_TRUE(IsSessionHandle(third)) << "closing one exchange's session leaves the others";
    InternetCloseHandle(first);
    InternetCloseHandle(third);
    toolkit_http::DropPreparedSession();
}

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override { NewServer(); }
    // A server of its own (the one before, its connections with it, goes first).
    void NewServer()
    {
        m_server.reset();
        m_server = std::make_unique<CHttpServerDouble>([this](const CHttpServerDouble::Request&) {
            std::lock_guard<std::mutex> lock(m_mutex);
            return m_reply;
        });
    }
    void Serve(const Reply& reply)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_reply = reply;
    }
    std::unique_ptr<CHttpRequestThread> Create(const std::string& path = "/api/x.ashx?a=1")
    {
        CHttpRequest2 builder;
        return std::unique_ptr<CHttpRequestThread>(builder.CreateRequest(m_server->Url(path).c_str(), "POST", FALSE));
    }

    std::mutex m_mutex;
    Reply m_reply;
    std::unique_ptr<CHttpServerDouble> m_server;
};

TEST(HttpBuilder, ParseUrlAndRefusedAddresses)
{
    CHttpRequest2 builder;
    CString host, path;
    WORD port = 0;
    bool secure = true;
    ASSERT_TRUE(builder.ParseUrl("http://web.test:8080/p/q?x=1", host, port, path, &secure));
    EXPECT_STREQ("web.test", host);
    EXPECT_EQ(8080, port);
    EXPECT_STREQ("/p/q?x=1", path);
    EXPECT_FALSE(secure);
    ASSERT_TRUE(builder.ParseUrl("https://web.test/p", host, port, path, &secure));
    EXPECT_EQ(443, port);
    EXPECT_TRUE(secure);
    // A refused address leaves the address as the host and port 80.
    EXPECT_FALSE(builder.ParseUrl("http://web.test", host, port, path));
    EXPECT_STREQ("http://web.test", host);
    EXPECT_EQ(80, port);

    for (const char* bad : {"http://web.test", "ftp://web.test/p", "web.test/p", "http://h:0/p"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(nullptr, builder.CreateRequest(bad, "POST", FALSE));
    }
}

struct ExchangeCase {
    const char* label;
    Reply reply;
    BOOL success;
    DWORD status;
    std::string response;  // what GetResponse and the sink give
    DWORD maxReply = 0;    // the bound the caller names; 0: none (kMaxReplyBytes)
};

std::string Pattern(size_t n)
{
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i * 7 + i / 251);
    return s;
}

Reply MakeReply(int status, const char* reason, std::string body, size_t piece = 0, bool contentLength = true)
{
    Reply reply;
    reply.status = status;
    reply.reason = reason;
    reply.body = std::move(body);
    reply.piece = piece;
    reply.contentLength = contentLength;
    return reply;
}

// A reply whose head announces more than the body the server sends before it closes.
Reply CutReply(std::string body, size_t announced)
{
    Reply reply = MakeReply(200, "OK", std::move(body), 0, false);
    reply.headers = "Content-Length: " + std::to_string(announced) + "\r\n";
    return reply;
}

TEST_F(HttpClientTest, ExchangeTable)
{
    const std::string big = Pattern(CHttpRequestThread::kMaxReplyBytes);
    const ExchangeCase cases[] = {
        {"200 with a body", MakeReply(200, "OK", "{\"re\":1}"), TRUE, 200, "{\"re\":1}"},
        {"200 with 0 bytes", MakeReply(200, "OK", ""), TRUE, 200, ""},
        {"204", MakeReply(204, "No Content", ""), TRUE, 204, ""},
        {"404 with a body", MakeReply(404, "Not Found", "missing"), FALSE, 404, ""},
        {"500", MakeReply(500, "Server Error", "oops"), FALSE, 500, ""},
        {"split into 5-byte writes", MakeReply(200, "OK", Pattern(3000), 5), TRUE, 200, Pattern(3000)},
        {"binary bytes with zeros", MakeReply(200, "OK", std::string("a\0b\0\xff", 5)), TRUE, 200,
         std::string("a\0b\0\xff", 5)},
        {"ended by the close", MakeReply(200, "OK", Pattern(70000), 0, false), TRUE, 200, Pattern(70000)},
        {"exactly the cap", MakeReply(200, "OK", big), TRUE, 200, big},
        {"one byte past the cap", MakeReply(200, "OK", big + "x"), FALSE, 200, ""},
        {"exactly a named bound", MakeReply(200, "OK", Pattern(1000)), TRUE, 200, Pattern(1000), 1000},
        {"one byte past a named bound", MakeReply(200, "OK", Pattern(1001)), FALSE, 200, "", 1000},
        {"past a named bound, ended by the close", MakeReply(200, "OK", Pattern(1001), 0, false), FALSE, 200, "",
         1000},
        {"a bound above the cap is the cap", MakeReply(200, "OK", big + "x"), FALSE, 200, "", 0xFFFFFFFF},
        {"cut before the length it announced", CutReply(Pattern(3000), 5000), FALSE, 200, ""},
    };
    // The exchange runs on a worker, whose thread tells the sink.
    for (const ExchangeCase& c : cases) for (const bool withSink : {true, false}) {
        SCOPED_TRACE(c.label + std::string(withSink ? ", with a sink" : ", without a sink"));
        Serve(c.reply);
        const size_t before = m_server->RequestCount();
        auto request = Create();
        ASSERT_NE(nullptr, request);
        if (c.maxReply) request->SetMaxReplyBytes(c.maxReply);
        RecordingSink sink;
        if (withSink) request->m_pReplySink = &sink;
        EXPECT_EQ(c.success, request->SendString(CString("ticket=abc&x=1"), nullptr, 10000));
        EXPECT_EQ(c.status, request->GetStatusCode());
        EXPECT_EQ(c.response, request->GetResponse().str());
        EXPECT_FALSE(request->IsRuning());
        if (withSink) {
            EXPECT_EQ(1, sink.Calls());
            EXPECT_EQ(c.response, sink.Text());
            EXPECT_NE(GetCurrentThreadId(), sink.Thread());
        }
        ASSERT_EQ(before + 1, m_server->RequestCount());
        const auto received = m_server->Requests().back();
        EXPECT_EQ("POST", received.method);
        EXPECT_EQ("/api/x.ashx?a=1", received.path);
        EXPECT_EQ("ticket=abc&x=1", received.body);
        EXPECT_NE(std::string::npos, received.head.find("User-Agent: Platform\r\n"));
    }
}

TEST_F(HttpClientTest, EmptyBodyRequest)
{
    Serve(MakeReply(200, "OK", "[]"));
    auto request = Create("/GetTaskListByRoomId.ashx?gameid=259");
    ASSERT_TRUE(request->SendRequest(5000));
    EXPECT_EQ("[]", request->GetResponse().str());
    EXPECT_EQ("", m_server->Requests().back().body);
    EXPECT_FALSE(request->SendRequest(5000)) << "an exchange sends once";
}

// A server that stops answering: before the head, or in the middle of a 2xx body (which must
// not pass for success with an empty body).
TEST_F(HttpClientTest, StalledServerTimesOutPromptly)
{
    Reply beforeHead = MakeReply(200, "OK", "never");
    beforeHead.stallAt = 0;
    Reply midBody = MakeReply(200, "OK", Pattern(20000));
    midBody.stallAt = 10000;
    for (const Reply& reply : {beforeHead, midBody}) for (const bool withSink : {true, false}) {
        SCOPED_TRACE(withSink ? "with a sink" : "without a sink, on the caller's thread");
        Serve(reply);
        auto request = Create();
        RecordingSink sink;
        if (withSink) request->m_pReplySink = &sink;
        const auto start = Clock::now();
        EXPECT_FALSE(request->SendString(CString("x"), nullptr, 300));
        EXPECT_LT(MsSince(start), 2000);
        EXPECT_FALSE(request->IsSuccess());
        EXPECT_EQ("", request->GetResponse().str());
        EXPECT_FALSE(request->IsRuning());
        // The worker has told the sink and ended before the send returned.
        if (withSink) {
            EXPECT_EQ(1, sink.Calls());
            EXPECT_EQ("", sink.Text());
        }
        // Its worker is not left blocked in the stalled call: it is back in the pool.
        EXPECT_TRUE(WorkersIdle(2000));
    }
}

// A server that sends a byte now and then keeps every network call alive: the exchange still
// ends at its time-out, measured over the whole exchange, for a caller that waits and for one
// that does not (an auto-delete object, whose deadline the watch keeps), and its late bytes are
// dropped.
TEST_F(HttpClientTest, TricklingServerEndsAtTheTimeOut)
{
    constexpr DWORD kTimeoutMs = 1200;
    Reply head = MakeReply(200, "OK", Pattern(200), 1);
    head.pauseMs = 300;  // the head and the body, a byte every 300 ms
    Reply body = head;
    body.headFirst = true;  // the head at once, then the body a byte at a time
    struct Case {
        const char* label;
        Reply reply;
        DWORD status;  // what came before the time-out
    };
    const Case cases[] = {{"the head trickles", head, 0}, {"the body trickles", body, 200}};
    for (const Case& c : cases) for (const bool waits : {true, false}) for (const bool withSink : {true, false}) {
        if (!waits && !withSink) continue;  // nothing would tell
        SCOPED_TRACE(c.label + std::string(waits ? ", waited for" : ", not waited for") +
                     (withSink ? ", with a sink" : ""));
        Serve(c.reply);
        CHttpRequest2 builder;
        CHttpRequestThread* request = builder.CreateRequest(m_server->Url("/t").c_str(), "POST", waits ? FALSE : TRUE);
        ASSERT_NE(nullptr, request);
        RecordingSink sink;
        if (withSink) request->m_pReplySink = &sink;
        const auto start = Clock::now();
        if (waits) {
            std::unique_ptr<CHttpRequestThread> owned(request);
            EXPECT_FALSE(owned->SendString(CString("x"), nullptr, kTimeoutMs));
            const long long held = MsSince(start);
            EXPECT_GE(held, kTimeoutMs - 50);
            EXPECT_LT(held, kTimeoutMs + 700) << "the caller was held past the time-out";
            EXPECT_FALSE(owned->IsRuning());
            EXPECT_EQ("", owned->GetResponse().str());
            EXPECT_EQ(c.status, owned->GetStatusCode());
        } else {
            EXPECT_TRUE(request->SendString(CString("x"), nullptr, kTimeoutMs));
            EXPECT_LT(MsSince(start), 300);
            ASSERT_TRUE(sink.WaitCalled(kTimeoutMs + 3000));
            EXPECT_LT(MsSince(start), kTimeoutMs + 700) << "the exchange ended past its time-out";
        }
        if (withSink) {
            EXPECT_EQ(1, sink.Calls());
            EXPECT_EQ("", sink.Text());
        }
        // The connection goes with the server of this case; what still comes reaches nobody.
        NewServer();
        Sleep(100);
        EXPECT_EQ(withSink ? 1 : 0, sink.Calls());
    }
}

// A reply that announces more than the caller's bound is refused as soon as its head is read,
// without waiting for a body that does not come.
TEST_F(HttpClientTest, AnAnnouncedReplyPastTheBoundIsRefusedUnread)
{
    Reply reply = MakeReply(200, "OK", Pattern(5000));
    reply.stallAt = std::string("HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n").size();  // no body comes
    Serve(reply);
    auto request = Create();
    request->SetMaxReplyBytes(4999);
    const auto start = Clock::now();
    EXPECT_FALSE(request->SendString(CString("x"), nullptr, 5000));
    EXPECT_LT(MsSince(start), 2000);
    EXPECT_EQ(200u, request->GetStatusCode());
    m_server->ReleaseStalls();
}

TEST(HttpClient, NoWaitOnAnUnreachableServer)
{
    const std::string url = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/x";
    CHttpRequest2 builder;
    std::unique_ptr<CHttpRequestThread> request(builder.CreateRequest(url.c_str(), "POST", FALSE));
    ASSERT_NE(nullptr, request);
    RecordingSink sink;
    request->m_pReplySink = &sink;
    const auto start = Clock::now();
    EXPECT_TRUE(request->SendString(CString("x"), nullptr, 0));
    EXPECT_LT(MsSince(start), 1000) << "no wait for the exchange";
    ASSERT_TRUE(sink.WaitCalled(10000));
    ASSERT_TRUE(request->WaitForEnd(5000));
    EXPECT_EQ(1, sink.Calls());
    EXPECT_EQ("", sink.Text());
    EXPECT_FALSE(request->IsSuccess());
    EXPECT_EQ(0u, request->GetStatusCode());
}

// A reply that trickles in over a minute: destroying the object ends the exchange at once
// instead of waiting for the reply's end, whether the bytes come often or seldom (a blocked
// call is left to end by itself).
TEST_F(HttpClientTest, DestroyingARunningExchangeAbortsIt)
{
    for (const DWORD pauseMs : {20, 1000}) {
        SCOPED_TRACE(pauseMs);
        Reply trickle = MakeReply(200, "OK", Pattern(3000), 1);
        trickle.pauseMs = pauseMs;
        Serve(trickle);
        const size_t before = m_server->RequestCount();
        auto request = Create();
        RecordingSink sink;
        request->m_pReplySink = &sink;
        ASSERT_TRUE(request->SendString(CString("x"), nullptr, 0));
        for (int i = 0; i < 400 && m_server->RequestCount() == before; ++i) Sleep(5);
        Sleep(300);
        ASSERT_TRUE(request->IsRuning());
        const auto start = Clock::now();
        request.reset();
        EXPECT_LT(MsSince(start), 1000);
        EXPECT_EQ(1, sink.Calls());
        EXPECT_EQ("", sink.Text());
        NewServer();
    }
}

// Each exchange owns its connection: a second CreateRequest on the same builder leaves the
// first exchange running to its end.
TEST_F(HttpClientTest, OneBuilderCarriesOverlappingExchanges)
{
    Reply slow = MakeReply(200, "OK", Pattern(4000), 100);
    slow.pauseMs = 20;
    Serve(slow);
    CHttpRequest2 builder;
    std::unique_ptr<CHttpRequestThread> first(builder.CreateRequest(m_server->Url("/1").c_str(), "POST", FALSE));
    ASSERT_TRUE(first->SendString(CString("a"), nullptr, 0));
    std::unique_ptr<CHttpRequestThread> second(builder.CreateRequest(m_server->Url("/2").c_str(), "POST", FALSE));
    ASSERT_TRUE(second->SendString(CString("b"), nullptr, 0));
    ASSERT_TRUE(first->WaitForEnd(10000));
    ASSERT_TRUE(second->WaitForEnd(10000));
    EXPECT_TRUE(first->IsSuccess());
    EXPECT_TRUE(second->IsSuccess());
    EXPECT_EQ(Pattern(4000), first->GetResponse().str());
}

TEST_F(HttpClientTest, AutoDeleteObjectEndsOnItsOwnWorker)
{
    Serve(MakeReply(200, "OK", "done"));
    CHttpRequest2 builder;
    CHttpRequestThread* request = builder.CreateRequest(m_server->Url("/x").c_str(), "POST", TRUE);
    ASSERT_NE(nullptr, request);
    RecordingSink sink;
    request->m_pReplySink = &sink;
    // Returns without waiting even though a time-out is given: the object may be gone.
    EXPECT_TRUE(request->SendString(CString("x"), nullptr, 5000));
    ASSERT_TRUE(sink.WaitCalled(5000));
    EXPECT_EQ("done", sink.Text());
    // The object deleted itself on its worker without waiting for that same worker, which
    // went back to the pool.
    EXPECT_TRUE(WorkersIdle(5000));
}

// Counts releases; encodes a fixed body or fails.
class CountingPacket : public CPacket {
public:
    CountingPacket(int* releases, bool encodes) : m_releases(releases), m_encodes(encodes) {}
    void Release() override
    {
        ++*m_releases;
        delete this;
    }
    BYTE* GetBuffer() const override { return nullptr; }
    DWORD GetSize() const override { return 0; }
    BOOL LoadPacket(BYTE*, DWORD) override { return FALSE; }
    BOOL EncodeBody(CBuffer* out) override
    {
        out->Print("<soap>body</soap>");
        return m_encodes;
    }
    BOOL ReadValue(void*, UINT) override { return FALSE; }
    BOOL WriteValue(void*, UINT) override { return FALSE; }
    BOOL ReadString(CString&) override { return FALSE; }
    BOOL WriteString(const char*) override { return FALSE; }

private:
    int* m_releases;
    bool m_encodes;
};

TEST_F(HttpClientTest, SendPacketReleasesItsPacketOnce)
{
    Serve(MakeReply(200, "OK", "<reply/>"));
    struct PacketCase {
        const char* label;
        bool encodes;
        bool sendTwice;
        BOOL result;
        size_t requests;
    };
    const PacketCase cases[] = {
        {"encoded and sent", true, false, TRUE, 1},
        {"encoding fails: nothing is sent", false, false, FALSE, 0},
        {"second send on a used object", true, true, FALSE, 1},
    };
    for (const PacketCase& c : cases) {
        SCOPED_TRACE(c.label);
        const size_t before = m_server->RequestCount();
        auto request = Create();
        int releases = 0;
        if (c.sendTwice) {
            ASSERT_TRUE(request->SendString(CString("first"), nullptr, 5000));
            EXPECT_EQ(c.result, request->SendPacket(new CountingPacket(&releases, c.encodes), 5000));
        } else {
            EXPECT_EQ(c.result, request->SendPacket(new CountingPacket(&releases, c.encodes), 5000));
        }
        EXPECT_EQ(1, releases);
        EXPECT_EQ(before + c.requests, m_server->RequestCount());
        if (c.result) {
            EXPECT_EQ("<soap>body</soap>", m_server->Requests().back().body);
            EXPECT_EQ("<reply/>", request->GetResponse().str());
        }
    }
    auto request = Create();
    EXPECT_FALSE(request->SendPacket(nullptr, 5000));
}

// An https address opens a secure request: the server double receives a TLS greeting instead
// of a request, and the exchange fails.
TEST_F(HttpClientTest, HttpsAddressSpeaksTls)
{
    Serve(MakeReply(200, "OK", "plain"));
    CHttpRequest2 builder;
    const std::string url = "https://127.0.0.1:" + std::to_string(m_server->Port()) + "/x";
    std::unique_ptr<CHttpRequestThread> request(builder.CreateRequest(url.c_str(), "POST", FALSE));
    ASSERT_NE(nullptr, request);
    EXPECT_FALSE(request->SendString(CString("ticket"), nullptr, 5000));
    EXPECT_EQ(0u, m_server->RequestCount());
    const auto greetings = m_server->Unreadable();
    ASSERT_FALSE(greetings.empty());
    EXPECT_EQ('\x16', greetings[0][0]) << "a TLS handshake record";
}

// ---- The worker pool behind the exchanges.

// A server whose replies echo the path after a short pause, or stall for "/stall", or trickle
// for "/trickle" (a byte every 50 ms), and which counts the requests it serves at once.
class HttpWorkerPoolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_server = std::make_unique<CHttpServerDouble>([this](const CHttpServerDouble::Request& request) {
            const int now = ++m_inFlight;
            for (int seen = m_mostInFlight; now > seen && !m_mostInFlight.compare_exchange_weak(seen, now);) {
            }
            Reply reply = MakeReply(200, "OK", request.path);
            if (request.path == "/stall") {
                reply.stallAt = 0;
            } else if (request.path == "/trickle") {
                reply.body = Pattern(1000);
                reply.piece = 1;
                reply.pauseMs = 50;
            } else {
                Sleep(m_pauseMs);
            }
            --m_inFlight;
            return reply;
        });
    }
    void TearDown() override
    {
        m_server->ReleaseStalls();
        m_server.reset();
        WorkersIdle(10000);
        CHttpRequestThread::SetWorkerLimits(toolkit_http::CHttpWorkerPool::kDefaultMaxWorkers,
                                            toolkit_http::CHttpWorkerPool::kDefaultIdleMs);
    }
    std::unique_ptr<CHttpRequestThread> Create(const std::string& path)
    {
        CHttpRequest2 builder;
        return std::unique_ptr<CHttpRequestThread>(builder.CreateRequest(m_server->Url(path).c_str(), "POST", FALSE));
    }

    DWORD m_pauseMs = 0;
    std::atomic<int> m_inFlight{0};
    std::atomic<int> m_mostInFlight{0};
    std::unique_ptr<CHttpServerDouble> m_server;
};

// A burst larger than the pool: never more exchanges at once than kept workers, every one
// ends with its own reply, told to its own sink on a pool thread.
TEST_F(HttpWorkerPoolTest, ABurstRunsOnBoundedWorkers)
{
    CHttpRequestThread::SetWorkerLimits(3, 15000);
    m_pauseMs = 20;
    constexpr int kCount = 24;
    std::vector<std::unique_ptr<CHttpRequestThread>> requests;
    std::vector<std::unique_ptr<RecordingSink>> sinks;
    for (int i = 0; i < kCount; ++i) {
        requests.push_back(Create("/" + std::to_string(i)));
        sinks.push_back(std::make_unique<RecordingSink>());
        requests.back()->m_pReplySink = sinks.back().get();
        ASSERT_TRUE(requests.back()->SendString(CString("x"), nullptr, 0));
    }
    std::set<DWORD> threads;
    for (int i = 0; i < kCount; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(requests[i]->WaitForEnd(20000));
        EXPECT_TRUE(requests[i]->IsSuccess());
        EXPECT_EQ("/" + std::to_string(i), requests[i]->GetResponse().str());
        EXPECT_EQ(1, sinks[i]->Calls());
        EXPECT_EQ("/" + std::to_string(i), sinks[i]->Text());
        EXPECT_NE(GetCurrentThreadId(), sinks[i]->Thread());
        threads.insert(sinks[i]->Thread());
    }
    EXPECT_LE(m_mostInFlight.load(), 3);
    EXPECT_LE(threads.size(), 3u);
    EXPECT_LE(toolkit_http::CHttpWorkerPool::Instance().WorkerCount(), 3);
}

TEST_F(HttpWorkerPoolTest, IdleWorkersEnd)
{
    CHttpRequestThread::SetWorkerLimits(2, 200);
    auto first = Create("/a");
    auto second = Create("/b");
    RecordingSink firstSink, secondSink;
    first->m_pReplySink = &firstSink;
    second->m_pReplySink = &secondSink;
    ASSERT_TRUE(first->SendString(CString("x"), nullptr, 0));
    ASSERT_TRUE(second->SendString(CString("x"), nullptr, 5000));
    ASSERT_TRUE(first->WaitForEnd(5000));
    EXPECT_TRUE(ThreadEnds(firstSink.Thread(), 5000));
    EXPECT_TRUE(ThreadEnds(secondSink.Thread(), 5000));
    // So does a worker that told no sink (one started for a run that an idle worker took).
    auto& pool = toolkit_http::CHttpWorkerPool::Instance();
    for (int i = 0; i < 500 && pool.WorkerCount() != 0; ++i) Sleep(10);
    EXPECT_EQ(0, pool.WorkerCount());
    // A later exchange gets a worker again.
    auto third = Create("/c");
    EXPECT_TRUE(third->SendString(CString("x"), nullptr, 5000));
    EXPECT_EQ("/c", third->GetResponse().str());
}

// The only worker is held by a stalled exchange: an exchange a caller waits for runs at once
// on a thread of its own, and one that is aborted while queued ends at once, its sink told on
// a thread other than the caller's.
TEST_F(HttpWorkerPoolTest, NothingWaitedForOrAbortedWaitsBehindAFullPool)
{
    CHttpRequestThread::SetWorkerLimits(1, 15000);
    auto stalled = Create("/stall");
    ASSERT_TRUE(stalled->SendString(CString("x"), nullptr, 0));
    for (int i = 0; i < 500 && m_server->RequestCount() == 0; ++i) Sleep(5);

    auto waited = Create("/w");
    auto start = Clock::now();
    EXPECT_TRUE(waited->SendString(CString("x"), nullptr, 5000));
    EXPECT_EQ("/w", waited->GetResponse().str());
    EXPECT_LT(MsSince(start), 3000);

    auto queued = Create("/q");
    RecordingSink sink;
    queued->m_pReplySink = &sink;
    ASSERT_TRUE(queued->SendString(CString("x"), nullptr, 0));
    EXPECT_EQ(1, toolkit_http::CHttpWorkerPool::Instance().QueuedCount());
    EXPECT_TRUE(queued->IsRuning());
    start = Clock::now();
    queued.reset();
    EXPECT_LT(MsSince(start), 3000);
    EXPECT_EQ(1, sink.Calls());
    EXPECT_EQ("", sink.Text());
    EXPECT_NE(GetCurrentThreadId(), sink.Thread());
    EXPECT_EQ(0, toolkit_http::CHttpWorkerPool::Instance().QueuedCount());

    m_server->ReleaseStalls();
    ASSERT_TRUE(stalled->WaitForEnd(10000));
    EXPECT_EQ("/stall", stalled->GetResponse().str());
}

// The only kept worker is blocked in a call of an exchange that ended at its time-out (its reply
// trickles): it stops counting as kept, so what comes next runs at once instead of waiting for
// that call.
TEST_F(HttpWorkerPoolTest, AWorkerBlockedPastItsExchangesEndLeavesThePool)
{
    CHttpRequestThread::SetWorkerLimits(1, 15000);
    auto trickled = Create("/trickle");
    RecordingSink trickledSink;
    trickled->m_pReplySink = &trickledSink;
    EXPECT_FALSE(trickled->SendString(CString("x"), nullptr, 600));
    EXPECT_EQ(1, trickledSink.Calls());
    auto next = Create("/next");
    RecordingSink sink;
    next->m_pReplySink = &sink;
    const auto start = Clock::now();
    ASSERT_TRUE(next->SendString(CString("x"), nullptr, 0));
    ASSERT_TRUE(sink.WaitCalled(5000));
    EXPECT_LT(MsSince(start), 2000);
    EXPECT_EQ("/next", sink.Text());
    EXPECT_LE(toolkit_http::CHttpWorkerPool::Instance().WorkerCount(), 1);
}

// A sink that starts another exchange and waits for it, on the pool's only worker: the second
// exchange does not wait for the worker that waits for it.
class ChainingSink : public IHttpReplySink {
public:
    explicit ChainingSink(std::string url) : m_url(std::move(url)) {}
    void OnHttpReply(const CString&) override
    {
        CHttpRequest2 builder;
        std::unique_ptr<CHttpRequestThread> next(builder.CreateRequest(m_url.c_str(), "POST", FALSE));
        m_sent = next && next->SendString(CString("x"), nullptr, 0);
        m_ended = m_sent && next->WaitForEnd(10000);
        if (m_ended) m_reply = next->GetResponse().str();
    }
    std::string m_url;
    bool m_sent = false;
    bool m_ended = false;
    std::string m_reply;
};

TEST_F(HttpWorkerPoolTest, AWorkerWaitingForAQueuedExchangeIsNotStuck)
{
    CHttpRequestThread::SetWorkerLimits(1, 15000);
    auto first = Create("/first");
    ChainingSink sink(m_server->Url("/second"));
    first->m_pReplySink = &sink;
    const auto start = Clock::now();
    ASSERT_TRUE(first->SendString(CString("x"), nullptr, 0));
    ASSERT_TRUE(first->WaitForEnd(20000));
    EXPECT_LT(MsSince(start), 8000);
    EXPECT_TRUE(sink.m_sent);
    EXPECT_TRUE(sink.m_ended);
    EXPECT_EQ("/second", sink.m_reply);
}

// Downloads: a GET whose reply goes into a file the exchange makes. What came whole is there,
// closed, when the exchange ends; what did not is gone, and a file of the name that the exchange
// did not make is left alone.
TEST_F(HttpClientTest, AReplyFileHoldsAWholeReplyAndNothingElse)
{
    CTestFolder folder;
    const std::string path = folder / "Game12.cab.part";
    const std::string body = Pattern(300000);
    Reply pieces = MakeReply(200, "OK", body, 7000);
    struct Case {
        const char* label;
        Reply reply;
        std::string path;
        const char* failure;  // null: success
        bool keptOld;         // a file of the name the exchange did not make is still there
        DWORD bound = 1 << 20;
    };
    const Case cases[] = {
        {"whole, in pieces", pieces, path, nullptr, false},
        {"refused: no file is made", MakeReply(404, "Not Found", "missing"), path, toolkit_http::kRefusedStatus, true},
        {"announced past the bound", MakeReply(200, "OK", Pattern(1001)), path, toolkit_http::kReplyPastBound, true, 1000},
        {"past the bound, ended by the close", MakeReply(200, "OK", Pattern(1001), 0, false), path,
         toolkit_http::kReplyPastBound, false, 1000},
        {"cut before its length", CutReply(Pattern(600), 900), path, toolkit_http::kReplyCut, false},
        {"a folder that is not there", MakeReply(200, "OK", "x"), folder / "none\\Game12.cab", toolkit_http::kReplyNotWritten,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Serve(c.reply);
        ASSERT_TRUE(WriteTextFile(path, "old"));
        CHttpRequest2 builder;
        std::unique_ptr<CHttpRequestThread> request(builder.CreateGetRequest(m_server->Url("/update/Game12.cab").c_str(), FALSE));
        ASSERT_NE(nullptr, request);
        request->SetReplyFile(c.path.c_str(), c.bound);
        const BOOL sent = request->SendRequest(5000);
        EXPECT_EQ(c.failure == nullptr, sent != FALSE);
        EXPECT_STREQ(c.failure ? c.failure : "", request->GetFailure());
        EXPECT_EQ("", request->GetResponse().str()) << "a reply file's bytes are not kept in memory";
        if (!c.failure) EXPECT_TRUE(body == ReadTextFile(path)) << "the whole reply, byte for byte";
        else EXPECT_EQ(c.keptOld ? "old" : "", ReadTextFile(path));
        EXPECT_EQ(c.failure && !c.keptOld ? 0 : 1, folder.FileCount());
        const auto received = m_server->Requests().back();
        EXPECT_EQ("GET", received.method);
        EXPECT_EQ("", received.body);
    }
}

// A silence bound ends a download whose server stops sending (after the head, or between bytes
// that come too slowly), not one that keeps sending however long it takes; the whole time-out
// still holds beside it. For a caller that waits and for one that does not (whose exchange the
// deadline watch ends, taking progress into account).
TEST_F(HttpClientTest, ASilenceBoundEndsAStalledDownloadAndNotASteadyOne)
{
    constexpr DWORD kSilenceMs = 800;
    const std::string steadyBody = Pattern(30);
    Reply stalled = MakeReply(200, "OK", Pattern(500));
    stalled.headFirst = true;
    stalled.stallAt = std::string("HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\n").size() + 100;
    Reply slow = MakeReply(200, "OK", Pattern(20), 1);
    slow.headFirst = true;
    slow.pauseMs = kSilenceMs + 600;
    Reply steady = MakeReply(200, "OK", steadyBody, 1);
    steady.headFirst = true;
    steady.pauseMs = 100;  // 3 s in all, never silent for the bound
    struct Case {
        const char* label;
        Reply reply;
        DWORD timeoutMs;
        const char* failure;  // null: success
        long long atLeastMs, belowMs;
    };
    const Case cases[] = {
        {"stalled after the head and a few bytes", stalled, INFINITE, toolkit_http::kWentSilent, kSilenceMs - 50,
         kSilenceMs + 1000},
        {"bytes slower than the bound", slow, INFINITE, toolkit_http::kWentSilent, kSilenceMs - 50, kSilenceMs + 1000},
        {"steady, longer than the bound", steady, INFINITE, nullptr, 2800, 6000},
        {"steady, past the whole time-out", steady, 1500, toolkit_http::kTimedOut, 1450, 2500},
    };
    CTestFolder folder;
    for (const Case& c : cases) for (const bool waits : {true, false}) {
        SCOPED_TRACE(c.label + std::string(waits ? ", waited for" : ", not waited for"));
        Serve(c.reply);
        const std::string path = folder / (std::string(waits ? "w-" : "n-") + c.label);
        CHttpRequest2 builder;
        CHttpRequestThread* request = builder.CreateGetRequest(m_server->Url("/cab").c_str(), waits ? FALSE : TRUE);
        ASSERT_NE(nullptr, request);
        request->SetReplyFile(path.c_str(), 1 << 20);
        request->SetSilenceTimeout(kSilenceMs);
        RecordingSink sink;
        request->m_pReplySink = &sink;
        const auto start = Clock::now();
        if (waits) {
            std::unique_ptr<CHttpRequestThread> owned(request);
            EXPECT_EQ(c.failure == nullptr, owned->SendRequest(c.timeoutMs) != FALSE);
            EXPECT_STREQ(c.failure ? c.failure : "", owned->GetFailure());
        } else {
            EXPECT_TRUE(request->SendRequest(c.timeoutMs));
            ASSERT_TRUE(sink.WaitCalled(c.belowMs + 3000));
        }
        const long long held = MsSince(start);
        EXPECT_GE(held, c.atLeastMs);
        EXPECT_LT(held, c.belowMs);
        EXPECT_EQ(1, sink.Calls());
        if (!c.failure) EXPECT_EQ(steadyBody, ReadTextFile(path));
        // What a stalled download wrote goes as its last network call ends, at the latest.
        else EXPECT_TRUE(WaitUntil([&] { return !PathExists(path); }, 3000)) << "a partial file is left";
        NewServer();
    }
}

}  // namespace
