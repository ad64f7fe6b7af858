// The host's service engine as the login view and the hall drive it: loaded by the component
// loader, items made on demand, framed packets to and from a loopback peer, drops on bad
// frames, and the HTTP CONNECT path through a loopback proxy double.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <string>

#include "LinkRecorder.h"
#include "socketengine/TCPSocketEngine.h"
#include "host/HostEngine.h"
#include "host/Settings.h"
#include "netkernel/HttpRequest.h"
#include "testsupport/LoopbackServer.h"
#include "testsupport/NullPacket.h"
#include "testsupport/Wait.h"
#include "toolkit/TempldateHelper.h"

namespace {

std::string Frame(DWORD command, const std::string& body)
{
    tagPacketHeader header{};
    header.wMagic = PACKET_HEADER_MAGIC;
    header.wLength = static_cast<WORD>(body.size());
    header.dwCommand = command;
    return std::string(reinterpret_cast<const char*>(&header), sizeof header) + body;
}

// count small frames, command 9, each body its number.
std::string ManyFrames(int count)
{
    std::string bytes;
    for (int i = 0; i < count; ++i) bytes += Frame(9, std::to_string(i));
    return bytes;
}

// The scripted peer of one test: what it does once a client connects.
class CPeer {
public:
    std::mutex mutex;
    std::string received;
    std::atomic<bool> done{false};
    std::atomic<bool> finished{false};  // the peer's script has run to its end
};

// Points the program's settings (which the engine reads through the program's route export)
// at a proxy for one test.
class CProxySettings {
public:
    CProxySettings(BYTE type, WORD port, const char* user, const char* password, WORD serverPort)
    {
        Settings.m_cbProxyType = type;
        Settings.m_strProxyHost = "127.0.0.1";
        Settings.m_wProxyPort = port;
        Settings.m_strProxyUser = user;
        Settings.m_strProxyPassword = password;
        Settings.m_strServerHost = "127.0.0.1";
        Settings.m_wServerPort = serverPort;
    }
    ~CProxySettings() { Settings.Reset(); }
};

class HostEngineTest : public testing::Test {
protected:
    HostEngineTest() : helper(IID_IHostEngine, VER_IHostEngine, HOST_ENGINE_MODULE, HOST_ENGINE_CREATOR) {}

    void SetUp() override
    {
        ASSERT_TRUE(helper.CreateInstance()) << helper.m_szErrorText;
        engine = helper.GetInterface();
        ASSERT_TRUE(engine->Start());
        sockets = static_cast<ITCPSocketEngine*>(engine->QuerySocketEngine(IID_ITCPSocketEngine, INTERFACE_VERSION));
        sockets2 = static_cast<ITCPSocketEngine2*>(engine->QuerySocketEngine(IID_ITCPSocketEngine2, INTERFACE_VERSION));
        ASSERT_NE(sockets, nullptr);
        ASSERT_NE(sockets2, nullptr);
    }

    void TearDown() override
    {
        if (engine) engine->Stop();
        EXPECT_EQ(sockets2 ? sockets2->GetSocketCount() : 0, 0) << "the last stop ends every item";
        helper.CloseInstance();
    }

    CPacket* Packet(DWORD command)
    {
        tagPacketHeader header{};
        header.dwCommand = command;
        CPacket* packet = nullptr;
        EXPECT_TRUE(engine->CreatePacket(&packet, header));
        return packet;
    }

    // Makes item 1 and connects it to the port directly.
    CTCPClient* ConnectDirect(WORD port)
    {
        CTCPClient* item = sockets2->GetSocketItem(1, TRUE, 0, &sink);
        EXPECT_NE(item, nullptr);
        if (!item) return nullptr;
        EXPECT_TRUE(item->ConnectTo("127.0.0.1", port, TRUE));
        EXPECT_TRUE(sink.WaitFor([&] { return sink.connected == 1; }));
        return item;
    }

