// The room link against a loopback room server: frames cut anywhere by the reads are handed on
// whole and in order across its turns, all of them also when the server closes right after
// sending; a flood leaves the message loop's later messages their place; a stream that is not
// of frames ends the link, which says so once.
#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "RoomLink_win.h"
#include "common/PacketHeader.h"
#include "testsupport/LoopbackServer.h"

namespace {

std::string Frame(DWORD command, const std::string& body)
{
    tagPacketHeader header{PACKET_HEADER_MAGIC, static_cast<WORD>(body.size()), 0, 0, command, 0};
    return std::string(reinterpret_cast<const char*>(&header), sizeof header) + body;
}

struct TFrame {
    DWORD command;
    std::string body;
    bool operator==(const TFrame& other) const { return command == other.command && body == other.body; }
};

// A message-only window whose socket and timer messages go to the link; the test's own timer
// (kProbeTimer) counts how many frames had come when it first fired.
class RoomLinkTest : public ::testing::Test, protected IRoomLinkSink {
protected:
    static constexpr UINT_PTR kProbeTimer = 1;

    void SetUp() override
    {
        WNDCLASSA type{};
        type.lpfnWndProc = &RoomLinkTest::Proc;
        type.hInstance = ::GetModuleHandleA(nullptr);
        type.lpszClassName = "RoomLinkTest";
        ::RegisterClassA(&type);
        m_window = ::CreateWindowExA(0, "RoomLinkTest", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, type.hInstance, nullptr);
        ASSERT_NE(nullptr, m_window);
        ::SetWindowLongPtrA(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    void TearDown() override
    {
        m_link.Close();
        if (m_window) ::DestroyWindow(m_window);
    }

    // Runs the message loop until done holds or ms pass.
    bool PumpUntil(const std::function<bool()>& done, DWORD ms = 30000)
    {
        const ULONGLONG end = ::GetTickCount64() + ms;
        while (!done()) {
            if (::GetTickCount64() > end) return false;
            MSG msg;
            if (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageA(&msg);
            else ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        }
        return true;
    }

    void OnRoomConnected(int error) override { m_connectError = error; }
    void OnRoomWelcome(DWORD roomId, const std::string& name, DWORD players) override
    {
        m_welcome = std::to_string(roomId) + " " + name + " " + std::to_string(players);
    }
    void OnRoomPacket(DWORD command, const BYTE* body, size_t size) override
    {
        m_frames.push_back({command, std::string(reinterpret_cast<const char*>(body), size)});
        // As a room's side view costs: a link that reads faster than this is sent to never
        // finds its socket empty.
        const ULONGLONG until = Microseconds() + m_costUs;
        while (Microseconds() < until) {
        }
    }
    void OnRoomClosed() override { ++m_closed; }

    static ULONGLONG Microseconds()
    {
        LARGE_INTEGER now, frequency;
        ::QueryPerformanceCounter(&now);
        ::QueryPerformanceFrequency(&frequency);
        return static_cast<ULONGLONG>(now.QuadPart * 1000000.0 / frequency.QuadPart);
    }

    HWND m_window = nullptr;
    CRoomLink m_link{*this};
    int m_connectError = -1;
    std::string m_welcome;
    std::vector<TFrame> m_frames;
    int m_closed = 0;
    ULONGLONG m_costUs = 0;
    size_t m_framesAtProbe = 0;  // frames handed on when the probe timer fired; 0: not yet

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* self = reinterpret_cast<RoomLinkTest*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
        if (self && message == WM_ROOM_SOCKET) self->m_link.OnSocketMessage(wParam, lParam);
        else if (self && message == WM_TIMER && wParam == ROOM_LINK_TIMER) self->m_link.OnTimer();
        else if (self && message == WM_TIMER && wParam == kProbeTimer) {
            ::KillTimer(window, kProbeTimer);
            self->m_framesAtProbe = self->m_frames.size();
        } else {
            return ::DefWindowProcA(window, message, wParam, lParam);
        }
        return 0;
    }
};

// Bodies of every size from none to the most a frame carries, sent in pieces that cut frames
// and headers anywhere, some pieces larger than a turn reads, and the link closed after the
// last: each frame arrives whole, in order, after the welcome, and then the close.
TEST_F(RoomLinkTest, FramesCutAnywhereAreHandedOnWholeAndInOrder)
{
    const size_t sizes[] = {0, 1, 11, 243, 4096, 16384, 89, 20};
    std::vector<TFrame> sent;
    std::string stream = Frame(ROOM_WELCOME, std::string("\x07\0\0\0\x04\0\xb7\xbf\xbc\xe4\x03\0\0\0", 14));
    for (int i = 0; i < 600; ++i) {
        std::string body(sizes[i % 8], '\0');
        for (size_t j = 0; j < body.size(); ++j) body[j] = static_cast<char>(i * 31 + j);
        sent.push_back({ROOM_MATCH_INFO + static_cast<DWORD>(i % 5), body});
        stream += Frame(sent.back().command, body);
    }
    CLoopbackServer server([&](SOCKET link) {
        ReceiveExactly(link, 20);  // the enter request
        const size_t pieces[] = {1, 7, 100, 5000, 70000, 3, 12, 200000};
        size_t at = 0;
        for (int i = 0; at < stream.size(); ++i) {
            const size_t piece = std::min(pieces[i % 8], stream.size() - at);
            SendAll(link, stream.substr(at, piece));
            at += piece;
            if (i % 3 == 0) ::Sleep(2);
        }
    });
    ASSERT_TRUE(m_link.Connect(m_window, "127.0.0.1", server.Port(), 7, 10001));
    ASSERT_TRUE(PumpUntil([&] { return m_closed > 0; })) << m_frames.size() << " frames";
    EXPECT_EQ(0, m_connectError);
    EXPECT_EQ("7 \xb7\xbf\xbc\xe4 3", m_welcome);
    EXPECT_EQ(sent.size(), m_frames.size());
    EXPECT_TRUE(m_frames == sent);
    EXPECT_EQ(1, m_closed);
}

// 20,000 records at once, the room taking 20 us over each: the test's timer, which like
// input and paint comes only when no posted message waits (and after input and paint), fires
// within a few turns of the first record, not when the flood is over.
TEST_F(RoomLinkTest, AFloodLeavesTheMessageLoopItsTurn)
{
    constexpr int kRecords = 20000;
    const std::string record = Frame(ROOM_MATCH_INFO, std::string(243, 'r'));
    std::string flood;
    for (int i = 0; i < kRecords; ++i) flood += record;
    CLoopbackServer server([&](SOCKET link) {
        ReceiveExactly(link, 20);
        SendAll(link, flood);
    });
    m_costUs = 20;
    ASSERT_TRUE(m_link.Connect(m_window, "127.0.0.1", server.Port(), 7, 10001));
    ASSERT_TRUE(PumpUntil([&] { return !m_frames.empty(); }));
    ::SetTimer(m_window, kProbeTimer, USER_TIMER_MINIMUM, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return m_closed > 0; }, 60000)) << m_frames.size() << " frames";
    EXPECT_EQ(static_cast<size_t>(kRecords), m_frames.size());
    ASSERT_NE(0u, m_framesAtProbe) << "the probe timer never fired";
    EXPECT_LT(m_framesAtProbe, 4u * CRoomLink::kFramesPerTurn) << "of " << kRecords;
}

// A stream that turns into what is not a frame ends the link after the frames before it, and
// the room is told once, also when the server's close comes with it.
TEST_F(RoomLinkTest, NotAFrameEndsTheLinkOnce)
{
    CLoopbackServer server([&](SOCKET link) {
        ReceiveExactly(link, 20);
        SendAll(link, Frame(ROOM_STATUS, std::string(20, 's')) + Frame(ROOM_TASK_PUSH, "{}") + "XX" + std::string(10, '\0'));
    });
    ASSERT_TRUE(m_link.Connect(m_window, "127.0.0.1", server.Port(), 7, 10001));
    ASSERT_TRUE(PumpUntil([&] { return m_closed > 0; }));
    PumpUntil([] { return false; }, 300);
    EXPECT_EQ(1, m_closed);
    EXPECT_TRUE((m_frames == std::vector<TFrame>{{ROOM_STATUS, std::string(20, 's')}, {ROOM_TASK_PUSH, "{}"}}));
}

}  // namespace
