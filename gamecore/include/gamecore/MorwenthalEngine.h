// The game kernel engine's interfaces, IMorwenthalEngine and IMorwenthalEngine2, and its
// creator CreateMorwenthalEngine.
#pragma once

#include "gamecore/Api.h"
#include "gamecore/SessionSink.h"
#include "platform/Types.h"
#include "toolkit/Component.h"

class CBuffer;
class CCriticalSection;
class CPacket;
class CTCPClient;
class ITCPSocketSink;

inline constexpr GUID IID_IMorwenthalEngine = {0x4ca1797f, 0xc711, 0x466b, {0x93, 0x1f, 0x61, 0x04, 0xd1, 0xa2, 0x5d, 0x91}};
inline constexpr GUID IID_IMorwenthalEngine2 = {0x04a4e366, 0xaecc, 0x44f1, {0x91, 0x2f, 0xa6, 0x9e, 0x91, 0xef, 0xbb, 0x95}};
constexpr DWORD VER_IMorwenthalEngine = INTERFACE_VERSION;
constexpr DWORD VER_IMorwenthalEngine2 = INTERFACE_VERSION;

// The entry point of game programs: one object per process, whose Release does nothing.
// A game starts it, takes the socket engine (GameSocketEngine.h) through QuerySocketEngine to
// open connections by id and send packets, and registers a session sink per connection id;
// every packet decoded on a connection and its drop go to the session of its id.
class IMorwenthalEngine : public IUnknownEx {
public:
    // Start and stop the socket engine; they must be paired. Logged at level 0.
    virtual BOOL StartService() = 0;
    virtual BOOL StopService() = 0;
    // The socket engine's QueryInterface.
    virtual void* QuerySocketEngine(const GUID& riid, DWORD version) = 0;
    // Registers sink under id, replacing an earlier one; TRUE. The sink must answer
    // QueryInterface for IID_ISessionSink to receive anything.
    virtual BOOL AddSession(DWORD id, IUnknownEx* sink) = 0;
    // Removes the registration of id and waits for calls into its sink under way on other
    // threads; TRUE when there was one. The sink is not called after this returns.
    virtual BOOL RemoveSession(DWORD id) = 0;
    // The kernel lock: the socket engine's sends, closes and client creations hold it.
    virtual CCriticalSection* GetLock() = 0;
    virtual ~IMorwenthalEngine() {}
    // The socket engine's sink part, the sink of the connections it makes.
    virtual ITCPSocketSink* GetSocketSink() = 0;
};

class IMorwenthalEngine2 : public IUnknownEx {
public:
    // Reads one game frame from the front of input, as the socket engine's connections do;
    // null while no whole frame is there or when the frame holds no packet. A frame whose
    // length cannot be valid empties input and ends connection (when one is given): the
    // stream cannot be followed past it.
    virtual CPacket* ReadBuffer(CBuffer* input, CTCPClient* connection) = 0;

protected:
    ~IMorwenthalEngine2() = default;
};

// The interface iid of the library's engine when version passes the version rule, else null.
extern "C" MORWENTHAL_API void* CreateMorwenthalEngine(const GUID& riid, DWORD version);