    CTempldateHelper<IHostEngine> helper;
    IHostEngine* engine = nullptr;
    ITCPSocketEngine* sockets = nullptr;
    ITCPSocketEngine2* sockets2 = nullptr;
    CLinkRecorder sink;
};

TEST_F(HostEngineTest, SendsFramesAndReadsThemBackWhateverTheSegments)
{
    CPeer peer;
    CLoopbackServer server([&](SOCKET s) {
        std::string request = ReceiveExactly(s, 12 + 86);
        {
            std::lock_guard<std::mutex> lock(peer.mutex);
            peer.received = request;
        }
        // Two frames in one segment, then one a byte at a time.
        SendAll(s, Frame(0x80000001, std::string(28, 'r')) + Frame(5, std::string("\x01\x00\x07\x00\x00\x00", 6)));
        std::string slow = Frame(0x80000064, std::string("\x03\x00" "abc", 5));
        for (char c : slow) {
            send(s, &c, 1, 0);
            Sleep(2);
        }
        while (!peer.done) Sleep(5);
    });
    CTCPClient* item = ConnectDirect(server.Port());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(sockets->GetSocketItem(1, FALSE, 0), item);
    EXPECT_EQ(sockets2->GetSocketItem(1, TRUE, 0, &sink), item) << "an open item is reused";

    CPacket* request = Packet(1);
    BYTE body[86];
    for (int i = 0; i < 86; ++i) body[i] = static_cast<BYTE>(i);
    ASSERT_TRUE(request->WriteValue(body, sizeof body));
    ASSERT_TRUE(sockets->SendPacket(1, request, FALSE));

    ASSERT_TRUE(sink.WaitFor([&] { return sink.packets.size() == 3; })) << sink.packets.size();
    peer.done = true;
    {
        std::lock_guard<std::mutex> lock(peer.mutex);
        EXPECT_EQ(peer.received, Frame(1, std::string(reinterpret_cast<char*>(body), sizeof body)));
    }
    EXPECT_EQ(sink.packets[0].command, 0x80000001u);
    EXPECT_EQ(sink.packets[0].body, std::string(28, 'r'));
    EXPECT_EQ(sink.packets[1].command, 5u);
    EXPECT_EQ(sink.packets[1].body, std::string("\x01\x00\x07\x00\x00\x00", 6));
    EXPECT_EQ(sink.packets[2].command, 0x80000064u);
    EXPECT_EQ(sink.packets[2].body, std::string("\x03\x00" "abc", 5));
    EXPECT_EQ(sink.dropped, 0);

    ASSERT_TRUE(sockets->CloseSocket(1));
    ASSERT_TRUE(sink.WaitFor([&] { return sink.dropped == 1; }));
    ASSERT_TRUE(sink.WaitFor([&] { return true; }, 50));
    EXPECT_EQ(sockets->GetSocketItem(1, FALSE, 0), nullptr);
    EXPECT_FALSE(sockets->CloseSocket(1));
}

// Frames are read where they lie and their bytes removed together: a burst cut anywhere still
// gives every frame once, whole and in order.
TEST_F(HostEngineTest, ReadsEveryFrameOfABurstInOrder)
{
    const std::string burst = ManyFrames(3000);
    std::atomic<bool> release{false};
    CLoopbackServer server([&](SOCKET s) {
        // Cut inside the header of a frame, then inside a body.
        const size_t first = burst.size() / 2 + 5;
        SendAll(s, burst.substr(0, first));
        Sleep(20);
        SendAll(s, burst.substr(first, 7));
        Sleep(20);
        SendAll(s, burst.substr(first + 7));
        while (!release) Sleep(5);
    });
    ConnectDirect(server.Port());
    EXPECT_TRUE(sink.WaitFor([&] { return sink.packets.size() == 3000; })) << sink.packets.size();
    release = true;
    ASSERT_EQ(sink.packets.size(), 3000u);
    for (int i = 0; i < 3000; ++i) {
        EXPECT_EQ(sink.packets[i].command, 9u);
        EXPECT_EQ(sink.packets[i].body, std::to_string(i));
    }
    EXPECT_EQ(sink.dropped, 0);
}

TEST_F(HostEngineTest, DropsAPeerThatDoesNotFrame)
{
    struct Row {
        const char* label;
        std::string bytes;
        int packetsBeforeDrop;
    } rows[] = {
        {"wrong letters", std::string("XQ\x04\x00\x00\x00\x01\x00\x00\x00\x00\x00", 12), 0},
        {"body announced past 16 KiB", std::string("KQ\x01\x40", 4), 0},
        {"good frame of 16 KiB, then garbage", Frame(7, std::string(16384, 'x')) + "garbage", 1},
        {"two hundred frames in one segment, then garbage", ManyFrames(200) + "garbage", 200},
    };
    for (const Row& row : rows) {
        CLinkRecorder local;
        std::atomic<bool> release{false};
        CLoopbackServer server([&](SOCKET s) {
            SendAll(s, row.bytes);
            while (!release) Sleep(5);
        });
        CTCPClient* item = sockets2->GetSocketItem(1, TRUE, 0, &local);
        ASSERT_NE(item, nullptr) << row.label;
        ASSERT_TRUE(item->ConnectTo("127.0.0.1", server.Port(), TRUE)) << row.label;
        EXPECT_TRUE(local.WaitFor([&] { return local.dropped == 1; })) << row.label;
        EXPECT_EQ(local.packets.size(), static_cast<size_t>(row.packetsBeforeDrop)) << row.label;
        release = true;
        ASSERT_TRUE(local.WaitFor([&] { return sockets2->GetSocketCount() == 0; }, 5000)) << row.label;
        EXPECT_EQ(local.dropped, 1) << row.label;
    }
}

// The proxy double answers the CONNECT request and then speaks the link's frames itself.
TEST_F(HostEngineTest, TunnelsThroughAnHttpConnectProxy)
{
    CPeer proxy;
    CLoopbackServer server([&](SOCKET s) {
        std::string head = ReceiveHead(s);
        {
            std::lock_guard<std::mutex> lock(proxy.mutex);
            proxy.received = head;
        }
        SendAll(s, "HTTP/1.1 200 Connection established\r\n\r\n" + Frame(0x80000001, "ok"));
        std::string frame = ReceiveExactly(s, 12 + 4);
        {
            std::lock_guard<std::mutex> lock(proxy.mutex);
            proxy.received += frame;
        }
        proxy.finished = true;
        while (!proxy.done) Sleep(5);
    });

    CProxySettings settings(1, server.Port(), "", "", 7001);  // where the login view's request comes from
    CTCPClient* item = sockets2->GetSocketItem(1, TRUE, 0x1000, &sink);
    CHttpRequest* request = dynamic_cast<CHttpRequest*>(item);
    ASSERT_NE(request, nullptr) << "the HTTP CONNECT item is an HTTP request object";
    std::string proxyAddress = "http://127.0.0.1:" + std::to_string(server.Port());
    ASSERT_TRUE(request->CreateRequest(proxyAddress.c_str()));
    ASSERT_TRUE(request->OpenURL("proxy://127.0.0.1:7001", "CONNECT", [](CHttpRequest* r) {
        r->AddHeader("Proxy-Authorization", "Basic dXNlcjpwYXNz");
        return HTTP_CALLBACK_CONTINUE;
    }));
    ASSERT_TRUE(request->Execute(0));
    ASSERT_TRUE(sink.WaitFor([&] { return sink.connected == 1; }));

    CPacket* userId = Packet(0);
    DWORD id = 77;
    ASSERT_TRUE(userId->WriteValue(&id, 4));
    ASSERT_TRUE(sockets->SendPacket(1, userId, FALSE));
    ASSERT_TRUE(sink.WaitFor([&] { return sink.packets.size() == 1; }));
    EXPECT_EQ(sink.packets[0].command, 0x80000001u);
    EXPECT_EQ(sink.packets[0].body, "ok");
    for (int i = 0; i < 500 && !proxy.finished; ++i) Sleep(10);
    proxy.done = true;
    std::lock_guard<std::mutex> lock(proxy.mutex);
    EXPECT_EQ(proxy.received.rfind("CONNECT 127.0.0.1:7001 HTTP/1.1\r\n", 0), 0u) << proxy.received;
    EXPECT_NE(proxy.received.find("\r\nProxy-Authorization: Basic dXNlcjpwYXNz\r\n"), std::string::npos);
    EXPECT_EQ(proxy.received.substr(proxy.received.size() - 16), Frame(0, std::string("\x4d\x00\x00\x00", 4)));
}

// A packet that cannot encode itself: counts its releases.
class CUnencodable : public CNullPacket {
public:
    explicit CUnencodable(int* releases) : m_releases(releases) {}
    void Release() override { ++*m_releases; }

private:
    int* m_releases;
};

TEST_F(HostEngineTest, StartsAndStopsInPairsAndRefusesWhatItCannotDo)
{
    EXPECT_EQ(engine->QuerySocketEngine(IID_ITCPSocketEngine, 0x08020100), nullptr) << "newer major version";
    EXPECT_EQ(engine->QuerySocketEngine(IID_IHostEngine, INTERFACE_VERSION), nullptr);
    EXPECT_EQ(sockets2->GetSocketItem(2, TRUE, 0x3000, &sink), nullptr) << "no such proxy kind";
    EXPECT_EQ(sockets2->GetSocketItem(2, TRUE, 0, nullptr), nullptr) << "an item needs a sink";
    EXPECT_EQ(sockets2->GetSocketItem(2, FALSE, 0, &sink), nullptr) << "a lookup creates nothing";

    int releases = 0;
    CUnencodable broken(&releases);
    EXPECT_FALSE(sockets->SendPacket(1, &broken, FALSE)) << "nothing is sent for a packet that does not encode";
    EXPECT_EQ(releases, 1);
    EXPECT_FALSE(sockets->SendPacket(1, &broken, TRUE));
    EXPECT_EQ(releases, 1) << "a kept packet stays the caller's";

    ASSERT_TRUE(engine->Start());  // two starts
    engine->Stop();                // one stop: still running
    EXPECT_TRUE(sockets->SendData(9, "x", 1));
    engine->Stop();  // the matching stop
    EXPECT_FALSE(sockets->SendData(9, "x", 1));
    EXPECT_EQ(sockets2->GetSocketItem(1, TRUE, 0, &sink), nullptr) << "no items while stopped";
    engine->Stop();  // unmatched: nothing happens
    ASSERT_TRUE(engine->Start());
    EXPECT_TRUE(sockets->SendData(9, "x", 1)) << "an unmatched stop does not spoil the next start";
}

}  // namespace

