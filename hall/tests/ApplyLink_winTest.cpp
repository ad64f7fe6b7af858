// The apply-service link end to end: the hall's frame with the host's service engine against a
// server on loopback that speaks the link's framing (and, for one case, a SOCKS5 proxy before it).
#include <malloc.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "ApplyService_win.h"
#include "FrameMessages.h"
#include "HallTestHost_win.h"
#include "host/OstravineApp.h"
#include "host/PlayerManager.h"
#include "host/Settings.h"
#include "hostengine/HostPacket.h"
#include "testsupport/LinkFrames.h"
#include "testsupport/LoopbackServer.h"

namespace {

std::string MakeFrame(DWORD command, const std::string& body) { return LinkFrame(command, body); }

template <typename T>
void Put(std::string& bytes, T value)
{
    PutValue(bytes, value);
}

void PutText(std::string& bytes, WORD id, const std::string& text)
{
    Put<WORD>(bytes, id);
    PutLinkString(bytes, text);
}

// The attributes the server pushes: money 23456 and 901 with an id only the login view knows
// (29) between them, then the mobile number.
std::string Attributes()
{
    std::string body;
    Put<WORD>(body, 0);
    Put<DWORD>(body, 10001);
    Put<WORD>(body, 4);
    Put<DWORD>(body, 23456);
    Put<WORD>(body, 29);
    Put<DWORD>(body, 0x00100010);  // read as ids it would be 16 and 16
    Put<WORD>(body, 16);
    Put<DWORD>(body, 901);
    PutText(body, 32, "13900000000");
    return body;
}

const char kNotice[] = "今晚 23 点维护";

struct TReceived {
    int connection;
    DWORD command;
    std::string body;
};

// The apply server: records what each connection sends and answers the user id with the
// attributes and the init request with a notice.
class CApplyServer {
public:
    CApplyServer() : m_server([this](SOCKET s) { Serve(s, -1); }) {}

    WORD Port() const { return m_server.Port(); }
    std::vector<TReceived> Received()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_received;
    }
    int Connections() const { return m_connections; }
    int Closed() const { return m_closed; }
    int Sent() const { return m_sent; }

    // One connection's frames (also behind a proxy's handshake).
    void Serve(SOCKET s, int connection)
    {
        if (connection < 0) connection = ++m_connections;
        for (;;) {
            const std::string head = ReceiveExactly(s, 12);
            if (head.size() < 12) break;
            WORD length;
            DWORD command;
            std::memcpy(&length, head.data() + 2, 2);
            std::memcpy(&command, head.data() + 6, 4);
            const std::string body = ReceiveExactly(s, length);
            {
                std::lock_guard<std::mutex> hold(m_lock);
                m_received.push_back({connection, command, body});
            }
            if (command == APPLY_CMD_USERID) SendAll(s, MakeFrame(APPLY_CMD_ATTRIBUTES, Attributes()));
            if (command == APPLY_CMD_INIT) {
                std::string notice;
                Put<WORD>(notice, static_cast<WORD>(std::strlen(kNotice)));
                notice += kNotice;
                SendAll(s, MakeFrame(APPLY_CMD_NOTICE, notice));
            }
            ++m_sent;
        }
        ++m_closed;
    }

private:
    std::mutex m_lock;
    std::vector<TReceived> m_received;
    std::atomic<int> m_connections{0};
    std::atomic<int> m_closed{0};
    std::atomic<int> m_sent{0};
    CLoopbackServer m_server;
};

class ApplyLink : public HallTest {
protected:
    void SetUp() override
    {
        HallTest::SetUp();
        ASSERT_TRUE(theApp.m_EngineHelper.CreateInstance());
        ASSERT_TRUE(theApp.m_EngineHelper->Start());
        PlayerManager.GetFirst()->SetValue(4, 12345);
        PlayerManager.GetFirst()->SetValue(16, 678);
    }
    void TearDown() override
    {
        StopHall();
        theApp.m_EngineHelper->Stop();
        HallTest::TearDown();
    }
    static std::string UserIdBody(DWORD parameter = 0, bool withParameter = false)
    {
        std::string body;
        Put<DWORD>(body, 10001);
        if (withParameter) Put<DWORD>(body, parameter);
        return body;
    }
};

