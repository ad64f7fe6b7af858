// Worker thread base. The guarded calls stand in for a structured exception handler whose
// filter writes a crash dump: MinGW has no __try/__except, so a vectored exception handler
// watches for faults raised on a thread that is inside a guarded call.
#include "common/ServiceThread.h"

#include <process.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Per-thread marker in a TLS slot: plain Win32 TLS, because the fault handler must not
// allocate or run the compiler's emulated thread-local machinery.
enum GuardState : UINT_PTR { kUnguarded = 0, kGuarded = 1, kWritingDump = 2 };

SRWLOCK g_guardLock = SRWLOCK_INIT;
DWORD g_guardSlot = TLS_OUT_OF_INDEXES;  // allocated once, before the handler is installed
LONG g_guardUsers = 0;                   // live worker threads; the handler exists while > 0
PVOID g_guardHandler = nullptr;

// Hardware and system faults only: severity "error" and not an application-defined code.
// That leaves out C++ throws (GCC raises 0x20474343, the other compiler 0xE06D7363), which
// the thread's own catch blocks deal with.
bool IsSystemFault(DWORD code)
{
    return (code & 0xC0000000u) == 0xC0000000u && (code & 0x20000000u) == 0;
}

LONG CALLBACK OnGuardedFault(EXCEPTION_POINTERS* info)
{
    if (!IsSystemFault(info->ExceptionRecord->ExceptionCode)) return EXCEPTION_CONTINUE_SEARCH;
    DWORD lastError = GetLastError();
    if (reinterpret_cast<UINT_PTR>(TlsGetValue(g_guardSlot)) == kGuarded) {
        // A fault inside the dump writer itself must not start another dump.
        TlsSetValue(g_guardSlot, reinterpret_cast<void*>(kWritingDump));
        WriteCrashDump(info);
        TlsSetValue(g_guardSlot, reinterpret_cast<void*>(kGuarded));
    }
    SetLastError(lastError);
    return EXCEPTION_CONTINUE_SEARCH;
}

// Keeps the fault handler installed while at least one worker thread lives. One handler for
// the whole process, so a fault produces one dump however many workers exist; removed with
// the last worker so it never outlives this library's code.
class CGuardUser {
public:
    CGuardUser()
    {
        AcquireSRWLockExclusive(&g_guardLock);
        if (g_guardSlot == TLS_OUT_OF_INDEXES) g_guardSlot = TlsAlloc();
        if (g_guardSlot != TLS_OUT_OF_INDEXES && g_guardUsers++ == 0)
            g_guardHandler = AddVectoredExceptionHandler(1, OnGuardedFault);
        m_slot = g_guardSlot;
        ReleaseSRWLockExclusive(&g_guardLock);
    }
    ~CGuardUser()
    {
        AcquireSRWLockExclusive(&g_guardLock);
        if (m_slot != TLS_OUT_OF_INDEXES && --g_guardUsers == 0 && g_guardHandler) {
            RemoveVectoredExceptionHandler(g_guardHandler);
            g_guardHandler = nullptr;
        }
        ReleaseSRWLockExclusive(&g_guardLock);
    }
    CGuardUser(const CGuardUser&) = delete;
    CGuardUser& operator=(const CGuardUser&) = delete;

private:
    DWORD m_slot;
};

// Runs call with the calling thread marked as inside a guarded call. The slot was set before
// this thread's CGuardUser released the lock, and never changes afterwards.
template <typename Call>
BOOL Guarded(Call call)
{
    struct Mark {
        Mark() { Set(kGuarded); }
        ~Mark() { Set(kUnguarded); }
        static void Set(GuardState state)
        {
            if (g_guardSlot != TLS_OUT_OF_INDEXES)
                TlsSetValue(g_guardSlot, reinterpret_cast<void*>(state));
        }
    } mark;
    return call();
}

}  // namespace

CServiceThread::CServiceThread() : m_dwThreadID(0), m_hThreadHandle(nullptr), m_bRun(FALSE) {}

CServiceThread::~CServiceThread()
{
    // An object that deletes itself from its conclude hook runs this on its own worker, which
    // touches nothing of the object afterwards.
    bool onWorker = m_dwThreadID != 0 && GetCurrentThreadId() == m_dwThreadID;
    if (!onWorker && IsRuning()) {
        const char* text =
            "CServiceThread: destroyed while its worker thread is alive; the most-derived class "
            "must call StopThread(INFINITE) in its destructor\n";
        OutputDebugStringA(text);
        std::fputs(text, stderr);
        std::abort();
    }
    CloseThreadHandle();
}

BOOL CServiceThread::StartThread()
{
    if (IsRuning()) return FALSE;
    CloseThreadHandle();
    m_bRun = TRUE;
    // Made suspended so the handle and id are stored before the worker can run: an object
    // that deletes itself when its work is done may be gone as soon as the worker resumes.
    unsigned id = 0;
    uintptr_t handle = _beginthreadex(nullptr, 0, &CServiceThread::ThreadStart, this,
                                      CREATE_SUSPENDED, &id);
    if (handle == 0) {
        m_bRun = FALSE;
        return FALSE;
    }
    m_hThreadHandle = reinterpret_cast<HANDLE>(handle);
    m_dwThreadID = id;
    ResumeThread(reinterpret_cast<HANDLE>(handle));
    return TRUE;
}

BOOL CServiceThread::StopThread(DWORD milliseconds)
{
    if (!IsRuning()) {
        CloseThreadHandle();
        return TRUE;
    }
    m_bRun = FALSE;
    // A worker cannot wait for itself: it ends after its current pass.
    if (GetCurrentThreadId() == m_dwThreadID) return FALSE;
    if (WaitForSingleObject(m_hThreadHandle, milliseconds) == WAIT_TIMEOUT) return FALSE;
    CloseThreadHandle();
    return TRUE;
}

BOOL CServiceThread::TerminateThread(DWORD exitCode)
{
    if (m_hThreadHandle != nullptr) {
        ::TerminateThread(m_hThreadHandle, exitCode);
        CloseThreadHandle();
    }
    return TRUE;
}

BOOL CServiceThread::IsRuning() const
{
    return m_hThreadHandle != nullptr && WaitForSingleObject(m_hThreadHandle, 0) == WAIT_TIMEOUT;
}

BOOL CServiceThread::OnThreadStart() { return TRUE; }

BOOL CServiceThread::OnThreadConclude() { return TRUE; }

BOOL CServiceThread::OnRun()
{
    while (m_bRun) {
        if (!Guarded([this] { return DoRun(); })) break;
    }
    return TRUE;
}

UINT __stdcall CServiceThread::ThreadStart(void* param)
{
    CGuardUser guardUser;
    auto* self = static_cast<CServiceThread*>(param);
    Guarded([self] { return self->OnThreadStart(); });
    self->OnRun();
    Guarded([self] { return self->OnThreadConclude(); });
    // The conclude hook may have deleted the object: nothing of it is touched from here on.
    return 0;
}

void CServiceThread::RunOnCallingThread()
{
    m_bRun = TRUE;
    ThreadStart(this);
}

void CServiceThread::CloseThreadHandle()
{
    if (m_hThreadHandle != nullptr) {
        CloseHandle(m_hThreadHandle);
        m_hThreadHandle = nullptr;
    }
}
