// The game kernel engine and its socket engine under Wine, against a loopback game server.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "GameServer_win.h"
#include "common/Buffer.h"
#include "gamecore/GameMessages.h"
#include "gamecore/GameSocketEngine.h"
#include "gamecore/MorwenthalEngine.h"
#include "netkernel/EventService.h"
#include "netkernel/HttpRequest.h"
#include "netkernel/TCPClient.h"
#include "netkernel/TransferManager.h"
#include "platform/CriticalSection.h"

using namespace gametest;

namespace {

// Drives the engine and its socket engine from outside: interface lookup, paired starts and stops,
// socket items, and traffic with a loopback server that sends raw frames. A traffic test starts
// the engine, registers a session under an id, gets a connection under the same id and connects
// it; arriving frames come back through OnPacket and the end of the link through OnClose. Results
// arrive after the calls that cause them, so tests poll with WaitUntil. The engine objects are
// shared by all tests, so starts must be balanced by stops, and the tests keep to separate
// connection ids.
IMorwenthalEngine* Engine()
{
    // The creator returns a bare pointer, so the cast is right just as long as the id asked for
    // belongs to the type cast to.
    return static_cast<IMorwenthalEngine*>(CreateMorwenthalEngine(IID_IMorwenthalEngine, INTERFACE_VERSION));
}

// Goes through the engine instead of the socket engine's own creator; CreatorsAnswerByIdAndVersion
// checks that both give the same object. The namespace must be spelled out, because an interface
// of the same name exists outside gamecore.
gamecore::ITCPSocketEngine* Sockets()
{
    return static_cast<gamecore::ITCPSocketEngine*>(
        Engine()->QuerySocketEngine(gamecore::IID_ITCPSocketEngine, INTERFACE_VERSION));
}

// Starts the engine for one test and stops it after.
struct Started {
    // A fatal assertion cannot be used in a constructor, so a failed start is recorded here and
    // the test still runs on.
    Started() { EXPECT_TRUE(Engine()->StartService()); }
    // Locals are destroyed in reverse order, so a Started declared first stops the engine after
    // the server and session of the test are gone.
    ~Started() { Engine()->StopService(); }
};

// Records what a session receives.
class RecordingSession : public ISessionSink {
public:
    // Sessions live on a test's stack, so a release must not delete them.
    void Release() override {}
    void* QueryInterface(const GUID& riid, DWORD version) override
    {
        return QueryComponentInterface<ISessionSink>(this, riid, version, IID_ISessionSink, VER_ISessionSink);
    }
    BOOL OnPacket(CPacket* packet, CTCPClient* connection) override
    {
        // Thrown before anything is recorded, so a packet that makes the session throw does not
        // add to Received().
        if (throwOnPacket) AfxThrowUserException();
        std::lock_guard<std::mutex> hold(m_lock);
        // Copies the CData part, so the record does not depend on the packet after this call. A
        // test that needs the fields assigns the copy to a message object and calls LoadFromBuf.
        received.push_back(*static_cast<CData*>(packet));
        lastConnection = connection;
        return TRUE;
    }
    BOOL OnClose(DWORD id, CTCPClient* connection) override
    {
        // Runs before the lock is taken, so the hook may call back into the engine or this object
        // without blocking on m_lock. It also runs before the count goes up: a test that sees the
        // new count knows the hook has returned.
        if (onClose) onClose(id);
        std::lock_guard<std::mutex> hold(m_lock);
        ++closes;
        closedId = id;
        lastConnection = connection;
        return TRUE;
    }
    size_t Received()
    {
        // Tests poll this while packets may be arriving, and a vector's size must not be read
        // during a push.
        std::lock_guard<std::mutex> hold(m_lock);
        return received.size();
    }
    int Closes()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return closes;
    }

    // In order of arrival. Tests look at the entries after Received() has reached the number they
    // expect.
    std::vector<CData> received;
    int closes = 0;
    DWORD closedId = 0;
    // Set by packets and closes alike. Use it to compare addresses: the session does not own the
    // connection, which the engine may have dropped since.
    CTCPClient* lastConnection = nullptr;
    bool throwOnPacket = false;
    std::function<void(DWORD)> onClose;

private:
    std::mutex m_lock;
};