TEST_F(ApplyLink, ExchangesOfTheRun)
{
    CApplyServer server;
    Settings.m_wServerPort = server.Port();
    AnswerWindows answers;
    ASSERT_EQ(1, StartHall());
    IGameObject* player = PlayerManager.GetFirst();
    // The first exchange: the user id, then the init request; the attributes land in the
    // player object (the unknown id's four bytes skipped) and the money is shown; the notice
    // is shown once.
    ASSERT_TRUE(WaitFor([&] { return HallLog::Has("Halvedorn: shows 23456 901") && answers.BoxesClosed() == 1; }, 10000));
    auto received = server.Received();
    ASSERT_EQ(2u, received.size());
    EXPECT_EQ(APPLY_CMD_USERID, received[0].command);
    EXPECT_EQ(UserIdBody(), received[0].body);
    EXPECT_EQ(APPLY_CMD_INIT, received[1].command);
    EXPECT_EQ("", received[1].body);
    EXPECT_EQ(23456u, player->GetValue(4));
    EXPECT_EQ(901u, player->GetValue(16));
    EXPECT_STREQ("13900000000", reinterpret_cast<const char*>(player->GetValue(32)));
    EXPECT_TRUE(HallLog::Has("Halvedorn: UpdateMoney 23456 901"));
    EXPECT_EQ(1, HallLog::Count(std::string("hall message: ") + kNotice));

    // Timer 101 closes the link; timer 100 opens it again: the user id only.
    ::SendMessageA(FrameWindow(), WM_TIMER, TIMER_APPLY_CLOSE, 0);
    ASSERT_TRUE(WaitFor([&] { return server.Closed() == 1; }, 5000));
    ::SendMessageA(FrameWindow(), WM_TIMER, TIMER_APPLY_CONNECT, 0);
    ASSERT_TRUE(WaitFor([&] { return server.Received().size() == 3; }, 5000));
    received = server.Received();
    EXPECT_EQ(2, received[2].connection);
    EXPECT_EQ(APPLY_CMD_USERID, received[2].command);
    EXPECT_EQ(UserIdBody(), received[2].body);

    // A module's ConnectApplyService on the open link: the user id and its parameter at once.
    auto* method = static_cast<IHallMethod*>(Hall()->QueryInterface(IID_IHallMethod, VER_IHallMethod));
    ASSERT_NE(nullptr, method);
    EXPECT_TRUE(method->ConnectApplyService(77));
    ASSERT_TRUE(WaitFor([&] { return server.Received().size() == 4; }, 5000));
    received = server.Received();
    EXPECT_EQ(2, received[3].connection);
    EXPECT_EQ(UserIdBody(77, true), received[3].body);
    Pump(300);
    EXPECT_EQ(1, answers.BoxesClosed());  // no second notice
    EXPECT_EQ(0, HallLog::Count(std::string("hall message: ") + kNotice) - 1);
}

// The network thread only reads: what it read is written into the player object when the
// frame's thread handles its message.
TEST_F(ApplyLink, ThePlayerObjectIsWrittenOnTheFramesThread)
{
    CApplyServer server;
    Settings.m_wServerPort = server.Port();
    AnswerWindows answers;
    ASSERT_EQ(1, StartHall());
    ASSERT_TRUE(WaitFor([&] { return HallLog::Has("Halvedorn: shows 23456 901"); }, 10000));
    PlayerManager.GetFirst()->SetValue(4, 1);
    ::SendMessageA(FrameWindow(), WM_TIMER, TIMER_APPLY_CONNECT, 0);
    // Wait for the server's answer without running the frame's messages.
    const DWORD end = ::GetTickCount() + 5000;
    while (server.Received().size() < 3 && ::GetTickCount() < end) ::Sleep(20);
    ASSERT_EQ(3u, server.Received().size());
    ::Sleep(300);
    EXPECT_EQ(1u, PlayerManager.GetFirst()->GetValue(4));
    Pump(200);
    EXPECT_EQ(23456u, PlayerManager.GetFirst()->GetValue(4));
}