namespace {

TEST_F(HostEngineTest, HallConnectsThroughTheHttpProxyOfTheSettings)
{
    CPeer proxy;
    CLoopbackServer server([&](SOCKET s) {
        std::string head = ReceiveHead(s);
        {
            std::lock_guard<std::mutex> lock(proxy.mutex);
            proxy.received = head;
        }
        SendAll(s, "HTTP/1.1 200 OK\r\n\r\n" + Frame(5, std::string(2, '\0')));
        while (!proxy.done) Sleep(5);
    });
    CProxySettings settings(1, server.Port(), "u", "p", 7002);
    CTCPClient* item = sockets2->GetSocketItem(1, TRUE, 0x1000, &sink);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->ConnectTo("127.0.0.1", 7002, TRUE)) << "the hall connects the item to the server";
    ASSERT_TRUE(sink.WaitFor([&] { return sink.connected == 1 && sink.packets.size() == 1; }));
    proxy.done = true;
    std::lock_guard<std::mutex> lock(proxy.mutex);
    EXPECT_EQ(proxy.received.rfind("CONNECT 127.0.0.1:7002 HTTP/1.1\r\n", 0), 0u) << proxy.received;
    EXPECT_NE(proxy.received.find("\r\nProxy-Authorization: Basic dTpw\r\n"), std::string::npos) << proxy.received;
}