// The connect events' completions by id: -1 while none came.
std::map<DWORD, std::atomic<long>>& ConnectResults()
{
    // The values are atomic because a completion can be stored while a test is reading. Looking up
    // an id that was not armed inserts 0, which is also the result of a successful connect, so
    // call ArmConnectEvent first.
    static std::map<DWORD, std::atomic<long>> results;
    return results;
}

// The result is kept as a signed number so that -1 can mark an event still open. The tests below
// see 0 after a connect and 1 after a drop.
void OnConnectEvent(WORD, DWORD id, DWORD result, DWORD_PTR, DWORD_PTR) { ConnectResults()[id] = static_cast<long>(result); }

void ArmConnectEvent(DWORD id)
{
    // Reset before the event is created; the other way round, a quick completion could be
    // overwritten with -1 and the wait would run out.
    ConnectResults()[id] = -1;
    // A failure leaves this helper alone, not the calling test, which then goes on to its own
    // wait.
    ASSERT_TRUE(CEventService::CreateEventA(EVENT_CONNECT, id, OnConnectEvent, 10000, 0));
}

// Collects log lines while it lives.
class LogCapture {
public:
    // The sink takes a plain function and a context pointer, so the object passes itself along and
    // Record casts it back.
    LogCapture() { CEventService::SetLogSink(&Record, this); }
    // Sets no sink at all, not the one that was there before, so two captures must not overlap.
    ~LogCapture() { CEventService::SetLogSink(nullptr, nullptr); }
    // The level must match exactly while the text may be any part of the line, so callers need not
    // know what surrounds it.
    bool Has(int level, const std::string& text)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        for (const auto& line : m_lines)
            if (line.first == level && line.second.find(text) != std::string::npos) return true;
        return false;
    }

private:
    static void Record(void* context, int level, const char* text)
    {
        auto* self = static_cast<LogCapture*>(context);
        std::lock_guard<std::mutex> hold(self->m_lock);
        self->m_lines.emplace_back(level, text);
    }
    std::mutex m_lock;
    std::vector<std::pair<int, std::string>> m_lines;
};

// A frame that is nothing but a header. That is enough where a test has just to tell packets apart
// by their first head value.
Bytes HeaderPacket(DWORD head1, DWORD head2 = 0)
{
    return DefaultKeyFrameOf(Wire().header(head1, head2, 0, 0).bytes());
}

