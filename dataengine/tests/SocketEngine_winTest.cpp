// The TCP socket engine and its HTTP items over loopback, under Wine.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/Buffer.h"
#include "dataengine/HttpExchange.h"
#include "dataengine/OnlineMessages.h"
#include "dataengine/PacketRaw.h"
#include "dataengine/QuillarestEngine.h"
#include "dataengine/ProxyMessages.h"
#include "dataengine/SoapMessages.h"
#include "dataengine/SocketEngine.h"
#include "dataengine/TCPSocketItem.h"
#include "netkernel/EventService.h"
#include "netkernel/TransferManager.h"
#include "testsupport/Loopback.h"
#include "testsupport/Wait.h"

namespace {

// A connected pair on loopback: the client end stays here, the server end is accepted for
// the engine with the peer address it is handed.
struct Loopback {
    CLoopbackListener listener;  // keeps Winsock started while the pair lives
    SOCKET client = INVALID_SOCKET;
    // The destructor leaves this end alone: once a test passes it to CreateSocketItem, closing it
    // is the engine's job, even when no item comes back.
    SOCKET accepted = INVALID_SOCKET;
    sockaddr_in peer{};

    Loopback()
    {
        client = ConnectLoopback(listener.Port());
        int peerLength = sizeof peer;
        accepted = accept(listener.Socket(), reinterpret_cast<sockaddr*>(&peer), &peerLength);
        listener.Close();
        // Winsock reads SO_RCVTIMEO as a DWORD of milliseconds, so a reply that never comes ends a
        // recv after five seconds instead of hanging the test.
        DWORD timeout = 5000;
        setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
    }
    ~Loopback()
    {
        // A test that closes the client end itself must set it to INVALID_SOCKET, or the handle
        // would be closed twice, perhaps after another socket has got the same value.
        if (client != INVALID_SOCKET) closesocket(client);
    }
    void Send(const std::string& bytes) { SendAll(client, bytes); }
    // Reads until want bytes arrived, the peer closed, or the time-out.
    std::string Receive(size_t want) { return ReceiveExactly(client, want); }
    // TRUE when the server end closed the link (recv sees the end or a reset).
    bool ClosedByPeer()
    {
        // recv gives 0 for an orderly end and -1 for a reset, but also -1 when the time-out
        // passes, so the error code tells a link still open from one that ended. A byte that
        // arrives is consumed and gives false.
        char byte;
        return recv(client, &byte, 1, 0) <= 0 && WSAGetLastError() != WSAETIMEDOUT;
    }
};

// Records what the items report and answers requests as told.
class CRecordingSink : public ITCPSocketSink {
public:
    std::mutex lock;
    int connected = 0;
    int dropped = 0;
    int requests = 0;
    int packets = 0;
    CString method, uri, version, host, contentType;
    std::string packetName;
    // Called without the lock, so a test sets it before creating the item and leaves it alone
    // afterwards. With an empty function the request is only recorded.
    std::function<void(CTCPSocketItem*, CPacket*)> answer;