// A proxy name that the resolver refuses while the request's address form takes a host from
// it ("127.0.0.1/" reads as host 127.0.0.1, port 80) sent the hall's connect back into the
// item without end, until the stack ran out.
TEST_F(HostEngineTest, HallHttpItemRefusesAProxyNameThatDoesNotResolve)
{
    CProxySettings settings(1, 3128, "", "", 7005);
    Settings.m_strProxyHost = "127.0.0.1/";
    CTCPClient* item = sockets2->GetSocketItem(1, TRUE, 0x1000, &sink);
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->ConnectTo("127.0.0.1", 7005, TRUE));
    EXPECT_EQ(WSAGetLastError(), WSAHOST_NOT_FOUND);
    item->Release();
    EXPECT_TRUE(sink.WaitFor([&] { return sockets2->GetSocketCount() == 0; }));
    EXPECT_EQ(sink.connected, 0);
}

// The SOCKS5 double: method choice, optional RFC 1929 login, the CONNECT request, then frames.
TEST_F(HostEngineTest, ConnectsThroughSocks5AsLoginAndAsHall)
{
    struct Row {
        const char* label;
        const char* user;
        bool connectToProxy;  // the login's way; else the hall's
        std::string expectedGreeting;
    } rows[] = {
        {"login, no user", "", true, std::string("\x05\x01\x00", 3)},
        {"hall, with user", "alice", false, std::string("\x05\x02\x02\x00", 4)},
    };
    for (const Row& row : rows) {
        CLinkRecorder local;
        CPeer proxy;
        CLoopbackServer server([&](SOCKET s) {
            std::string seen = ReceiveExactly(s, row.expectedGreeting.size());
            if (row.user[0]) {
                SendAll(s, std::string("\x05\x02", 2));
                seen += ReceiveExactly(s, 2 + 5 + 1 + 6);
                SendAll(s, std::string("\x01\x00", 2));
            } else {
                SendAll(s, std::string("\x05\x00", 2));
            }
            seen += ReceiveExactly(s, 10);
            // Reply with a domain-name address, and the first frame in the same segment.
            SendAll(s, std::string("\x05\x00\x00\x03\x04host\x1f\x90", 11) + Frame(0x80000001, "hi"));
            seen += ReceiveExactly(s, 12 + 4);
            {
                std::lock_guard<std::mutex> lock(proxy.mutex);
                proxy.received = seen;
            }
            while (!proxy.done) Sleep(5);
        });
        CProxySettings settings(2, server.Port(), row.user, "secret", 7003);
        CTCPClient* item = sockets2->GetSocketItem(1, TRUE, 0x2000, &local);
        ASSERT_NE(item, nullptr) << row.label;
        if (row.connectToProxy) {
            ASSERT_TRUE(item->ConnectTo("127.0.0.1", server.Port(), FALSE)) << row.label;
            EXPECT_TRUE(item->SendPacket(row.expectedGreeting.data(), 3)) << "the login's own greeting";
        } else {
            ASSERT_TRUE(item->ConnectTo("127.0.0.1", 7003, TRUE)) << row.label;
        }
        ASSERT_TRUE(local.WaitFor([&] { return local.connected == 1 && local.packets.size() == 1; })) << row.label;
        EXPECT_EQ(local.packets[0].body, "hi") << row.label;
        CPacket* userId = Packet(0);
        DWORD id = 5;
        userId->WriteValue(&id, 4);
        ASSERT_TRUE(sockets->SendPacket(1, userId, FALSE));
        for (int i = 0; i < 500; ++i) {
            std::lock_guard<std::mutex> lock(proxy.mutex);
            if (!proxy.received.empty()) break;
            Sleep(10);
        }
        proxy.done = true;
        std::string expected = row.expectedGreeting;
        if (row.user[0]) expected += std::string("\x01\x05" "alice" "\x06" "secret", 14);
        expected += std::string("\x05\x01\x00\x01\x7f\x00\x00\x01\x1b\x5b", 10);  // 127.0.0.1:7003
        expected += Frame(0, std::string("\x05\x00\x00\x00", 4));
        std::lock_guard<std::mutex> lock(proxy.mutex);
        EXPECT_EQ(proxy.received, expected) << row.label;
        sockets->CloseSocket(1);
        EXPECT_TRUE(local.WaitFor([&] { return sockets2->GetSocketCount() == 0; })) << row.label;
    }
}

}  // namespace