// The first argument is a copy, so the caller's bytes stay unchanged and the same frame can be
// used again.
Bytes Join(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(GameEngine, CreatorsAnswerByIdAndVersion)
{
    void* engine = CreateMorwenthalEngine(IID_IMorwenthalEngine, 0x08010100);
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(CreateMorwenthalEngine(IID_IMorwenthalEngine, 0x08010000), engine);  // an older minor
    // The general id gives the same pointer as the engine's main interface; the socket engine's
    // creator, further down, refuses that id.
    EXPECT_EQ(CreateMorwenthalEngine(IID_IUnknownEx, 0x08010100), engine);
    void* second = CreateMorwenthalEngine(IID_IMorwenthalEngine2, 0x08010100);
    ASSERT_NE(second, nullptr);
    // The second interface has an address of its own, so a pointer obtained under one id must not
    // be cast to the other type.
    EXPECT_NE(second, engine);
    // Both versions are newer than 0x08010100, the first in its second byte and the next in its
    // third. Either one is enough for null.
    EXPECT_EQ(CreateMorwenthalEngine(IID_IMorwenthalEngine2, 0x08020100), nullptr);
    EXPECT_EQ(CreateMorwenthalEngine(IID_IMorwenthalEngine2, 0x08010200), nullptr);
    EXPECT_EQ(CreateMorwenthalEngine(gamecore::IID_ITCPSocketEngine, 0x08010100), nullptr);

    void* sockets = CreateTCPSocketEngine(gamecore::IID_ITCPSocketEngine, 0x08010100);
    ASSERT_NE(sockets, nullptr);
    EXPECT_EQ(Engine()->QuerySocketEngine(gamecore::IID_ITCPSocketEngine, 0x08010100), sockets);
    // The shared interface is the start of this engine's own.
    EXPECT_EQ(CreateTCPSocketEngine(IID_ITCPSocketEngine, 0x08010100), sockets);
    EXPECT_NE(CreateTCPSocketEngine(gamecore::IID_ITCPSocketEngine2, 0x08010100), nullptr);
    EXPECT_NE(CreateTCPSocketEngine(IID_IQueueServiceSink, 0x08010100), nullptr);
    EXPECT_EQ(CreateTCPSocketEngine(IID_ITCPSocketEngine2, 0x08010100), nullptr);  // the shape differs
    EXPECT_EQ(CreateTCPSocketEngine(IID_IUnknownEx, 0x08010100), nullptr);
    EXPECT_EQ(CreateTCPSocketEngine(gamecore::IID_ITCPSocketEngine, 0x08020100), nullptr);
    EXPECT_NE(Engine()->GetLock(), nullptr);
    EXPECT_NE(Engine()->GetSocketSink(), nullptr);
}

TEST(GameEngine, StartsAndStopsArePairedAndLogged)
{
    LogCapture log;
    const BYTE bytes[3] = {1, 2, 3};
    EXPECT_FALSE(Sockets()->SendData(1, bytes, 3));  // stopped: nothing queued
    ASSERT_TRUE(Engine()->StartService());
    // Starts are counted. Two starts and one stop leave one open, so SendData still queues; the
    // second stop brings the count to zero and SendData fails again.
    ASSERT_TRUE(Engine()->StartService());
    EXPECT_TRUE(log.Has(LOG_LOAD, "加载游戏引擎"));
    EXPECT_TRUE(Engine()->StopService());
    // The unload line is there after the first stop, although the engine is still running on the
    // other start.
    EXPECT_TRUE(log.Has(LOG_LOAD, "卸载游戏引擎"));
    EXPECT_TRUE(Sockets()->SendData(1, bytes, 3));  // still started once
    EXPECT_TRUE(CTransferManager::IsRunning());
    EXPECT_TRUE(Engine()->StopService());
    EXPECT_FALSE(Sockets()->SendData(1, bytes, 3));
    // If this took the count below zero, the next start would just bring it back to zero and the
    // SendData after it would fail.
    EXPECT_TRUE(Engine()->StopService());  // unmatched: changes nothing
    ASSERT_TRUE(Engine()->StartService());
    EXPECT_TRUE(Sockets()->SendData(1, bytes, 3));
    Engine()->StopService();
}

// Counts its releases.
class CountedPacket : public CMsg3 {
public:
    // The counter belongs to the test, because the packet is gone by the time the count is
    // checked.
    explicit CountedPacket(int* released) : m_released(released) {}
    void Release() override
    {
        ++*m_released;
        delete this;
    }

private:
    int* m_released;
};

TEST(GameEngine, SendPacketReleasesUnlessKept)
{
    int released = 0;
    // FALSE hands the packet over: it is released even though the send fails, so the caller must
    // not touch it again.
    EXPECT_FALSE(Sockets()->SendPacket(1, new CountedPacket(&released), FALSE));  // stopped
    EXPECT_EQ(released, 1);
    auto* kept = new CountedPacket(&released);
    // TRUE leaves the packet with the caller. The count stays at 1, and the same packet is sent
    // once more below.
    EXPECT_FALSE(Sockets()->SendPacket(1, kept, TRUE));
    EXPECT_EQ(released, 1);
    // Started halfway through, because the two sends above need a stopped engine.
    Started started;
    EXPECT_TRUE(Sockets()->SendPacket(1, kept, FALSE));  // queued for an id without connection
    EXPECT_EQ(released, 2);

    CMsg2 unpackable;  // its list does not fit: nothing is queued, nothing is thrown
    // The list alone takes 300 * 4 = 1200 bytes, more than the 1000 a frame body may hold. The
    // message is on the stack, so it is passed as kept.
    for (DWORD i = 0; i < 300; ++i) unpackable.m_arrValues.Add(i);
    EXPECT_FALSE(Sockets()->SendPacket(1, &unpackable, TRUE));
}

TEST(GameEngine, ItemsAreMadeOnDemandUnderTheCallersIds)
{
    Started started;
    gamecore::ITCPSocketEngine* sockets = Sockets();
    CTCPClient* item = sockets->GetSocketItem(7001, TRUE, gamecore::SOCKET_ITEM_GAME);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetSocketID(), 7001u);
    EXPECT_EQ(sockets->GetSocketItem(7001, TRUE, gamecore::SOCKET_ITEM_GAME), item);
    // An id that is taken gives its present item whatever kind is asked for: the HTTP kind here
    // still returns the game connection.
    EXPECT_EQ(sockets->GetSocketItem(7001, FALSE, gamecore::SOCKET_ITEM_HTTP), item);
    // 2 is not a kind the engine makes, so nothing is created even with TRUE.
    EXPECT_EQ(sockets->GetSocketItem(7002, TRUE, 2), nullptr);
    EXPECT_EQ(sockets->GetSocketItem(7002, FALSE, gamecore::SOCKET_ITEM_GAME), nullptr);
    CTCPClient* http = sockets->GetSocketItem(7003, TRUE, gamecore::SOCKET_ITEM_HTTP);
    EXPECT_NE(dynamic_cast<CHttpRequest*>(http), nullptr);

    auto* second = static_cast<gamecore::ITCPSocketEngine2*>(
        Engine()->QuerySocketEngine(gamecore::IID_ITCPSocketEngine2, INTERFACE_VERSION));
    // The second interface makes no HTTP item, but the next line shows that it finds an existing
    // id even without a sink.
    EXPECT_EQ(second->GetSocketItem(7004, TRUE, DWORD(gamecore::SOCKET_ITEM_HTTP), Engine()->GetSocketSink()), nullptr);
    EXPECT_EQ(second->GetSocketItem(7001, TRUE, DWORD(0), nullptr), item);

    // An id held by another connection cannot be bound; both stay as they were.
    ITCPSocketSink* sink = Engine()->GetSocketSink();
    EXPECT_FALSE(sink->Bind(http, 7001));
    EXPECT_EQ(http->GetSocketID(), 7003u);
    EXPECT_EQ(sockets->GetSocketItem(7001, FALSE, 0), item);
    // A bind to a free id moves the item: 7003 finds nothing afterwards and 7005 finds the same
    // object.
    EXPECT_TRUE(sink->Bind(http, 7005));
    EXPECT_EQ(sockets->GetSocketItem(7003, FALSE, 0), nullptr);
    EXPECT_EQ(sockets->GetSocketItem(7005, FALSE, 0), http);

    // Removal takes the item out of the lookup without destroying it, so the pointer can still be
    // bound again below. A second removal finds nothing and reports FALSE.
    EXPECT_TRUE(second->RemoveSocketItem(http));
    EXPECT_FALSE(second->RemoveSocketItem(http));
    // Bound again to the id it still carries (as a connect does): it is found under it.
    EXPECT_TRUE(sink->Bind(http, 7005));
    EXPECT_EQ(sockets->GetSocketItem(7005, FALSE, 0), http);
    EXPECT_TRUE(second->RemoveSocketItem(http));
    // The item is no longer held by the engine after its removal, so the test releases it.
    http->Release();
    // Armed before the close, since the close itself completes the event.
    ArmConnectEvent(7001);
    EXPECT_TRUE(sockets->CloseSocket(7001));  // never linked: dropped at once
    EXPECT_TRUE(WaitUntil([] { return ConnectResults()[7001] == 1; }));  // no session, still completed
    EXPECT_FALSE(sockets->CloseSocket(7001));
    EXPECT_EQ(sockets->GetSocketItem(7001, FALSE, 0), nullptr);
}

