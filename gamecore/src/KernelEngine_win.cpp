// The game kernel engine and its creator function.
#include "KernelEngine.h"

#include "SessionManager.h"
#include "SocketEngine.h"
#include "common/Buffer.h"
#include "gamecore/FrameReader.h"
#include "netkernel/EventService.h"
#include "netkernel/TCPClient.h"

// Hands out the process's one kernel engine under its interface ids and passes its work on:
// starts, stops and socket queries go to the socket engine, sessions to the session registry. Its
// own state is the kernel lock, which the socket engine borrows when it is made. For incoming
// bytes, ReadBuffer gives a connection's input to ReadFrame and ends the link when the length is
// refused.
CMorwenthalEngine& CMorwenthalEngine::Instance()
{
    static CMorwenthalEngine engine;
    return engine;
}

void CMorwenthalEngine::Release() {}

void* CMorwenthalEngine::QueryInterface(const GUID& riid, DWORD version)
{
    if (void* p = QueryComponentInterface<IMorwenthalEngine>(this, riid, version, IID_IMorwenthalEngine,
                                                             VER_IMorwenthalEngine))
        return p;
    // The base id is answered through IMorwenthalEngine: the class has two interface bases, so one
    // must be chosen.
    if (void* p = QueryComponentInterface<IMorwenthalEngine>(this, riid, version, IID_IUnknownEx, VER_IMorwenthalEngine))
        return p;
    return QueryComponentInterface<IMorwenthalEngine2>(this, riid, version, IID_IMorwenthalEngine2,
                                                       VER_IMorwenthalEngine2);
}

// The socket engine's own start result is passed on: a kernel that cannot start is reported,
// not taken for a started engine.
BOOL CMorwenthalEngine::StartService()
{
    auto* sockets = static_cast<gamecore::ITCPSocketEngine*>(
        QuerySocketEngine(gamecore::IID_ITCPSocketEngine, gamecore::VER_ITCPSocketEngine));
    // A null engine short-circuits to FALSE before any call is made through it.
    const BOOL started = sockets && sockets->StartService();
    CEventService::Message(LOG_LOAD, "加载游戏引擎");
    return started;
}

BOOL CMorwenthalEngine::StopService()
{
    auto* sockets = static_cast<gamecore::ITCPSocketEngine*>(
        QuerySocketEngine(gamecore::IID_ITCPSocketEngine, gamecore::VER_ITCPSocketEngine));
    const BOOL stopped = sockets && sockets->StopService();
    CEventService::Message(LOG_LOAD, "卸载游戏引擎");
    return stopped;
}

void* CMorwenthalEngine::QuerySocketEngine(const GUID& riid, DWORD version)
{
    return gamecore::CTCPSocketEngine::Instance().QueryInterface(riid, version);
}

BOOL CMorwenthalEngine::AddSession(DWORD id, IUnknownEx* sink)
{
    // Can block: replacing an id in use waits for other threads' calls into the old sink.
    CSessionManager::Instance().AddSession(id, sink);
    return TRUE;
}

BOOL CMorwenthalEngine::RemoveSession(DWORD id) { return CSessionManager::Instance().RemoveSession(id); }

CCriticalSection* CMorwenthalEngine::GetLock() { return &m_KernelLock; }

ITCPSocketSink* CMorwenthalEngine::GetSocketSink() { return &gamecore::CTCPSocketEngine::Instance(); }

CPacket* CMorwenthalEngine::ReadBuffer(CBuffer* input, CTCPClient* connection)
{
    const gamecore::FrameResult frame = gamecore::ReadFrame(input);
    if (frame.status == gamecore::FrameStatus::Refused) {
        CEventService::Message(LOG_ERROR, "game frame refused: length not acceptable");
        // Once a length is refused, the start of the next frame is unknown, so all buffered bytes
        // go. The input is not null here, as ReadFrame answers NeedMore for null.
        input->Clear();
        if (connection) connection->Destroy(0);
    }
    // Null for NeedMore, Unreadable and Refused alike; an unreadable frame has already been taken
    // out of input.
    return frame.packet;
}

extern "C" void* CreateMorwenthalEngine(const GUID& riid, DWORD version)
{
    return CreateComponentInstance([] { return &CMorwenthalEngine::Instance(); }, riid, version);
}