namespace {

// Sends are gathered per connection on their way to the queue thread: order must hold.
TEST_F(HostEngineTest, ManySendsArriveInOrderAndSendsToUnknownIdsAreDropped)
{
    constexpr int kCount = 1000;
    CPeer peer;
    CLoopbackServer server([&](SOCKET s) {
        std::string bytes = ReceiveExactly(s, kCount * (12 + 4));
        std::lock_guard<std::mutex> lock(peer.mutex);
        peer.received = bytes;
        peer.finished = true;
    });
    ASSERT_NE(ConnectDirect(server.Port()), nullptr);
    for (DWORD i = 0; i < kCount; ++i) {
        CPacket* packet = Packet(3);
        packet->WriteValue(&i, 4);
        ASSERT_TRUE(sockets->SendPacket(1, packet, FALSE));
        EXPECT_TRUE(sockets->SendData(0xBAD, "lost", 4)) << "queued, then dropped on the queue thread";
    }
    for (int i = 0; i < 1000 && !peer.finished; ++i) Sleep(10);
    std::lock_guard<std::mutex> lock(peer.mutex);
    ASSERT_EQ(peer.received.size(), static_cast<size_t>(kCount * 16));
    for (DWORD i = 0; i < kCount; ++i) {
        std::string expected = Frame(3, std::string(reinterpret_cast<const char*>(&i), 4));
        ASSERT_EQ(peer.received.substr(i * 16, 16), expected) << "packet " << i;
    }
}

}  // namespace