TEST(GameEngine, ConnectsSendsReceivesAndDropsOnLoopback)
{
    Started started;
    GameServer server;
    RecordingSession session;
    const DWORD id = 7101;
    // The event and the session are both in place before the connect, so neither its completion
    // nor an early packet can be missed.
    ArmConnectEvent(id);
    ASSERT_TRUE(Engine()->AddSession(id, &session));
    CTCPClient* item = Sockets()->GetSocketItem(id, TRUE, gamecore::SOCKET_ITEM_GAME);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->ConnectTo("127.0.0.1", server.Port(), FALSE));
    ASSERT_TRUE(server.Accept());
    ASSERT_TRUE(WaitUntil([&] { return ConnectResults()[id] == 0; }));  // completed by the connect

    CMsg3 message;
    message.m_dwHead1 = 0x55;
    message.m_dwValue1 = 1;
    message.m_dwValue2 = 2;
    CBuffer expected;
    static_cast<CPacket&>(message).EncodeBody(&expected);
    EXPECT_TRUE(Sockets()->SendPacket(id, &message, TRUE));
    EXPECT_EQ(server.ReceiveFrame(), BufferBytes(expected));
    // The header takes 13 bytes and the two numbers 8, together 21; the body is padded to 24, the
    // next multiple of 8, and the length adds 4.
    EXPECT_EQ(expected.m_dwLength, 4u + 24u);

    // Two frames in one segment: both are delivered, in order, to the session.
    CMsg3 reply;
    reply.m_dwHead1 = 0x66;
    reply.m_dwValue1 = 10;
    reply.m_dwValue2 = 20;
    CBuffer replyFrame;
    static_cast<CPacket&>(reply).EncodeBody(&replyFrame);
    server.Send(Join(BufferBytes(replyFrame), HeaderPacket(0x77)));
    ASSERT_TRUE(WaitUntil([&] { return session.Received() == 2; }));
    EXPECT_EQ(session.lastConnection, item);
    CMsg3 loaded;
    // What the session recorded is plain CData. Assigning it to the base part of a CMsg3 brings
    // over buffer, size and header, and LoadFromBuf then reads the fields.
    static_cast<CData&>(loaded) = session.received[0];
    ASSERT_EQ(loaded.LoadFromBuf(), 1);
    EXPECT_EQ(loaded.m_dwHead1, 0x66u);
    EXPECT_EQ(loaded.m_dwValue2, 20u);
    EXPECT_EQ(session.received[1].m_dwHead1, 0x77u);

    // The server closes: one OnClose, the connect event completed with 1, the session gone.
    ArmConnectEvent(id);
    server.Close();
    ASSERT_TRUE(WaitUntil([&] { return session.Closes() == 1 && ConnectResults()[id] == 1; }));
    EXPECT_EQ(session.closedId, id);
    // FALSE because the close has already taken the registration away.
    EXPECT_FALSE(Engine()->RemoveSession(id));
    // Polled, because the item may still be found for a moment after OnClose has been counted.
    EXPECT_TRUE(WaitUntil([&] { return Sockets()->GetSocketItem(id, FALSE, 0) == nullptr; }));
    // Leaves time for a second OnClose to show itself before the count is checked again.
    Sleep(50);
    EXPECT_EQ(session.Closes(), 1);
}

