// IQuillarestEngine: the data engine's interface; CQuillarestEngine, its one object, which
// makes message packets by name and from SOAP documents; CreateQuillarestEngine.
#pragma once

#include "dataengine/Api.h"
#include "dataengine/HttpExchange.h"
#include "toolkit/Component.h"

class CPacket;

inline constexpr GUID IID_IQuillarestEngine = {0x5b0e1f6c, 0x9d27, 0x4c1a,
                                               {0x8e, 0x43, 0x21, 0x7a, 0xd6, 0x95, 0x0c, 0xb4}};
constexpr DWORD VER_IQuillarestEngine = INTERFACE_VERSION;
// The library's file and creator function, as callers load it by name.
#define QUILLAREST_MODULE "Quillarest.dll"
#define QUILLAREST_CREATOR "CreateQuillarestEngine"

class IQuillarestEngine : public IUnknownEx {
public:
    // Starts and stops the library's socket engine (counted there), with a log line.
    virtual BOOL StartService() = 0;
    virtual BOOL StopService() = 0;
    // The packet a SOAP document carries, made by its message element's name and loaded;
    // TRUE with it in *out (the caller releases it), else FALSE with *out null.
    virtual BOOL ParseSoap(CPacket** out, const BYTE* data, WORD length) = 0;
    // A new packet for name: the SOAP families first, then the JSON ones; TRUE with it in
    // *out (the caller releases it), else FALSE with *out null.
    virtual BOOL CreatePacket(CPacket** out, const char* name) = 0;
    // QueryInterface of the library's TCP socket engine and of its socket creator.
    virtual void* QuerySocketEngine(const GUID& riid, DWORD version) = 0;
    virtual void* QuerySocketCreator(const GUID& riid, DWORD version) = 0;

protected:
    ~IQuillarestEngine() = default;
};

// The library's single engine; it keeps no state, so any thread may call it. It is also the
// message factory of the library's HTTP connections.
class QUILLAREST_API CQuillarestEngine : public IQuillarestEngine, public IHttpMessageFactory {
public:
    CQuillarestEngine();
    virtual ~CQuillarestEngine();

    void Release() override;
    void* QueryInterface(const GUID& riid, DWORD version) override;
    BOOL StartService() override;
    BOOL StopService() override;
    BOOL ParseSoap(CPacket** out, const BYTE* data, WORD length) override;
    BOOL CreatePacket(CPacket** out, const char* name) override;
    void* QuerySocketEngine(const GUID& riid, DWORD version) override;
    void* QuerySocketCreator(const GUID& riid, DWORD version) override;
    // A new packet of the JSON families for name: the object, banker, online and proxy
    // factories in turn. When *out already holds a packet it is kept and the answer is TRUE,
    // so callers start from null. The third argument is not used.
    BOOL CreatePacketJson(CPacket** out, const char* name, int reserved) override;
};

// The library's engine, built on first use.
QUILLAREST_API CQuillarestEngine* GetQuillarestEngine();

// The creator function of the data engine.
HALL_CREATOR_EXPORT void* CreateQuillarestEngine(const GUID& riid, DWORD version);