namespace {

TEST_F(HostEngineTest, Socks5RefusalDropsTheItemWithoutConnecting)
{
    struct Row {
        const char* label;
        std::string reply;  // to the greeting
    } rows[] = {
        {"no acceptable method", std::string("\x05\xFF", 2)},
        {"not SOCKS5", std::string("\x04\x00", 2)},
        {"connect refused", std::string("\x05\x00\x05\x05\x00\x01\x00\x00\x00\x00\x00\x00", 12)},
    };
    for (const Row& row : rows) {
        CLinkRecorder local;
        std::atomic<bool> release{false};
        CLoopbackServer server([&](SOCKET s) {
            ReceiveExactly(s, 3);
            SendAll(s, row.reply);
            while (!release) Sleep(5);
        });
        CProxySettings settings(2, server.Port(), "", "", 7004);
        CTCPClient* item = sockets2->GetSocketItem(1, TRUE, 0x2000, &local);
        ASSERT_NE(item, nullptr) << row.label;
        ASSERT_TRUE(item->ConnectTo("127.0.0.1", 7004, TRUE)) << row.label;
        EXPECT_TRUE(local.WaitFor([&] { return local.dropped == 1; })) << row.label;
        EXPECT_EQ(local.connected, 0) << row.label;
        release = true;
        EXPECT_TRUE(local.WaitFor([&] { return sockets2->GetSocketCount() == 0; })) << row.label;
    }
}

}  // namespace

namespace {

// The login view gives up an item whose connect failed with Release; the table follows.
TEST_F(HostEngineTest, ItemsGivenUpOrRemovedLeaveTheTable)
{
    CTCPClient* item = sockets2->GetSocketItem(4, TRUE, 0, &sink);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(sockets2->GetSocketCount(), 1);
    item->Release();
    EXPECT_TRUE(sink.WaitFor([&] { return sockets2->GetSocketCount() == 0; }));

    CTCPClient* removed = sockets2->GetSocketItem(5, TRUE, 0, &sink);
    ASSERT_NE(removed, nullptr);
    EXPECT_TRUE(sockets2->RemoveSocketItem(removed));
    EXPECT_FALSE(sockets2->RemoveSocketItem(removed));
    EXPECT_EQ(sockets->GetSocketItem(5, FALSE, 0), nullptr);
    CTCPClient* fresh = sockets2->GetSocketItem(5, TRUE, 0, &sink);
    EXPECT_NE(fresh, nullptr);
    const LONG live = CTCPClient::GetLiveCount();
    removed->Release();  // its drop must not take the new item's entry
    // The removed item is freed at the end of its drop, so its drop has run once it is gone.
    EXPECT_TRUE(WaitUntil([&] { return CTCPClient::GetLiveCount() == live - 1; }));
    EXPECT_EQ(sockets->GetSocketItem(5, FALSE, 0), fresh);
    fresh->Release();
    EXPECT_TRUE(sink.WaitFor([&] { return sockets2->GetSocketCount() == 0; }));
}

}  // namespace

namespace {

// A sink that holds the completion thread inside OnPacket (as the login view's does while the
// dialog reads the reply), so an item closed meanwhile stays in the table until it drops.
class CBlockingRecorder : public CLinkRecorder {
public:
    CBlockingRecorder() : entered(CreateEventA(nullptr, TRUE, FALSE, nullptr)), release(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}
    ~CBlockingRecorder()
    {
        CloseHandle(entered);
        CloseHandle(release);
    }
    BOOL OnPacket(CTCPClient* connection, CPacket* packet) override
    {
        SetEvent(entered);
        WaitForSingleObject(release, 10000);
        return CLinkRecorder::OnPacket(connection, packet);
    }
    HANDLE entered;
    HANDLE release;
};

// The hall takes a found item 1 for an open link and sends on it instead of connecting anew.
TEST_F(HostEngineTest, ItemWhoseLinkEndedIsNotFoundWhileItsDropWaits)
{
    std::atomic<bool> release{false};
    CLoopbackServer server([&](SOCKET s) {
        SendAll(s, Frame(5, "x"));
        while (!release) Sleep(5);
    });
    CBlockingRecorder blocking;
    CTCPClient* item = sockets2->GetSocketItem(1, TRUE, 0, &blocking);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->ConnectTo("127.0.0.1", server.Port(), TRUE));
    ASSERT_EQ(WaitForSingleObject(blocking.entered, 10000), WAIT_OBJECT_0);

    EXPECT_TRUE(sockets->CloseSocket(1));
    EXPECT_EQ(sockets->GetSocketItem(1, FALSE, 0), nullptr) << "a closed link is not an open item 1";
    EXPECT_EQ(sockets2->GetSocketItem(1, FALSE, 0, &sink), nullptr);
    CTCPClient* fresh = sockets2->GetSocketItem(1, TRUE, 0, &sink);
    EXPECT_NE(fresh, nullptr);
    EXPECT_NE(fresh, item);