TEST(GameEngine, AFrameLengthThatCannotBeValidDropsTheLink)
{
    Started started;
    GameServer server;
    RecordingSession session;
    const DWORD id = 7201;
    Engine()->AddSession(id, &session);
    CTCPClient* item = Sockets()->GetSocketItem(id, TRUE, 0);
    ASSERT_TRUE(item->ConnectTo("127.0.0.1", server.Port(), FALSE));
    ASSERT_TRUE(server.Accept());
    server.Send(Join(HeaderPacket(1), Bytes{12, 0, 0, 0}));  // one good frame, then a length of 12
    ASSERT_TRUE(WaitUntil([&] { return session.Closes() == 1; }));
    // The good frame ahead of the bad length is still delivered, although both came in one send.
    EXPECT_EQ(session.Received(), 1u);
    EXPECT_TRUE(server.ClosedByClient());
}

TEST(GameEngine, ASessionThatThrowsIsLoggedAndTheLinkStays)
{
    Started started;
    LogCapture log;
    GameServer server;
    RecordingSession session;
    session.throwOnPacket = true;
    const DWORD id = 7301;
    Engine()->AddSession(id, &session);
    CTCPClient* item = Sockets()->GetSocketItem(id, TRUE, 0);
    ASSERT_TRUE(item->ConnectTo("127.0.0.1", server.Port(), FALSE));
    ASSERT_TRUE(server.Accept());
    server.Send(HeaderPacket(1));
    // The error line names the peer's address and port, so the expected text is built from the
    // port the server was given.
    const std::string expected = "error on channel[127.0.0.1:" + std::to_string(server.Port()) + "]: a fatal error";
    ASSERT_TRUE(WaitUntil([&] { return log.Has(LOG_ERROR, expected); }));
    session.throwOnPacket = false;
    server.Send(HeaderPacket(2));
    // One and not two: the first packet threw before it was recorded.
    ASSERT_TRUE(WaitUntil([&] { return session.Received() == 1; }));
    EXPECT_EQ(session.received[0].m_dwHead1, 2u);
    EXPECT_EQ(session.Closes(), 0);
    // The link is still up, so the session is still registered. It must be taken out here because
    // it is destroyed before the engine stops.
    Engine()->RemoveSession(id);
}

