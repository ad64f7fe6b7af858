// Worker thread base: IServiceThread, CServiceThread, and WriteCrashDump, the dump writer of
// its guarded calls. Windows only.
#pragma once

#include "common/Api.h"
#include "platform/Types.h"

// The four control operations of a worker thread.
class PELLUCINOR_API IServiceThread {
public:
    // Starts the worker; FALSE while one is still alive or when no thread could be made.
    virtual BOOL StartThread() = 0;
    // Asks the worker to end after its current pass and waits up to milliseconds (INFINITE
    // allowed); FALSE on time-out, TRUE once it has ended or when none is alive.
    virtual BOOL StopThread(DWORD milliseconds) = 0;
    // Kills the worker at once (no conclude hook); TRUE in every case.
    virtual BOOL TerminateThread(DWORD exitCode) = 0;
    // TRUE while a worker thread is alive.
    virtual BOOL IsRuning() const = 0;

protected:
    // Objects are never deleted through this interface.
    ~IServiceThread() = default;
};

// Base of every worker thread: repeats DoRun while told to run and while it returns TRUE,
// between OnThreadStart and OnThreadConclude, all on the worker thread. A hardware fault in
// any of the three writes a crash dump (WriteCrashDump) and then goes on to the process's
// own handlers.
//
// Teardown: the most-derived class must stop and join its thread (StopThread(INFINITE)) in its
// own destructor, before its members go. By the time this base destructor runs, the worker's
// DoRun and hooks would call into a destroyed object, so the base only checks: a thread that
// is still alive there is reported (OutputDebugString) and the process aborts. A derived
// object may delete itself from its conclude hook: nothing touches the object after it.
class PELLUCINOR_API CServiceThread : public IServiceThread {
public:
    BOOL StartThread() override;
    BOOL StopThread(DWORD milliseconds) override;
    BOOL TerminateThread(DWORD exitCode) override;
    BOOL IsRuning() const override;

    CServiceThread(const CServiceThread&) = delete;
    CServiceThread& operator=(const CServiceThread&) = delete;

protected:
    CServiceThread();
    // Checks that the worker is gone (see the class comment) and closes its handle.
    virtual ~CServiceThread();
    // Set-up on the worker thread before the first pass; the result is not used.
    virtual BOOL OnThreadStart();
    // Clean-up on the worker thread after the last pass; the result is not used.
    virtual BOOL OnThreadConclude();
    // One pass of work; FALSE ends the thread.
    virtual BOOL DoRun() = 0;

    // The thread procedure; param is the object.
    static UINT __stdcall ThreadStart(void* param);
    // Runs the worker's body on the calling thread as ThreadStart runs it on a thread of its
    // own (OnThreadStart, the passes of DoRun, OnThreadConclude, each guarded), for a derived
    // class that runs on threads it does not own, such as a pool's. StartThread, StopThread
    // and IsRuning know nothing of such a run. The conclude hook may delete the object.
    void RunOnCallingThread();

private:
    BOOL OnRun();
    void CloseThreadHandle();

    UINT m_dwThreadID;
    HANDLE m_hThreadHandle;
    volatile BOOL m_bRun;
};

// Writes Dump\YYYYMMDD_HHMMSSmmm.dmp (local time) in the current directory for the exception
// and answers EXCEPTION_CONTINUE_SEARCH, so the exception travels on. No dump when the
// debugging library, the folder or the file cannot be had.
PELLUCINOR_API LONG WriteCrashDump(EXCEPTION_POINTERS* info);