    SetEvent(blocking.release);
    EXPECT_TRUE(blocking.WaitFor([&] { return blocking.dropped == 1; }));
    EXPECT_EQ(sockets->GetSocketItem(1, FALSE, 0), fresh) << "the old item's drop spares the new one";
    release = true;
    fresh->Release();
    EXPECT_TRUE(sink.WaitFor([&] { return sockets2->GetSocketCount() == 0; }));
}

}  // namespace

namespace {

// Settings that name HTTP CONNECT but no proxy: the item went straight to the logon server
// and sent it an HTTP CONNECT request with no target instead of frames.
TEST_F(HostEngineTest, HttpItemNeedsAProxyInTheSettings)
{
    CPeer server;
    CLoopbackServer logon([&](SOCKET s) {
        std::string head = ReceiveHead(s);
        std::lock_guard<std::mutex> lock(server.mutex);
        server.received = head;
        server.finished = true;
    });
    CProxySettings settings(1, 0, "", "", logon.Port());
    Settings.m_strProxyHost.Empty();
    CTCPClient* item = sockets2->GetSocketItem(1, TRUE, 0x1000, &sink);
    if (item && item->ConnectTo("127.0.0.1", logon.Port(), TRUE)) {
        for (int i = 0; i < 200 && !server.finished; ++i) Sleep(10);
        sockets->CloseSocket(1);
    }
    std::lock_guard<std::mutex> lock(server.mutex);
    EXPECT_EQ(item, nullptr) << "the server got: " << server.received;
}

}  // namespace

namespace {

// A peer that reads nothing until told to.
class CGatedPeer {
public:
    CGatedPeer()
        : server([this](SOCKET s) {
              while (!go && !quit) Sleep(5);
              if (quit) return;
              std::string bytes = ReceiveExactly(s, expected);
              std::lock_guard<std::mutex> lock(mutex);
              received = bytes;
              finished = true;
          })
    {
    }
    ~CGatedPeer() { quit = true; }

    std::atomic<size_t> expected{0};
    std::atomic<bool> go{false};
    std::atomic<bool> quit{false};
    std::atomic<bool> finished{false};
    std::mutex mutex;
    std::string received;
    CLoopbackServer server;  // last: its threads stop before the fields go
};

constexpr DWORD kSlowBody = 1024;

// Sends numbered packets to item 1 until the engine refuses one (at most limit); the count sent.
DWORD SendUntilRefused(IHostEngine* engine, ITCPSocketEngine* sockets, DWORD limit)
{
    const std::string filler(kSlowBody - 4, 'k');
    DWORD sent = 0;
    for (; sent < limit; ++sent) {
        tagPacketHeader header{};
        header.dwCommand = 7;
        CPacket* packet = nullptr;
        if (!engine->CreatePacket(&packet, header)) break;
        packet->WriteValue(&sent, 4);
        packet->WriteValue(const_cast<char*>(filler.data()), static_cast<UINT>(filler.size()));
        if (!sockets->SendPacket(1, packet, FALSE)) break;
    }
    return sent;
}

// A sender faster than its peer is held back: once the engine holds its bound a send is
// refused, and every packet it took arrives, in order (a backlog past the item's output limit
// used to be dropped on the queue thread while the sender was told it had been sent).
TEST_F(HostEngineTest, ASlowPeerHoldsTheSenderBackAndLosesNothing)
{
    CGatedPeer peer;
    CTCPClient* item = ConnectDirect(peer.server.Port());
    ASSERT_NE(item, nullptr);

    const DWORD limit = 60000;  // 60 MB: far past what the engine and the sockets may hold
    const DWORD sent = SendUntilRefused(engine, sockets, limit);
    EXPECT_LT(sent, limit) << "a send is refused once the engine holds its bound";
    EXPECT_GT(sent, 1000u);

    const size_t frame = 12 + kSlowBody;
    peer.expected = sent * frame;
    peer.go = true;
    for (int i = 0; i < 3000 && !peer.finished; ++i) Sleep(10);
    std::lock_guard<std::mutex> lock(peer.mutex);
    ASSERT_EQ(peer.received.size(), sent * frame);
    for (DWORD i = 0; i < sent; ++i) {
        DWORD number = 0;
        std::memcpy(&number, peer.received.data() + i * frame + 12, 4);
        ASSERT_EQ(number, i) << "packet " << i;
    }
}

// The last stop ends items whose output waits for a peer that reads nothing: the queue thread
// gives up waiting for them and the stop returns.
TEST_F(HostEngineTest, TheLastStopDoesNotWaitForAPeerThatNeverReads)
{
    CGatedPeer peer;
    ASSERT_NE(ConnectDirect(peer.server.Port()), nullptr);
    SendUntilRefused(engine, sockets, 40000);
    const ULONGLONG start = GetTickCount64();
    engine->Stop();
    EXPECT_LT(GetTickCount64() - start, 5000u);
    EXPECT_TRUE(sink.WaitFor([&] { return sink.dropped == 1; }));
    engine = nullptr;  // stopped: the fixture's stop has nothing left to do
}

}  // namespace