TEST(GameEngine, AConnectThatFailsCompletesTheEventAndASessionMayReconnectFromOnClose)
{
    Started started;
    GameServer server;
    // Opens a listener just long enough to learn a port and closes it again, so a connect there is
    // refused. The real server already holds its own port, so the two differ.
    const WORD closedPort = [] {
        GameServer gone;
        return gone.Port();
    }();
    RecordingSession session;
    const DWORD id = 7401;

    ArmConnectEvent(id);  // the drop completes the connect event with 1
    Engine()->AddSession(id, &session);
    CTCPClient* refused = Sockets()->GetSocketItem(id, TRUE, 0);
    // ConnectTo succeeds even though nothing listens: the refusal arrives later, through OnClose
    // and the connect event.
    ASSERT_TRUE(refused->ConnectTo("127.0.0.1", closedPort, FALSE));
    ASSERT_TRUE(WaitUntil([&] { return ConnectResults()[id] == 1; }));
    // Checked without a wait, so OnClose must have been counted before the event completes.
    EXPECT_EQ(session.Closes(), 1);
    EXPECT_FALSE(Engine()->RemoveSession(id));

    CTCPClient* reconnected = nullptr;
    session.onClose = [&](DWORD closed) {
        // Register again and connect anew under the same id, from inside OnClose.
        Engine()->AddSession(closed, &session);
        // Asks for the item afresh, as an earlier pointer may belong to the link that is closing.
        // The check on lastConnection below compares against this one.
        reconnected = Sockets()->GetSocketItem(closed, TRUE, 0);
        reconnected->ConnectTo("127.0.0.1", server.Port(), FALSE);
    };
    Engine()->AddSession(id, &session);
    CTCPClient* item = Sockets()->GetSocketItem(id, TRUE, 0);
    ASSERT_TRUE(item->ConnectTo("127.0.0.1", closedPort, FALSE));
    ASSERT_TRUE(server.Accept());
    session.onClose = nullptr;
    server.Send(HeaderPacket(9));
    ASSERT_TRUE(WaitUntil([&] { return session.Received() == 1; }));  // the new registration stayed
    EXPECT_EQ(session.lastConnection, reconnected);
    // TRUE shows that the end of the old link did not take away the registration made inside
    // OnClose.
    EXPECT_TRUE(Engine()->RemoveSession(id));
}

TEST(GameEngine, PlainClientsReadFramesThroughTheEngine)
{
    Started started;
    // Two ways to make a client: CreateSocketClient opens the socket at once, while CreateClient
    // leaves it INVALID_SOCKET until ConnectTo. Both must then deliver frames alike.
    for (bool withSocket : {true, false}) {
        GameServer server;
        RecordingSession session;
        const DWORD id = withSocket ? 7501 : 7502;
        Engine()->AddSession(id, &session);
        CTCPClient* client = withSocket ? Sockets()->CreateSocketClient(id, TRUE) : Sockets()->CreateClient(id, TRUE);
        ASSERT_NE(client, nullptr);
        EXPECT_EQ(withSocket, client->GetSocket() != INVALID_SOCKET);
        // FALSE looks up without creating, and finds the client whichever call made it.
        EXPECT_EQ(Sockets()->CreateClient(id, FALSE), client);
        ASSERT_TRUE(client->ConnectTo("127.0.0.1", server.Port(), FALSE)) << WSAGetLastError();
        ASSERT_TRUE(server.Accept());
        server.Send(Join(HeaderPacket(3), HeaderPacket(4)));
        ASSERT_TRUE(WaitUntil([&] { return session.Received() == 2; }));
        EXPECT_EQ(session.received[1].m_dwHead1, 4u);
        // Closing a linked client from this side still tells the session through OnClose.
        EXPECT_TRUE(Sockets()->CloseSocket(id));
        ASSERT_TRUE(WaitUntil([&] { return session.Closes() == 1; }));
        EXPECT_TRUE(server.ClosedByClient());
    }
    EXPECT_EQ(Sockets()->CreateSocketClient(7503, FALSE), nullptr);
}

