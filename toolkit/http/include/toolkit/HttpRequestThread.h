// CHttpRequestThread: one HTTP POST exchange on a worker thread: sends a body, reads the reply,
// and tells an optional IHttpReplySink. Windows only.
#pragma once

#include <windows.h>
#include <wininet.h>

#include "common/ServiceThread.h"
#include "platform/CString.h"
#include "toolkit/HttpReplySink.h"

class CBuffer;
class CPacket;
class CHttpRequestThread;
namespace toolkit_http {
class CPooledRun;
}

// Runs last when an exchange ends, on the worker thread.
typedef void (*HttpRequestCompletion)(CHttpRequestThread* thread);

// Lifetime: the object owns the request handle and the connection and session it was opened
// on; they are closed exactly once, when the exchange ends, by Abort, or by the destructor,
// whichever comes first. The object is made by CHttpRequest2::CreateRequest, sends once and
// is not reused. Destroying it while the exchange runs aborts the exchange and waits for the
// worker (except on the worker itself, where an auto-delete object deletes itself).
//
// Workers: the exchange runs on a thread of the module's worker pool (a few kept threads that
// end after a while without work; a thread start costs more than a loopback exchange under
// Wine), as the worker-thread base would run it on a thread of its own: the start hook, one
// pass, the conclude hook, the sink and the completion there. The thread-control operations
// answer for the exchange: IsRuning while it runs or waits for a worker, StopThread waits for
// its end, TerminateThread ends it as Abort does (a pooled thread is not killed). An exchange
// that a caller waits for never waits behind a full pool, nor does one that a worker waits for
// or that is aborted: each gets a thread of its own. One that its caller waits for and that
// tells nobody (no sink, no completion) runs on the caller's thread instead, which would only
// wait, with each network call bounded by what is left of the time-out; the thread-control
// operations answer for it all the same.
class CHttpRequestThread : public CServiceThread {
public:
    // The largest reply body taken; a longer one fails the exchange.
    static constexpr DWORD kMaxReplyBytes = 4u << 20;
    // The longest a single network call of an exchange sent without waiting may block (the
    // usual WinINet default); a waited exchange bounds each call by its own time-out.
    static constexpr DWORD kNoWaitCallTimeoutMs = 30000;

    // Takes ownership of request and, when given, of the connection and session it was opened
    // on. With autoDelete the object deletes itself when the exchange ends.
    CHttpRequestThread(HINTERNET request, BOOL autoDelete, HINTERNET connection = nullptr,
                       HINTERNET session = nullptr);
    ~CHttpRequestThread() override;

    // Sends the text's bytes (no terminator, no conversion); unusedHeaders is ignored. With
    // timeoutMs 0 it returns TRUE once the worker runs and the result comes through the sink
    // and GetResponse; otherwise it waits, aborts on time-out and answers IsSuccess. An
    // auto-delete object never waits (it may be gone as soon as its worker ends). FALSE when
    // the object has sent already or no worker could be started.
    BOOL SendString(const CString& body, LPCSTR unusedHeaders, DWORD timeoutMs);
    // Sends the packet's encoded body and releases the packet, once, whatever happens (a null
    // packet or a failed encoding gives FALSE without sending). Waits as SendString does.
    BOOL SendPacket(CPacket* packet, DWORD timeoutMs);
    // Sends an empty body. Waits as SendString does.
    BOOL SendRequest(DWORD timeoutMs);

    // TRUE when the worker has ended, the status is 200 to 299 and the whole reply was read.
    BOOL IsSuccess() const;
    // A copy of the reply body; empty unless the exchange succeeded.
    CString GetResponse() const;
    // The reply's status code; 0 when none was received.
    DWORD GetStatusCode() const { return m_dwStatus; }
    // Waits up to ms for the worker to end; FALSE on time-out.
    BOOL WaitForEnd(DWORD ms);
    // Closes the request handle, which makes a blocked send or read fail, and waits for the
    // worker to end (not when called on the worker itself).
    void Abort();

    // The thread-control operations, for the exchange (see the class comment).
    BOOL StartThread() override;
    BOOL StopThread(DWORD milliseconds) override;
    BOOL TerminateThread(DWORD exitCode) override;
    BOOL IsRuning() const override;

    // The worker pool's limits: at most maxWorkers kept threads, each ending after idleMs
    // without work. For tests; the defaults suit the callers.
    static void SetWorkerLimits(int maxWorkers, DWORD idleMs);

    // Set by the caller after CreateRequest and before sending.
    IHttpReplySink* m_pReplySink = nullptr;
    // Runs last when the exchange ends; deletes the object when it was made with autoDelete.
    HttpRequestCompletion m_pfnCompletion;

protected:
    BOOL OnThreadStart() override;
    BOOL OnThreadConclude() override;
    BOOL DoRun() override;

private:
    BOOL Start(DWORD timeoutMs);
    BOOL RunHere(DWORD timeoutMs);
    static void OfferSessionPreparation();
    bool BeforeBlockingCall(HINTERNET request, bool sending);
    // Hands the exchange to the pool; urgent when a caller will wait for it.
    BOOL Submit(bool urgent);
    // Has a queued exchange run on a thread of its own when this thread must not wait behind
    // the pool's queue (it is a pool thread, or the exchange is being aborted).
    void ExpediteFor(bool aborting);
    static void RunExchange(void* self);
    void BoundNetworkCalls(DWORD timeoutMs);
    void Exchange();
    bool ReadReply(HINTERNET request, CString& reply);
    bool OnWorker() const;
    void CloseHandles();
    static void CloseHandleOnce(HINTERNET volatile* handle);
    static void DeleteSelf(CHttpRequestThread* thread);

    BOOL m_bAutoDelete;
    HINTERNET volatile m_hRequest;
    HINTERNET volatile m_hConnection;
    HINTERNET volatile m_hSession;
    DWORD m_dwStatus = 0;
    CString m_strResponse;
    CBuffer* m_pBody = nullptr;
    bool m_bSent = false;
    bool m_bComplete = false;  // the read loop ended normally
    toolkit_http::CPooledRun* m_pRun = nullptr;  // the run handed to the pool, once started
    volatile DWORD m_dwWorkerId = 0;
    ULONGLONG m_ullDeadline = 0;  // a run on its caller's thread ends by then; 0 for none
};