    BOOL OnConnected(CTCPClient*) override
    {
        std::lock_guard<std::mutex> hold(lock);
        ++connected;
        return TRUE;
    }
    BOOL OnDropped(CTCPClient*, int) override
    {
        std::lock_guard<std::mutex> hold(lock);
        ++dropped;
        return TRUE;
    }
    BOOL OnPacket(CTCPClient* connection, CPacket* packet) override
    {
        auto* item = static_cast<CTCPSocketItem*>(connection);
        {
            std::lock_guard<std::mutex> hold(lock);
            ++requests;
            if (packet != nullptr) {
                ++packets;
                packetName = static_cast<CPacketRaw*>(packet)->GetName();
            }
            IHttpRequest* request = item;
            method = request->GetMethod();
            uri = request->GetURI();
            version = request->GetVersion();
            // The tests send these headers as Host and Content-Type; asking in another case checks
            // that the lookup ignores case.
            host = request->GetHeader("HOST");
            contentType = request->GetHeader("content-type");
        }
        // Runs after the block above has released the lock, since std::mutex is not recursive and
        // an answer leading to another callback on this thread would block on itself. The counts
        // are already up to date, so a client that has received the reply can check them without
        // waiting.
        if (answer) answer(item, packet);
        return TRUE;
    }
    CPacket* ReadBuffer(CBuffer*, CTCPClient*) override { return nullptr; }
    BOOL Bind(CTCPClient*, DWORD) override { return TRUE; }
    BOOL Unbind(CTCPClient*) override { return TRUE; }
    int Get(int CRecordingSink::*field)
    {
        std::lock_guard<std::mutex> hold(lock);
        return this->*field;
    }
};

// A packet that counts its releases and may refuse to encode.
class CCountedPacket : public CPacketRaw {
public:
    CCountedPacket(int* released, bool encodes) : CPacketRaw("Counted"), m_released(released), m_encodes(encodes) {}
    // Counting in the destructor shows that the packet was really destroyed. The counter belongs
    // to the test and must outlive the packet, also when the packet is on the stack.
    ~CCountedPacket() override { ++*m_released; }
    BOOL EncodeBody(CBuffer* out) override
    {
        if (!m_encodes) {
            out->Add("partial", 7);  // what a failing writer may have left behind
            return FALSE;
        }
        out->Add("<ok/>", 5);
        return TRUE;
    }
    int* m_released;
    bool m_encodes;
};

// A started engine of its own for each test.
struct StartedEngine {
    CTCPSocketEngine engine;
    StartedEngine() { EXPECT_TRUE(engine.StartService()); }
    ~StartedEngine() { engine.StopService(); }
};

const GUID kUnknown = {0x1, 0x2, 0x3, {4, 5, 6, 7, 8, 9, 10, 11}};

TEST(SocketEngine, CreatorAndQueryInterface)
{
    void* engine = CreateTCPSocketEngine(IID_ITCPSocketEngine, INTERFACE_VERSION);
    ASSERT_NE(nullptr, engine);
    EXPECT_EQ(engine, CreateTCPSocketEngine(IID_ITCPSocketEngine, 0x08010000)) << "one static engine";
    EXPECT_EQ(engine, CreateTCPSocketEngine(IID_IUnknownEx, INTERFACE_VERSION));
    EXPECT_EQ(engine, QueryTCPSocketEngine(IID_ITCPSocketEngine, INTERFACE_VERSION));
    void* second = CreateTCPSocketEngine(IID_ITCPSocketEngine2, INTERFACE_VERSION);
    EXPECT_NE(nullptr, second);
    EXPECT_NE(engine, second) << "a part of the engine at its own address";
    EXPECT_NE(nullptr, CreateTCPSocketEngine(IID_IQueueServiceSink, INTERFACE_VERSION));
    EXPECT_EQ(nullptr, CreateTCPSocketEngine(kUnknown, INTERFACE_VERSION));
    // The same interface id succeeded above with 0x08010000, so these two refusals come from the
    // version alone.
    EXPECT_EQ(nullptr, CreateTCPSocketEngine(IID_ITCPSocketEngine, 0x08020100));
    EXPECT_EQ(nullptr, CreateTCPSocketEngine(IID_ITCPSocketEngine, 0x08010200));
    EXPECT_EQ(nullptr, CreateTCPSocketEngine(IID_ITCPSocketCreator, INTERFACE_VERSION));

    void* creator = QueryTCPSocketCreator(IID_ITCPSocketCreator, INTERFACE_VERSION);
    EXPECT_NE(nullptr, creator);
    EXPECT_EQ(creator, QueryTCPSocketCreator(IID_IUnknownEx, INTERFACE_VERSION));
    // Engine and creator do not stand in for each other: each refuses the other's id, though both
    // accept IID_IUnknownEx.
    EXPECT_EQ(nullptr, QueryTCPSocketCreator(IID_ITCPSocketEngine, INTERFACE_VERSION));
    static_cast<ITCPSocketEngine*>(engine)->Release();  // does nothing
}

TEST(SocketEngine, StartAndStopSequence)
{
    CTCPSocketEngine engine;
    const char byte = 'x';
    // Each row gives an operation and the start count and running state expected after it. Starts
    // nest: start, start, stop counts 1, 2, 1 and keeps the engine running, and the stop that
    // reaches 0 ends it.
    struct Step {
        const char* op;
        LONG count;
        bool running;
    } steps[] = {
        {"send", 0, false},  {"start", 1, true}, {"start", 2, true}, {"stop", 1, true},
        {"stop", 0, false},  {"stop", 0, false},  // unmatched: stays at zero
        {"start", 1, true},  {"stop", 0, false},  // and starts and stops again normally
        {"stop", 0, false},  {"start", 1, true}, {"start", 2, true}, {"stop", 1, true}, {"stop", 0, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.op);
        const std::string op = step.op;
        // A send row matches neither branch; the checks below do the sending for every row, so the
        // first row tests an engine that was never started.
        if (op == "start") {
            EXPECT_TRUE(engine.StartService());
        } else if (op == "stop") {
            // TRUE even for an unmatched stop. Were the count to fall to -1 there, the next start
            // would give 0 instead of the 1 in the table.
            EXPECT_TRUE(engine.StopService());
        }
        EXPECT_EQ(step.count, engine.GetStartCount());
        EXPECT_EQ(step.running, engine.SendData(12345, &byte, 1) != FALSE) << "sends go only while started";
        // IsRunning is a static query that takes no engine, so the rows at zero also need other
        // engines in the process to be stopped.
        EXPECT_EQ(step.running, CTransferManager::IsRunning() != FALSE);
    }
}

TEST(SocketEngine, SendsRacingTheLastStop)
{
    // Senders on other threads while the engine starts and stops: a stop must never delete
    // the queue under a sender.
    CTCPSocketEngine engine;
    // Set only after the last cycle, so the senders keep calling through the stopped spells as
    // well as the started ones. A refused send is no failure and is simply not counted.
    std::atomic<bool> done{false};
    std::atomic<int> accepted{0};
    std::vector<std::thread> senders;
    for (int t = 0; t < 4; ++t) {
        senders.emplace_back([&] {
            const char bytes[64] = {};
            while (!done) {
                if (engine.SendData(4242, bytes, sizeof bytes)) ++accepted;
            }
        });
    }
    for (int cycle = 0; cycle < 20; ++cycle) {
        ASSERT_TRUE(engine.StartService());
        Sleep(2);
        ASSERT_TRUE(engine.StopService());
    }
    done = true;
    for (auto& sender : senders) sender.join();
    // Guards against an empty pass: with no send accepted, the senders would never have met a
    // running queue.
    EXPECT_GT(accepted.load(), 0);
    EXPECT_EQ(0, engine.GetStartCount());
}

TEST(SocketEngine, SendPacketReleasesUnlessKept)
{
    CTCPSocketEngine engine;
    // The last argument of SendPacket decides ownership: FALSE hands the packet over, to be
    // released whatever the outcome, and TRUE leaves it with the caller. The count is 1 after the
    // refused send, stays 1 for the kept packet, then becomes 2 when one is queued and 3 when
    // encoding fails.
    int released = 0;
    EXPECT_FALSE(engine.SendPacket(7, new CCountedPacket(&released, true), FALSE)) << "stopped";
    EXPECT_EQ(1, released);
    // On the stack, so a release by the engine would destroy an object it must not delete. It is
    // declared after the counter and so dies before it.
    CCountedPacket kept(&released, true);
    EXPECT_FALSE(engine.SendPacket(7, &kept, TRUE));
    EXPECT_EQ(1, released);
    EXPECT_FALSE(engine.SendPacket(7, nullptr, FALSE));

    ASSERT_TRUE(engine.StartService());
    EXPECT_TRUE(engine.SendPacket(7, new CCountedPacket(&released, true), FALSE)) << "queued for an unknown id";
    // The packet is already gone when SendPacket returns, so what waits in the queue is the
    // encoded bytes and not the packet.
    EXPECT_EQ(2, released);
    EXPECT_TRUE(engine.SendPacket(7, &kept, TRUE));
    EXPECT_EQ(2, released);
    EXPECT_FALSE(engine.SendPacket(7, new CCountedPacket(&released, false), FALSE)) << "encoding failed";
    EXPECT_EQ(3, released);
    EXPECT_TRUE(engine.StopService());
}

TEST(SocketEngine, LookupsCreateNothing)
{
    StartedEngine started;
    CTCPSocketEngine& engine = started.engine;
    CRecordingSink sink;
    // TRUE as the second argument makes no item for the missing id, in either overload; the count
    // of 0 below confirms it.
    EXPECT_EQ(nullptr, engine.GetSocketItem(99, TRUE, 0));
    EXPECT_EQ(nullptr, engine.GetSocketItem(99, TRUE, 0, &sink));
    EXPECT_EQ(0, engine.GetSocketCount());
    EXPECT_FALSE(engine.CloseSocket(99));
    EXPECT_FALSE(engine.RemoveSocketItem(nullptr));
}

struct ScriptedIds {
    std::vector<DWORD> ids;
    size_t next = 0;
    static DWORD Draw(void* context)
    {
        auto* self = static_cast<ScriptedIds*>(context);
        // The index stops at the last entry, so a used-up script repeats its final id. The list
        // must not be empty, since size() - 1 would then wrap round to a huge value.
        return self->ids[std::min(self->next++, self->ids.size() - 1)];
    }
};

TEST(SocketEngine, CollidingIdsAreDrawnAgain)
{
    StartedEngine started;
    CTCPSocketEngine& engine = started.engine;
    // The first item takes 77. The second draws 77 twice more, finds it in use each time, and
    // settles on 78, the fourth entry.
    ScriptedIds ids{{77, 77, 77, 78}};
    engine.SetIdSource(&ScriptedIds::Draw, &ids);
    CRecordingSink sink;
    Loopback a, b;
    CTCPSocketItem* first = engine.CreateSocketItem(a.accepted, &a.peer, &sink);
    CTCPSocketItem* second = engine.CreateSocketItem(b.accepted, &b.peer, &sink);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(77u, first->GetSocketID());
    EXPECT_EQ(78u, second->GetSocketID());
    EXPECT_EQ(first, engine.GetSocketItem(77, FALSE, 0));
    EXPECT_EQ(second, engine.GetSocketItem(78, FALSE, 0, nullptr));
    EXPECT_EQ(2, engine.GetSocketCount());
    EXPECT_TRUE(WaitUntil([&] { return sink.Get(&CRecordingSink::connected) == 2; }));
}

TEST(SocketEngine, LinksEndingLeaveTheMap)
{
    StartedEngine started;
    CTCPSocketEngine& engine = started.engine;
    CRecordingSink sink;
    Loopback a, b, c;
    CTCPSocketItem* itemA = engine.CreateSocketItem(a.accepted, &a.peer, &sink);
    CTCPSocketItem* itemB = engine.CreateSocketItem(b.accepted, &b.peer, &sink);
    CTCPSocketItem* itemC = engine.CreateSocketItem(c.accepted, &c.peer, &sink);
    ASSERT_TRUE(itemA && itemB && itemC);
    // Read now, because once a link ends its item may be gone and the pointer must not be used.
    const DWORD idB = itemB->GetSocketID();
    const DWORD idC = itemC->GetSocketID();
    EXPECT_EQ(3, engine.GetSocketCount());

    closesocket(a.client);  // the peer ends a link
    a.client = INVALID_SOCKET;
    EXPECT_TRUE(WaitUntil([&] { return engine.GetSocketCount() == 2; }));
    // Not waited for, so the test relies on OnDropped being reported before the item leaves the
    // count.
    EXPECT_EQ(1, sink.Get(&CRecordingSink::dropped));

    // CloseSocket ends a connected link but answers FALSE, as for an unknown id.
    ASSERT_TRUE(WaitUntil([&] { return sink.Get(&CRecordingSink::connected) == 3; }));
    EXPECT_FALSE(engine.CloseSocket(idB));
    EXPECT_TRUE(b.ClosedByPeer());
    EXPECT_TRUE(WaitUntil([&] { return engine.GetSocketCount() == 1; }));
    EXPECT_EQ(nullptr, engine.GetSocketItem(idB, FALSE, 0));

    // A release through the request view ends the link the same way.
    static_cast<IHttpRequest*>(itemC)->Release();
    EXPECT_TRUE(WaitUntil([&] { return engine.GetSocketCount() == 0; }));
    EXPECT_EQ(nullptr, engine.GetSocketItem(idC, FALSE, 0));
    // One drop for each way of ending: the peer's close, CloseSocket and Release.
    EXPECT_TRUE(WaitUntil([&] { return sink.Get(&CRecordingSink::dropped) == 3; }));
}

TEST(SocketEngine, AcceptedSocketIsClosedWhenNoItemCanRun)
{
    // Stopped: the kernel takes no socket, so no item can run on it.
    CTCPSocketEngine engine;
    ASSERT_FALSE(CTransferManager::IsRunning());
    CRecordingSink sink;
    Loopback link;
    // CreateSocketItem owns the socket from the call on, also when it returns null, so a caller
    // must not close it again.
    EXPECT_EQ(nullptr, engine.CreateSocketItem(link.accepted, &link.peer, &sink));
    EXPECT_EQ(0, engine.GetSocketCount()) << "nothing stays registered";
    EXPECT_TRUE(link.ClosedByPeer()) << "the accepted socket does not leak";
    EXPECT_EQ(0, sink.Get(&CRecordingSink::dropped)) << "the sink never saw the connection";
    EXPECT_EQ(nullptr, engine.CreateSocketItem(INVALID_SOCKET, nullptr, &sink));
}

TEST(HttpItem, GetRequestAndResponse)
{
    StartedEngine started;
    CRecordingSink sink;
    sink.answer = [](CTCPSocketItem* item, CPacket*) {
        IHttpRequest* request = item;
        IHttpSender* sender = item;
        // Added before BeginResponse and so dropped: the expected reply below has no X-Lost line.
        request->AddHeader("X-Lost", "1");
        request->BeginResponse(200, "OK");
        request->AddHeader("Content-Type", "text/plain");
        // Nothing here sets a Content-Length; the item derives it from the 5 bytes sent and writes
        // the header block ahead of them.
        sender->SendData("hello", 5);
    };
    Loopback link;
    CTCPSocketItem* item = started.engine.CreateSocketItem(link.accepted, &link.peer, &sink);
    ASSERT_NE(nullptr, item);
    // QueryInterface returns a void pointer, so it is compared with the address of the
    // IHttpRequest part, which can differ from the item's own when a class has several bases.
    EXPECT_EQ(static_cast<void*>(static_cast<IHttpRequest*>(item)), item->QueryInterface(IID_IHttpRequest, INTERFACE_VERSION));
    EXPECT_EQ(nullptr, item->QueryInterface(kUnknown, INTERFACE_VERSION));

    // Sent in three pieces, the request is read only once complete.
    link.Send("GET /index.html HT");
    // The pauses make it likely that each piece arrives in a read of its own, the first one
    // cutting the version in two.
    Sleep(20);
    // A header line without a colon is passed over, not refused: the request still gets its 200.
    // The header block stays open until the empty line sent last.
    link.Send("TP/1.1\r\nHost: 127.0.0.1\r\nbroken line\r\n");
    Sleep(20);
    link.Send("\r\n");
    const std::string expected = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 5\r\n\r\nhello";
    EXPECT_EQ(expected, link.Receive(expected.size()));
    EXPECT_EQ(1, sink.Get(&CRecordingSink::requests));
    EXPECT_EQ(0, sink.Get(&CRecordingSink::packets)) << "a GET carries no packet";
    std::lock_guard<std::mutex> hold(sink.lock);
    EXPECT_EQ(CString("GET"), sink.method);
    EXPECT_EQ(CString("/index.html"), sink.uri);
    EXPECT_EQ(CString("HTTP/1.1"), sink.version);
    EXPECT_EQ(CString("127.0.0.1"), sink.host);
}

// The data engine's factory stands in here: SOAP bodies become named packets.
class CSoapOnlyFactory : public IHttpMessageFactory {
public:
    BOOL CreatePacketJson(CPacket**, const char*, int) override { return FALSE; }
    BOOL ParseSoap(CPacket** out, const BYTE* data, WORD length) override
    {
        auto* packet = new CPacketRaw("Parsed");
        // LoadPacket takes a non-const pointer, hence the cast. On failure the packet is released
        // and the result set to null, so the caller gets no object to free.
        if (!packet->LoadPacket(const_cast<BYTE*>(data), length)) {
            packet->Release();
            *out = nullptr;
            return FALSE;
        }
        *out = packet;
        return TRUE;
    }
};

TEST(HttpItem, PostsBecomePacketsAndAnswersGoThroughTheEngine)
{
    CSoapOnlyFactory factory;
    SetHttpMessageFactory(&factory);
    StartedEngine started;
    CTCPSocketEngine& engine = started.engine;
    CRecordingSink sink;
    // Atomic because the test thread switches it while the sink's callback reads it on another
    // thread.
    std::atomic<bool> byId{true};
    sink.answer = [&engine, &byId](CTCPSocketItem* item, CPacket*) {
        item->BeginResponse(200, "OK");
        item->AddHeader("Content-Type", "text/xml; charset=utf-8");
        int released = 0;
        if (!byId) {
            item->SendPacket(new CCountedPacket(&released, true), FALSE);
            return;
        }
        // An answer whose packet cannot be encoded sends nothing; the good one follows.
        CCountedPacket broken(&released, false);
        // The broken packet writes 7 bytes before it fails; if they got into the response, the
        // client would not read the expected 5 byte body. It lives on the stack, so TRUE keeps the
        // engine from releasing it.
        EXPECT_FALSE(engine.SendPacket(item->GetSocketID(), &broken, TRUE));
        // The counter is a local of this callback, which works because the engine's SendPacket
        // releases the packet before it returns.
        engine.SendPacket(item->GetSocketID(), new CCountedPacket(&released, true), FALSE);
    };
    Loopback link;
    ASSERT_NE(nullptr, engine.CreateSocketItem(link.accepted, &link.peer, &sink));

    CBuffer envelope;
    ASSERT_TRUE(CPacketRaw("UserLoginReq").EncodeBody(&envelope));
    const std::string body(reinterpret_cast<const char*>(envelope.m_pData), envelope.m_dwLength);
    const std::string post = "POST /service.asmx HTTP/1.1\r\nContent-Type: text/xml\r\nContent-Length: " +
                             std::to_string(body.size()) + "\r\n\r\n" + body;
    const std::string answer =
        "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: 5\r\n\r\n<ok/>";
    // Answered by id, through the engine's queue thread.
    link.Send(post);
    EXPECT_EQ(answer, link.Receive(answer.size()));
    EXPECT_EQ(1, sink.Get(&CRecordingSink::packets));
    {
        std::lock_guard<std::mutex> hold(sink.lock);
        // The envelope was made under the name UserLoginReq, so the name Parsed proves that the
        // installed factory built this packet.
        EXPECT_EQ("Parsed", sink.packetName);
        EXPECT_EQ(CString("POST"), sink.method);
        EXPECT_EQ(CString("text/xml"), sink.contentType);
    }
    // Two requests back to back in one segment: both are read and answered. A queued answer
    // would race the second request's status line, so these answer on the item at once.
    byId = false;
    link.Send(post + post);
    EXPECT_EQ(answer + answer, link.Receive(2 * answer.size()));
    EXPECT_EQ(3, sink.Get(&CRecordingSink::packets));

    // A body that is no envelope makes no packet, but still reaches the program, which can
    // answer it.
    link.Send("POST /x HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc");
    EXPECT_EQ(answer, link.Receive(answer.size()));
    // Three posts with envelopes made packets; the fourth request made none but was still passed
    // on.
    EXPECT_EQ(4, sink.Get(&CRecordingSink::requests));
    EXPECT_EQ(3, sink.Get(&CRecordingSink::packets));
    // The factory setting is shared by the process and this factory is a local, so it is taken out
    // before it goes out of scope; the next test counts on none being installed.
    SetHttpMessageFactory(nullptr);
}

// With no factory installed the library's data engine makes the packets: by the action
// header, by the address, or from a SOAP envelope.
TEST(HttpItem, TheDataEngineMakesTheMessages)
{
    StartedEngine started;
    CRecordingSink sink;
    sink.answer = [](CTCPSocketItem* item, CPacket* packet) {
        CString text = packet ? static_cast<CPacketRaw*>(packet)->GetName() : "none";
        // The casts accept a null packet and give null, so a request without one answers just
        // "none". For the others the numbers show that the fields were read, not only the name.
        if (auto* enter = dynamic_cast<sOlEnterRoomReq*>(packet))
            text.AppendFormat(" %u %u", static_cast<unsigned>(enter->uid), static_cast<unsigned>(enter->sid));
        if (auto* over = dynamic_cast<sGameOverSchema*>(packet)) text.AppendFormat(" %u", static_cast<unsigned>(over->srcid));
        item->BeginResponse(200, "OK");
        item->SendData(text.GetString(), static_cast<DWORD>(text.GetLength()));
    };
    Loopback link;
    ASSERT_NE(nullptr, started.engine.CreateSocketItem(link.accepted, &link.peer, &sink));
    auto reply = [](const std::string& body) {
        return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    };
    CBuffer envelope;
    CUserLoginReq login;
    login.Type_ID = 1;
    ASSERT_TRUE(login.EncodeBody(&envelope));
    const std::string soap(reinterpret_cast<const char*>(envelope.m_pData), envelope.m_dwLength);
    const std::string json = "{\"uid\":1,\"sid\":2}";
    // The first request names its message in Json-Action, the second is known by its address and
    // carries 11 bytes of JSON, the third by its SOAP body, and the GET has nothing to make a
    // packet from. A wrong Content-Length would shift the start of the request after it.
    const std::string requests =
        "POST /room HTTP/1.1\r\nJson-Action: EnterRoomReq\r\nContent-Length: " + std::to_string(json.size()) +
        "\r\n\r\n" + json + "POST /x/saygameover.ashx HTTP/1.1\r\nContent-Length: 11\r\n\r\n{\"srcid\":7}" +
        "POST /login HTTP/1.1\r\nContent-Length: " + std::to_string(soap.size()) + "\r\n\r\n" + soap +
        "GET / HTTP/1.1\r\n\r\n";
    // All four in one segment: every one is answered, in order.
    link.Send(requests);
    const std::string expected =
        reply("EnterRoomReq 1 2") + reply("saygameover.ashx 7") + reply("UserLoginReq") + reply("none");
    EXPECT_EQ(expected, link.Receive(expected.size()));
    EXPECT_EQ(4, sink.Get(&CRecordingSink::requests));
    EXPECT_EQ(3, sink.Get(&CRecordingSink::packets));
}

TEST(HttpItem, OversizedRequestsAreAnsweredAndClosed)
{
    // The header row never ends its line, so it must be refused on length alone; the body row
    // declares 999999999 bytes and sends none, so the declaration is enough. The other two are
    // malformed: 5x is not a number, and the last request line lacks its version.
    struct Row {
        const char* label;
        std::string bytes;
        std::string status;
    } rows[] = {
        {"header line", "GET / HTTP/1.1\r\nX: " + std::string(CHttpExchange::kMaxLine + 10, 'a'),
         "HTTP/1.1 431 Request Header Fields Too Large\r\n"},
        {"body", "POST / HTTP/1.1\r\nContent-Length: 999999999\r\n\r\n", "HTTP/1.1 413 Payload Too Large\r\n"},
        {"length", "POST / HTTP/1.1\r\nContent-Length: 5x\r\n\r\n", "HTTP/1.1 400 Bad Request\r\n"},
        {"request line", "GET /\r\n\r\n", "HTTP/1.1 400 Bad Request\r\n"},
    };
    StartedEngine started;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        CRecordingSink sink;
        Loopback link;
        ASSERT_NE(nullptr, started.engine.CreateSocketItem(link.accepted, &link.peer, &sink));
        link.Send(row.bytes);
        // 65536 is far more than the reply holds, so the read goes on to the close and picks up
        // everything the server sent.
        const std::string reply = link.Receive(1 << 16);  // until the server closes
        EXPECT_EQ(0u, reply.find(row.status)) << reply;
        EXPECT_NE(std::string::npos, reply.find("Content-Length: 0\r\n\r\n"));
        EXPECT_TRUE(WaitUntil([&] { return sink.Get(&CRecordingSink::dropped) == 1; }));
        // The item refuses these requests itself, without a call to the program.
        EXPECT_EQ(0, sink.Get(&CRecordingSink::requests));
    }
}

}  // namespace