TEST(GameEngine, SecondInterfaceReadsFramesAndRefusesBadLengths)
{
    auto* second = static_cast<IMorwenthalEngine2*>(CreateMorwenthalEngine(IID_IMorwenthalEngine2, INTERFACE_VERSION));
    CBuffer input;
    const Bytes two = Join(HeaderPacket(5), HeaderPacket(6));
    input.Add(two.data(), static_cast<DWORD>(two.size()));
    // The caller owns the packet ReadBuffer returns. A call takes one frame, so the second frame
    // stays in the buffer for the next call.
    std::unique_ptr<CData> first(static_cast<CData*>(second->ReadBuffer(&input, nullptr)));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_dwHead1, 5u);
    std::unique_ptr<CData> next(static_cast<CData*>(second->ReadBuffer(&input, nullptr)));
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(second->ReadBuffer(&input, nullptr), nullptr);

    // The low byte comes first, so the length reads 0x7FFFFFF0: a multiple of 8, but far past the
    // bound of 1000.
    const Bytes bad = {0xF0, 0xFF, 0xFF, 0x7F, 1, 2, 3};
    input.Add(bad.data(), static_cast<DWORD>(bad.size()));
    // Null is also the answer when more bytes are needed, so the emptied buffer is what shows that
    // the length was refused.
    EXPECT_EQ(second->ReadBuffer(&input, nullptr), nullptr);
    EXPECT_EQ(input.m_dwLength, 0u);  // not kept waiting for bytes that would never do
}

// The first non-empty text of a static control in the dialog.
std::string StaticText(HWND dialog)
{
    std::string found;
    // The callback returns FALSE to end the search at the first match and TRUE to go on to the
    // next child.
    EnumChildWindows(
        dialog,
        [](HWND child, LPARAM param) -> BOOL {
            char type[16] = "", text[128] = "";
            GetClassNameA(child, type, sizeof type);
            GetWindowTextA(child, text, sizeof text);
            // An icon in a message box can be a static control without text, so empty ones are
            // passed over.
            if (lstrcmpiA(type, "Static") != 0 || !text[0]) return TRUE;
            *reinterpret_cast<std::string*>(param) = text;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

TEST(GameEngine, DecryptReportsByBoxOnlyOnTheLoadingThread)
{
    DWORD key[4] = {};
    LogCapture log;
    // Seven characters are not a multiple of 8, so the result is empty. A box shown on this thread
    // would wait for an answer nobody gives, and the join would hang; the error has to go to the
    // log alone.
    std::thread network([&] { EXPECT_TRUE(CData::Decrypt(CString("1234567"), key).IsEmpty()); });
    network.join();
    EXPECT_TRUE(log.Has(LOG_ERROR, "0 != (length)%8"));

    // On this thread, which loaded the library, the box shows the text; a watcher answers it.
    std::atomic<bool> seen{false};
    std::string shown;
    // Must be running before Decrypt is called, because the box blocks this thread until someone
    // answers it.
    std::thread watcher([&] {
        WaitUntil([&] {
            // Finds the box by the standard dialog class and its title. The title has to match
            // exactly, or the box stays open and Decrypt does not return.
            HWND box = FindWindowA("#32770", "gamecore_win_tests");
            if (!box) return false;
            // Read before the box is answered, since its controls are gone afterwards. The test
            // looks at the text after the join.
            shown = StaticText(box);
            seen = true;
            PostMessageA(box, WM_COMMAND, IDOK, 0);
            return true;
        });
    });
    EXPECT_TRUE(CData::Decrypt(CString("12345"), key).IsEmpty());
    watcher.join();
    // Tells an answered box from a watcher that gave up waiting.
    EXPECT_TRUE(seen);
    EXPECT_EQ(shown, "0 != (length)%8");
}

}  // namespace
