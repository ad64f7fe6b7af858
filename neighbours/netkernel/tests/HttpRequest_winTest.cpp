/*
 * Exercises CHttpRequest as a client that opens a CONNECT tunnel through a proxy and then carries
 * framed packets in it. The network tests run it against a scripted proxy on its own thread and
 * watch the result through a recording sink. Each request is prepared with CreateRequest and
 * OpenURL before Execute starts it. What the proxy recorded is compared only after its thread is
 * joined. The last test checks addresses, verbs, headers and the built text without a connection.
 */
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include "netkernel/HttpRequest.h"

using namespace nktest;

namespace {

// A proxy double: accepts one connection, records the request head, answers with the given
// bytes, then records what comes through the tunnel until the client ends it.
class CProxyDouble {
public:
    explicit CProxyDouble(std::string answer) : m_answer(std::move(answer))
    {
        // Started in the body, once all members exist, because Serve uses the listener and the
        // answer at once.
        m_thread = std::thread([this] { Serve(); });
    }
    ~CProxyDouble()
    {
        // A test that stops at a failed ASSERT never reaches Join, and destroying a joinable
        // std::thread terminates the process.
        if (m_thread.joinable()) m_thread.join();
    }
    // The server thread writes m_head and m_tunnel without a lock, so read them only after this
    // returns. Call it once: a second join throws.
    void Join() { m_thread.join(); }

    CLoopbackListener m_listener;
    std::string m_head;
    std::string m_tunnel;

private:
    void Serve()
    {
        SOCKET s = m_listener.Accept();
        std::string got;
        char block[1024];
        // Winsock takes this timeout as a DWORD of milliseconds. Ten seconds of silence makes recv
        // fail, which ends either loop.
        DWORD ms = 10000;
        setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&ms), sizeof ms);
        // The search covers everything received so far, since the blank line may be split between
        // two reads.
        while (got.find("\r\n\r\n") == std::string::npos) {
            const int n = recv(s, block, sizeof block, 0);
            if (n <= 0) break;
            got.append(block, static_cast<size_t>(n));
        }
        // One read can hold the end of the head and the first tunnel bytes. The four bytes of the
        // blank line stay with the head and the rest starts the tunnel; with no blank line,
        // everything counts as head.
        const size_t end = got.find("\r\n\r\n");
        m_head = got.substr(0, end == std::string::npos ? got.size() : end + 4);
        m_tunnel = end == std::string::npos ? std::string() : got.substr(end + 4);
        SendAll(s, m_answer);
        for (;;) {
            const int n = recv(s, block, sizeof block, 0);
            if (n <= 0) break;
            m_tunnel.append(block, static_cast<size_t>(n));
        }
        closesocket(s);
    }

    std::string m_answer;
    std::thread m_thread;
};

// Runs from Execute, before the request is sent. The null body with a content type adds a
// Content-Type line but no Content-Length.
int AddCredentials(CHttpRequest* request)
{
    if (!request) return HTTP_CALLBACK_FAILED;
    request->AddHeader("Authorization", "Basic dXNlcjpwYXNz");
    request->AddHeader("Proxy-Authorization", "Basic dXNlcjpwYXNz");
    request->PostData(nullptr, "text; charset=utf-8");
    return HTTP_CALLBACK_CONTINUE;
}

int Refuse(CHttpRequest*) { return HTTP_CALLBACK_FAILED; }

using HttpRequest = KernelTest;

TEST_F(HttpRequest, ConnectTunnelCarriesTheRequestHeadersAndThenPackets)
{
    // The first packet directly follows the proxy's head in the same write, so bytes read past the
    // blank line must reach the packet reader.
    CProxyDouble proxy("HTTP/1.1 200 Connection established\r\nProxy-Agent: double\r\n\r\n" + Frame("from server"));
    CRecordingSink sink;
    auto* request = new CHttpRequest(&sink);
    request->SetSocketID(1);
    const std::string proxyAddress = "http://127.0.0.1:" + std::to_string(proxy.m_listener.Port());
    ASSERT_TRUE(request->CreateRequest(proxyAddress.c_str()));
    ASSERT_TRUE(request->OpenURL("proxy://127.0.0.2:4567", "CONNECT", AddCredentials));
    const std::string early = Frame("queued before the tunnel");
    EXPECT_FALSE(request->SendPacket(early.data(), static_cast<DWORD>(early.size())));  // nothing started
    ASSERT_TRUE(request->Execute(0));
    EXPECT_TRUE(request->SendPacket(early.data(), static_cast<DWORD>(early.size())));

    EXPECT_TRUE(WaitUntil([&] { return sink.Get(1).packets.size() == 1; }));
    const CRecordingSink::Record r = sink.Get(1);
    EXPECT_EQ(r.connected, 1);
    EXPECT_EQ(r.packets, std::vector<std::string>{"from server"});
    EXPECT_EQ(request->GetStatusCode(), 200);
    // Comes before Join because the proxy reads until the client ends the link; the other order
    // would sit out its receive timeout.
    request->Destroy(1);
    proxy.Join();
    EXPECT_EQ(proxy.m_head,
              "CONNECT 127.0.0.2:4567 HTTP/1.1\r\n"
              "Host: 127.0.0.2:4567\r\n"
              "Authorization: Basic dXNlcjpwYXNz\r\n"
              "Proxy-Authorization: Basic dXNlcjpwYXNz\r\n"
              "Content-Type: text; charset=utf-8\r\n"
              "\r\n");
    EXPECT_EQ(proxy.m_tunnel, early);  // held until the tunnel opened, then sent through it
    EXPECT_TRUE(WaitUntil([&] { return sink.Get(1).dropped == 1; }));
}

