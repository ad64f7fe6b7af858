// CTCPSocketEngine: the data engine's TCP socket engine for the server end of HTTP;
// CTCPSocketCreator: wraps accepted sockets into registered items; CreateTCPSocketEngine.
#pragma once

#include "dataengine/Api.h"
#include "dataengine/SocketRegistry.h"
#include "socketengine/TCPSocketEngine.h"
#include "netkernel/QueueService.h"
#include "netkernel/TCPClient.h"

// One static object of the library in use; tests make their own.
class QUILLAREST_API CTCPSocketEngine : public ITCPSocketEngine,
                                        public ITCPSocketSink,
                                        public IQueueServiceSink,
                                        public ITCPSocketEngine2 {
public:
    CTCPSocketEngine();
    // Pair every StartService with a StopService before the engine goes.
    ~CTCPSocketEngine() override;

    // IUnknownEx: the engine lives as long as the library.
    void Release() override;
    void* QueryInterface(const GUID& riid, DWORD version) override;

    // ITCPSocketEngine.
    BOOL SendData(DWORD id, const void* data, DWORD length) override;
    BOOL SendPacket(DWORD id, CPacket* packet, BOOL keep) override;
    // Ends the link of a connected id; FALSE in every case.
    BOOL CloseSocket(DWORD id) override;
    // A lookup only: the engine makes items from accepted sockets, never on demand.
    CTCPClient* GetSocketItem(DWORD id, BOOL create, int kind) override;
    // Counted: the kernel's transfer manager and the queue thread start on the first start
    // and stop on the matching last stop. A stop without a start changes nothing.
    BOOL StartService() override;
    BOOL StopService() override;

    // ITCPSocketEngine2.
    CTCPClient* GetSocketItem(DWORD id, BOOL create, DWORD option, ITCPSocketSink* sink) override;
    BOOL RemoveSocketItem(CTCPClient* connection) override;
    int GetSocketCount() override;

    // ITCPSocketSink: the engine's own sink part, answered for no id.
    BOOL OnConnected(CTCPClient* connection) override;
    BOOL OnDropped(CTCPClient* connection, int code) override;
    BOOL OnPacket(CTCPClient* connection, CPacket* packet) override;
    CPacket* ReadBuffer(CBuffer* input, CTCPClient* connection) override;
    BOOL Bind(CTCPClient* connection, DWORD id) override;
    BOOL Unbind(CTCPClient* connection) override;

    // IQueueServiceSink: on the queue thread, the bytes go to the connection's framed send.
    BOOL OnQueueData(DWORD id, const void* data, DWORD length) override;

    // A new item on an accepted socket, registered and started, reporting to sink; null (and
    // the socket closed) when it cannot be made, registered or started.
    CTCPSocketItem* CreateSocketItem(SOCKET socket, sockaddr_in* peer, ITCPSocketSink* sink);
    // Enters a connection under a new id, stores the id in it and returns it.
    DWORD AddSocketItem(CTCPClient* connection);
    // Where ids come from (tests force collisions with it).
    void SetIdSource(CSocketRegistry<CTCPClient>::IdSource source, void* context);
    LONG GetStartCount();

private:
    CSocketRegistry<CTCPClient> m_Registry;  // the engine lock and the id map
    CCriticalSection m_ServiceLock;          // start count, starting and stopping
    CCriticalSection m_QueueLock;            // the queue pointer and every use of it
    CQueueService* m_pQueueService;
    LONG m_lStartCount;
};

class QUILLAREST_API CTCPSocketCreator : public ITCPSocketCreator {
public:
    void Release() override;
    void* QueryInterface(const GUID& riid, DWORD version) override;
    // Through the library's engine.
    CTCPSocketItem* CreateSocketItem(SOCKET socket, sockaddr_in* peer, ITCPSocketSink* sink) override;
};

// QueryInterface of the library's engine and of its socket creator (each built on first use);
// the data engine's QuerySocketEngine and QuerySocketCreator answer through these.
QUILLAREST_API void* QueryTCPSocketEngine(const GUID& riid, DWORD version);
QUILLAREST_API void* QueryTCPSocketCreator(const GUID& riid, DWORD version);

// The creator function of the library's engine.
extern "C" QUILLAREST_API void* CreateTCPSocketEngine(const GUID& riid, DWORD version);
