// Internal: gamecore::CTCPSocketEngine, the game kernel library's socket engine object.
#pragma once

#include <unordered_map>

#include "gamecore/GameSocketEngine.h"
#include "netkernel/QueueService.h"
#include "netkernel/TCPClient.h"
#include "platform/CriticalSection.h"

class CSessionManager;

namespace gamecore {

// Locks, always taken in this order: the kernel lock (lent by the kernel engine), the engine
// lock (the id map), a connection's own lock. A connection stays in the map until its drop
// path removes it under the engine lock, and the drop path frees it only after that; so a
// connection found in the map stays alive while the engine lock is held.
class CTCPSocketEngine : public ITCPSocketEngine,
                         public ITCPSocketSink,
                         public IQueueServiceSink,
                         public ITCPSocketEngine2 {
public:
    CTCPSocketEngine(CCriticalSection* kernelLock, CSessionManager* sessions);
    // The library's engine, made on first use and kept until the library unloads.
    static CTCPSocketEngine& Instance();
    // Starts and stops are the owner's to pair before the engine goes; one left started at
    // unload is abandoned with the process (the loader lock forbids joining its thread).
    ~CTCPSocketEngine() override;

    void Release() override;
    void* QueryInterface(const GUID& riid, DWORD version) override;

    // ITCPSocketEngine.
    BOOL SendData(DWORD id, const void* data, DWORD length) override;
    BOOL SendPacket(DWORD id, CPacket* packet, BOOL keep) override;
    BOOL CloseSocket(DWORD id) override;
    CTCPClient* GetSocketItem(DWORD id, BOOL create, int kind) override;
    BOOL StartService() override;
    BOOL StopService() override;
    CTCPClient* CreateSocketClient(DWORD id, BOOL create) override;
    CTCPClient* CreateClient(DWORD id, BOOL create) override;

    // ITCPSocketEngine2.
    CTCPClient* GetSocketItem(DWORD id, BOOL create, DWORD kind, ITCPSocketSink* sink) override;
    BOOL RemoveSocketItem(CTCPClient* connection) override;

    // ITCPSocketSink: the sink of every connection the engine makes itself.
    BOOL OnConnected(CTCPClient* connection) override;
    BOOL OnDropped(CTCPClient* connection, int code) override;
    BOOL OnPacket(CTCPClient* connection, CPacket* packet) override;
    CPacket* ReadBuffer(CBuffer* input, CTCPClient* connection) override;
    BOOL Bind(CTCPClient* connection, DWORD id) override;
    BOOL Unbind(CTCPClient* connection) override;

    // IQueueServiceSink: on the queue thread, the bytes go to the id's connection.
    BOOL OnQueueData(DWORD id, const void* data, DWORD length) override;

    // Removes id from the map when it is this connection's entry; TRUE when it was.
    BOOL RemoveEntry(DWORD id, const CTCPClient* connection);
    // The start count (for tests and traces).
    LONG GetStartCount();

private:
    CTCPClient* FindLocked(DWORD id);
    // Makes a connection of kind reporting to sink and binds it to id; null when the kind makes
    // none or memory is short. Under the engine lock.
    CTCPClient* CreateLocked(DWORD id, int kind, ITCPSocketSink* sink);
    CTCPClient* CreatePlainClient(DWORD id, BOOL create, bool withSocket);

    CCriticalSection* m_pKernelLock;
    CSessionManager* m_pSessions;
    CCriticalSection m_EngineLock;  // the id map
    std::unordered_map<DWORD, CTCPClient*> m_Connections;
    CCriticalSection m_ServiceLock;  // the start count, starting and stopping
    CCriticalSection m_QueueLock;    // the queue pointer and every use of it
    CQueueService* m_pQueueService;
    LONG m_lStartCount;
};

}  // namespace gamecore