namespace {

void CollectLog(void* context, int level, const char* text)
{
    static_cast<std::vector<std::string>*>(context)->push_back(std::to_string(level) + ":" + text);
}

// The data engine passes starts and stops to the library's socket engine and says so.
TEST(DataEngineService, StartAndStopReachTheSocketEngine)
{
    auto* data = static_cast<IQuillarestEngine*>(CreateQuillarestEngine(IID_IQuillarestEngine, INTERFACE_VERSION));
    ASSERT_NE(nullptr, data);
    // The void pointer must go back to the interface it was asked for before the step down to the
    // class; a direct cast to CTCPSocketEngine would skip any address adjustment between the two.
    auto* sockets = static_cast<CTCPSocketEngine*>(
        static_cast<ITCPSocketEngine*>(data->QuerySocketEngine(IID_ITCPSocketEngine, INTERFACE_VERSION)));
    ASSERT_NE(nullptr, sockets);
    EXPECT_NE(nullptr, data->QuerySocketCreator(IID_ITCPSocketCreator, INTERFACE_VERSION));
    std::vector<std::string> log;
    CEventService::SetLogSink(CollectLog, &log);
    // The engine is shared by the process, so the counts are compared with what was there before
    // rather than with 0 and 1.
    const LONG before = sockets->GetStartCount();
    EXPECT_TRUE(data->StartService());
    EXPECT_EQ(before + 1, sockets->GetStartCount());
    EXPECT_TRUE(data->StopService());
    EXPECT_EQ(before, sockets->GetStartCount());
    // The log is a local, so the sink has to be taken off before it goes out of scope.
    CEventService::SetLogSink(nullptr, nullptr);
    // The kernel logs its own lines between; the engine's come in this order.
    std::vector<std::string> engineLines;
    for (const std::string& line : log) {
        // The filter text means "data engine"; the two lines expected are its load and its unload,
        // both at level 0.
        if (line.find("数据引擎") != std::string::npos) engineLines.push_back(line);
    }
    const std::vector<std::string> expected = {"0:加载数据引擎", "0:卸载数据引擎"};
    EXPECT_EQ(expected, engineLines);
}

}  // namespace
