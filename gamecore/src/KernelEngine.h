// Internal: CMorwenthalEngine, the game kernel engine object behind IMorwenthalEngine and
// IMorwenthalEngine2, with the kernel lock.
#pragma once

#include "gamecore/MorwenthalEngine.h"
#include "platform/CriticalSection.h"

class CMorwenthalEngine : public IMorwenthalEngine, public IMorwenthalEngine2 {
public:
    CMorwenthalEngine() = default;
    // The process's engine, made on first use and kept until the process ends.
    static CMorwenthalEngine& Instance();

    void Release() override;
    void* QueryInterface(const GUID& riid, DWORD version) override;

    BOOL StartService() override;
    BOOL StopService() override;
    void* QuerySocketEngine(const GUID& riid, DWORD version) override;
    BOOL AddSession(DWORD id, IUnknownEx* sink) override;
    BOOL RemoveSession(DWORD id) override;
    CCriticalSection* GetLock() override;
    ITCPSocketSink* GetSocketSink() override;

    CPacket* ReadBuffer(CBuffer* input, CTCPClient* connection) override;

private:
    CCriticalSection m_KernelLock;
};
