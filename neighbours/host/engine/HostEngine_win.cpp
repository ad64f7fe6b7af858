// OstravineEngine.dll: the host's service engine and its creator function.
#include <new>

#include "hostengine/HostPacket.h"
#include "hostengine/HostSocketEngine_win.h"
#include "host/HostEngine.h"

namespace {

class CHostEngine final : public IHostEngine {
public:
    void Release() override {}

    void* QueryInterface(const GUID& riid, DWORD version) override
    {
        if (void* found = QueryComponentInterface<IHostEngine>(this, riid, version, IID_IHostEngine, VER_IHostEngine))
            return found;
        return QueryComponentInterface<IHostEngine>(this, riid, version, IID_IUnknownEx, VER_IHostEngine);
    }

    BOOL Start() override { return m_socketEngine.StartService(); }

    void Stop() override { m_socketEngine.StopService(); }

    void* QuerySocketEngine(const GUID& riid, DWORD version) override
    {
        if (riid == IID_IUnknownEx) return nullptr;  // only the socket engine's own ids
        return m_socketEngine.QueryInterface(riid, version);
    }

    // Callers make a packet for every send and release it soon after: the pool gives back
    // the packets released, with their body blocks.
    BOOL CreatePacket(CPacket** packet, const tagPacketHeader& header) override
    {
        if (!packet) return FALSE;
        *packet = m_packets.Take(header);
        return *packet != nullptr;
    }

private:
    // Declared first, so it goes last.
    CHostPacketPool m_packets;
    CHostSocketEngine m_socketEngine;
};

}  // namespace

HALL_CREATOR_EXPORT void* CreateHostEngine(const GUID& riid, DWORD version)
{
    return CreateComponentInstance([] { return GetSingleComponent<CHostEngine>(); }, riid, version);
}