namespace {

// Sends one packet of the command carrying value to item 1; false when the engine refuses it.
bool SendValue(IHostEngine* engine, ITCPSocketEngine* sockets, DWORD command, DWORD value)
{
    tagPacketHeader header{};
    header.dwCommand = command;
    CPacket* packet = nullptr;
    if (!engine->CreatePacket(&packet, header)) return false;
    packet->WriteValue(&value, 4);
    return sockets->SendPacket(1, packet, FALSE) != FALSE;
}

// A link's handler answers on the kernel's thread, which may send straight to the item. The
// caller keeps sending numbered packets meanwhile; each answer carries how many of them had
// been accepted when it was made, and the peer must have all of those before the answer.
TEST_F(HostEngineTest, AnswersFromTheLinksHandlerComeAfterWhatTheCallerSentBefore)
{
    constexpr DWORD kStream = 9, kGo = 0x80000001, kAnswer = 10;
    constexpr int kAnswers = 100;
    constexpr DWORD kBurst = 4000;  // 64 KiB, far below what the engine holds
    const std::string go = Frame(kGo, "go");
    std::atomic<DWORD> accepted{0};
    std::atomic<int> answered{0};
    CPeer peer;
    std::string fault;
    CLoopbackServer server([&](SOCKET s) {
        DWORD streamed = 0;  // caller's packets seen so far, each checked for its number
        std::string bytes;
        for (int answers = 0; answers < kAnswers && fault.empty();) {
            SendAll(s, go);
            bool answerSeen = false;
            while (!answerSeen && fault.empty()) {
                if (bytes.size() < 16) {
                    char chunk[4096];
                    const int got = recv(s, chunk, sizeof chunk, 0);
                    if (got <= 0) fault = "the link closed";
                    if (got > 0) bytes.append(chunk, got);
                    continue;
                }
                tagPacketHeader header;
                DWORD value;
                std::memcpy(&header, bytes.data(), sizeof header);
                std::memcpy(&value, bytes.data() + sizeof header, 4);
                bytes.erase(0, 16);
                if (header.dwCommand == kStream && value != streamed++)
                    fault = "packet " + std::to_string(value) + " came in place of " + std::to_string(streamed - 1);
                if (header.dwCommand == kAnswer) {
                    answerSeen = true;
                    ++answers;
                    if (value > streamed)
                        fault = "an answer made after " + std::to_string(value) + " packets came after " +
                                std::to_string(streamed);
                }
            }
        }
        std::lock_guard<std::mutex> lock(peer.mutex);
        peer.finished = true;
    });
    struct CAnsweringSink : CLinkRecorder {
        std::function<void()> answer;
        BOOL OnPacket(CTCPClient* connection, CPacket* packet) override
        {
            answer();
            return CLinkRecorder::OnPacket(connection, packet);
        }
    } answering;
    answering.answer = [&] {
        if (SendValue(engine, sockets, kAnswer, accepted.load())) ++answered;
    };
    CTCPClient* item = sockets2->GetSocketItem(1, TRUE, 0, &answering);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->ConnectTo("127.0.0.1", server.Port(), TRUE));
    const ULONGLONG deadline = GetTickCount64() + 30000;
    for (DWORD n = 0; !peer.finished && GetTickCount64() < deadline;) {
        // A burst per answer: the caller stays little ahead, so the engine never refuses the answer.
        if (n >= static_cast<DWORD>(answered + 1) * kBurst)
            Sleep(0);
        else if (SendValue(engine, sockets, kStream, n))
            accepted = ++n;
        else
            Sleep(1);  // the engine holds back a sender that outruns the link
    }
    ASSERT_TRUE(peer.finished);
    std::lock_guard<std::mutex> lock(peer.mutex);
    EXPECT_EQ(fault, "");
    EXPECT_EQ(answered.load(), kAnswers);
    engine->Stop();  // the item goes while its sink lives
    engine = nullptr;
}

}  // namespace
