// Internal: a value per thread in a system TLS slot. The compiler's thread_local goes through
// the emulated TLS of the MinGW runtime, a lookup behind a lock, which the send path would pay
// on every packet.
#pragma once

#include <windows.h>

namespace netkernel {

class CThreadSlot {
public:
    CThreadSlot() : m_index(TlsAlloc()) {}
    ~CThreadSlot()
    {
        if (m_index != TLS_OUT_OF_INDEXES) TlsFree(m_index);
    }
    CThreadSlot(const CThreadSlot&) = delete;
    CThreadSlot& operator=(const CThreadSlot&) = delete;

    // Null until Set on this thread. Keeps the thread's last error (a send path reads it
    // after this call).
    void* Get() const
    {
        if (m_index == TLS_OUT_OF_INDEXES) return nullptr;
        const DWORD error = GetLastError();
        void* value = TlsGetValue(m_index);
        SetLastError(error);
        return value;
    }
    void Set(void* value)
    {
        if (m_index != TLS_OUT_OF_INDEXES) TlsSetValue(m_index, value);
    }
    // FALSE when the process has no slot left (Get then answers null on every thread).
    bool IsValid() const { return m_index != TLS_OUT_OF_INDEXES; }

private:
    DWORD m_index;
};

}  // namespace netkernel