// Each frame's first exchange sends the init request, also when the hall's library stays
// loaded from one frame to the next (as a worker still ending an abandoned exchange keeps it).
TEST_F(ApplyLink, EachFramesFirstExchangeSendsTheInitRequest)
{
    const HMODULE held = ::LoadLibraryA(KORVALINE_MODULE);
    ASSERT_NE(nullptr, held);
    for (int frame = 1; frame <= 2; ++frame) {
        SCOPED_TRACE(frame);
        CApplyServer server;
        Settings.m_wServerPort = server.Port();
        AnswerWindows answers;
        ASSERT_EQ(1, StartHall());
        ASSERT_TRUE(WaitFor([&] { return server.Received().size() >= 2; }, 10000));
        const auto received = server.Received();
        EXPECT_EQ(APPLY_CMD_USERID, received[0].command);
        EXPECT_EQ(APPLY_CMD_INIT, received[1].command);
        StopHall();
    }
    EXPECT_NE(nullptr, ::GetModuleHandleA(KORVALINE_MODULE)) << "the library stayed loaded between the frames";
    ::FreeLibrary(held);
}

// The link takes the proxy of the settings, as the logon does: here a SOCKS5 proxy in front of
// the server.
TEST_F(ApplyLink, TheLinkGoesThroughTheProxy)
{
    CApplyServer apply;
    std::atomic<int> handshakes{0};
    std::string target;
    std::mutex lock;
    CLoopbackServer proxy([&](SOCKET s) {
        const std::string greeting = ReceiveExactly(s, 3);
        if (greeting != std::string("\x05\x01\x00", 3)) return;
        SendAll(s, std::string("\x05\x00", 2));
        const std::string request = ReceiveExactly(s, 10);
        if (request.size() < 10 || request.compare(0, 4, std::string("\x05\x01\x00\x01", 4)) != 0) return;
        {
            std::lock_guard<std::mutex> hold(lock);
            target = request.substr(4);
        }
        ++handshakes;
        SendAll(s, std::string("\x05\x00\x00\x01\x00\x00\x00\x00\x00\x00", 10));
        apply.Serve(s, 1);
    });
    Settings.m_wServerPort = 9999;
    Settings.m_cbProxyType = 2;
    Settings.m_strProxyHost = "127.0.0.1";
    Settings.m_wProxyPort = proxy.Port();
    AnswerWindows answers;
    ASSERT_EQ(1, StartHall());
    ASSERT_TRUE(WaitFor([&] { return apply.Received().size() >= 2; }, 10000));
    EXPECT_EQ(1, handshakes.load());
    std::lock_guard<std::mutex> hold(lock);
    EXPECT_EQ(std::string("\x7f\x00\x00\x01\x27\x0f", 6), target);  // 127.0.0.1:9999
    EXPECT_EQ(APPLY_CMD_USERID, apply.Received()[0].command);
}

// Bytes of the C heap in use.
size_t HeapInUse()
{
    size_t used = 0;
    _HEAPINFO entry{};
    while (_heapwalk(&entry) == _HEAPOK)
        if (entry._useflag == _USEDENTRY) used += entry._size;
    return used;
}

// What the network thread read is posted to the frame's window; when that window is gone the
// post fails and the copy is freed at once: a thousand notices and attribute packets, each
// with a 2000-byte text, leave the C heap as it was.
TEST(ApplyPosts, WhatAPostCannotCarryIsFreed)
{
    const HWND gone = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, gone);
    ::DestroyWindow(gone);
    ApplyService().SetTarget(gone);
    const std::string text(2000, 'n');
    tagPacketHeader header{};
    header.dwCommand = APPLY_CMD_NOTICE;
    CHostPacket notice(header);
    ASSERT_TRUE(notice.WriteString(text.c_str()));
    header.dwCommand = APPLY_CMD_ATTRIBUTES;
    CHostPacket values(header);
    std::string body;
    Put<WORD>(body, 0);
    Put<DWORD>(body, 10001);
    PutText(body, 32, text);
    ASSERT_TRUE(values.WriteValue(&body[0], static_cast<UINT>(body.size())));

    const size_t before = HeapInUse();
    for (int i = 0; i < 1000; ++i) {
        for (CHostPacket* packet : {&notice, &values}) {
            CPacket* read = packet->Clone();  // read from the front, as each received packet is
            ApplyService().OnPacket(nullptr, read);
            read->Release();
        }
    }
    const size_t after = HeapInUse();
    ApplyService().SetTarget(nullptr);
    EXPECT_LT(after, before + 200000) << "grew by " << (after - before);
}

}  // namespace