TEST_F(HttpRequest, AProxyThatRefusesDropsTheLinkWithoutConnecting)
{
    struct Row {
        const char* label;
        std::string answer;
        int status;
    };
    // Status 0 means no complete HTTP head was read: the last row begins with a 200 line yet still
    // expects 0.
    const std::vector<Row> rows = {
        {"authentication required", "HTTP/1.1 407 Proxy Authentication Required\r\n\r\n", 407},
        {"not HTTP", "SSH-2.0-nothing\r\n\r\n", 0},
        {"head without end", "HTTP/1.1 200 OK\r\nX: " + std::string(9000, 'a'), 0},
    };
    DWORD id = 10;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        CProxyDouble proxy(row.answer);
        CRecordingSink sink;
        // Starts at -1 so that a callback that never ran differs from a reported 0.
        std::atomic<int> status{-1};
        sink.m_onDropped = [&](CTCPClient* c, int) { status = static_cast<CHttpRequest*>(c)->GetStatusCode(); };
        auto* request = new CHttpRequest(&sink);
        request->SetSocketID(++id);
        const std::string proxyAddress = "http://127.0.0.1:" + std::to_string(proxy.m_listener.Port());
        ASSERT_TRUE(request->CreateRequest(proxyAddress.c_str()));
        ASSERT_TRUE(request->OpenURL("proxy://127.0.0.2:80", "connect", nullptr));
        ASSERT_TRUE(request->Execute(0));
        EXPECT_TRUE(WaitUntil([&] { return sink.Get(id).dropped == 1; }));
        EXPECT_EQ(sink.Get(id).connected, 0);
        EXPECT_EQ(sink.Get(id).dropCode, WSAECONNREFUSED);
        EXPECT_EQ(status.load(), row.status);
        proxy.Join();
    }
}

TEST(HttpRequestForms, AddressesVerbsAndHeadersAreChecked)
{
    CRecordingSink sink;
    auto* request = new CHttpRequest(&sink);
    struct Row {
        const char* proxy;
        bool ok;
    };
    // The scheme's case does not matter and the port may be left out, but a given port must be a
    // whole number from 1 to 65535.
    for (const Row& row : std::vector<Row>{{"http://proxy.example:8080", true},
                                           {"HTTP://10.0.0.1", true},
                                           {"http://host:0", false},
                                           {"http://host:65536", false},
                                           {"http://host:8x", false},
                                           {"http://:80", false},
                                           {"socks5://host:1080", false},
                                           {nullptr, false}}) {
        SCOPED_TRACE(row.proxy ? row.proxy : "null");
        EXPECT_EQ(request->CreateRequest(row.proxy) != FALSE, row.ok);
    }
    EXPECT_FALSE(request->OpenURL("proxy://1.2.3.4:80", "GET", nullptr));
    EXPECT_FALSE(request->OpenURL("proxy://1.2.3.4", "CONNECT", nullptr));  // the port is required
    EXPECT_FALSE(request->OpenURL("http://1.2.3.4:80", "CONNECT", nullptr));
    // Succeeds although the callback refuses, as it is not asked until Execute.
    ASSERT_TRUE(request->OpenURL("proxy://1.2.3.4:443", "CONNECT", Refuse));
    // A line break in the value would start a header line of its own.
    EXPECT_FALSE(request->AddHeader("X-Split", "a\r\nInjected: yes"));
    EXPECT_FALSE(request->AddHeader("Bad:Name", "v"));
    EXPECT_FALSE(request->AddHeader("", "v"));
    EXPECT_TRUE(request->AddHeader("X-Ok", "v"));
    EXPECT_TRUE(request->PostData("body", nullptr));
    // The refused headers leave no trace, and the length 4 is that of "body".
    EXPECT_EQ(std::string(request->BuildRequest()),
              "CONNECT 1.2.3.4:443 HTTP/1.1\r\nHost: 1.2.3.4:443\r\nX-Ok: v\r\nContent-Length: 4\r\n\r\nbody");
    EXPECT_FALSE(request->Execute(1));
    EXPECT_FALSE(request->Execute(0));  // the callback refuses
    // The request never started, so releasing it frees it at once and the live count needs no
    // wait.
    request->Release();
    EXPECT_EQ(CTCPClient::GetLiveCount(), 0);
}

}  // namespace
