// CHttpRequestThread: one HTTP POST exchange on a worker thread: sends a body, reads the reply,
// and tells an optional IHttpReplySink. Windows only.
#pragma once

#include <windows.h>
#include <wininet.h>

#include <string>

#include "common/ServiceThread.h"
#include "platform/CString.h"
#include "toolkit/HttpReplySink.h"

class CBuffer;
class CPacket;
class CHttpRequestThread;
namespace toolkit_http {
class CExchange;
class CPooledRun;
}

// Runs last when an exchange ends, on the worker thread.
typedef void (*HttpRequestCompletion)(CHttpRequestThread* thread);

// Lifetime: the object is made by CHttpRequest2::CreateRequest, sends once and is not reused.
// Its request handle, the connection and session it was opened on and the body it sends belong
// to the exchange's network side (toolkit_http::CExchange), which the object shares with the
// worker that makes the network calls: the object may go while a call still blocks.
//
// An exchange ends at its time-out whatever the server does, measured over the whole exchange
// from the send: the time-out the caller names, or kNoWaitTimeoutMs for one sent without
// waiting; with a silence bound, also once the server has sent nothing for that long. A caller that waits has its answer by then, and destroying or aborting a running
// exchange ends it at once: its results are dropped, its sink is told an empty reply and its
// completion runs, and a network call still blocked (WinINet under Wine wakes none when the
// handles are closed) ends by itself later, touching nothing but the exchange's own state.
//
// Workers: the exchange runs on a thread of the module's worker pool (a few kept threads that
// end after a while without work; a thread start costs more than a loopback exchange under
// Wine), as the worker-thread base would run it on a thread of its own: the network calls,
// then the start hook, one pass (which takes what the network brought), the conclude hook, the
// sink and the completion there; an exchange that ends at its time-out or by an abort runs the
// hooks on another pool thread. The thread-control operations answer for the exchange:
// IsRuning until it has ended, StopThread waits for its end, TerminateThread ends it as Abort
// does (a pooled thread is not killed). An exchange that a caller waits for never waits behind
// a full pool, nor does one that a worker waits for or that is aborted: each gets a thread of
// its own.
class CHttpRequestThread : public CServiceThread {
public:
    // The largest reply body taken unless the caller names a smaller bound.
    static constexpr DWORD kMaxReplyBytes = 4u << 20;
    // The time-out of an exchange sent without waiting (time-out 0): the usual WinINet
    // default of one call, here over the whole exchange.
    static constexpr DWORD kNoWaitTimeoutMs = 30000;

    // Takes ownership of request and, when given, of the connection and session it was opened
    // on. With autoDelete the object deletes itself when the exchange ends.
    CHttpRequestThread(HINTERNET request, BOOL autoDelete, HINTERNET connection = nullptr,
                       HINTERNET session = nullptr);
    ~CHttpRequestThread() override;

    // Sends the text's bytes (no terminator, no conversion); unusedHeaders is ignored. With
    // timeoutMs 0 it returns TRUE once the worker runs and the result comes through the sink
    // and GetResponse; otherwise it waits, ends the exchange at the time-out and answers
    // IsSuccess. An auto-delete object never waits (it may be gone as soon as its worker ends;
    // its exchange still ends at timeoutMs). FALSE when the object has sent already or no
    // worker could be started.
    BOOL SendString(const CString& body, LPCSTR unusedHeaders, DWORD timeoutMs);
    // Sends the packet's encoded body and releases the packet, once, whatever happens (a null
    // packet or a failed encoding gives FALSE without sending). Waits as SendString does.
    BOOL SendPacket(CPacket* packet, DWORD timeoutMs);
    // Sends an empty body. Waits as SendString does.
    BOOL SendRequest(DWORD timeoutMs);
    // The largest reply body this exchange takes (at most kMaxReplyBytes, which is also the
    // default): a reply that announces more is refused before its body is read, one that
    // brings more fails when it passes the bound. Before sending.
    void SetMaxReplyBytes(DWORD bytes);
    // For a download: the reply body goes into a file the exchange makes at path (replacing a
    // file of the name) instead of GetResponse, bounded by maxBytes instead of kMaxReplyBytes.
    // It is closed before the exchange ends when the reply came whole, else the exchange deletes
    // it, which a network call that outlives the exchange may delay: give each exchange a
    // file name of its own. Before sending.
    void SetReplyFile(LPCSTR path, DWORD maxBytes);
    // The exchange also ends once ms pass without progress (the reply's head, a byte of its
    // body): for a download, whose length no whole time-out fits. Before sending.
    void SetSilenceTimeout(DWORD ms);

    // TRUE when the exchange has ended, the status is 200 to 299 and the whole reply was read
    // within the time-out and the bound.
    BOOL IsSuccess() const;
    // A copy of the reply body; empty unless the exchange succeeded.
    CString GetResponse() const;
    // The reply's status code; 0 when none was received before the exchange ended.
    DWORD GetStatusCode() const { return m_dwStatus; }
    // Why the exchange failed, in a few words for a log; empty while it runs and after success.
    const char* GetFailure() const { return m_pszFailure ? m_pszFailure : ""; }
    // Waits up to ms for the exchange to end; FALSE on time-out.
    BOOL WaitForEnd(DWORD ms);
    // Ends a running exchange at once (its results dropped, its sink and completion run on a
    // worker) and waits for that, not for the network (nor when called on the worker itself).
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
    // Waits for the end of an exchange the caller waits for, ending it when it is due.
    void WaitOrExpire();
    // Hands the exchange to the pool with its deadline; urgent when the caller waits for it.
    BOOL Submit(bool urgent, DWORD timeoutMs);
    // Has a queued exchange run on a thread of its own when this thread must not wait behind
    // the pool's queue (it is a pool thread).
    void ExpediteFor();
    static void RunEnd(void* self);
    bool OnWorker() const;
    static void DeleteSelf(CHttpRequestThread* thread);

    BOOL m_bAutoDelete;
    toolkit_http::CExchange* m_pExchange;  // shared with the network run
    DWORD m_dwStatus = 0;
    CString m_strResponse;
    CBuffer* m_pBody = nullptr;  // until the send hands it to the exchange
    DWORD m_dwMaxReply = kMaxReplyBytes;
    DWORD m_dwSilenceMs = 0;
    std::string m_replyFile;
    const char* m_pszFailure = nullptr;
    bool m_bSent = false;
    bool m_bComplete = false;  // the whole reply was read
    toolkit_http::CPooledRun* m_pEnd = nullptr;  // the run of the hooks, once sent
    volatile DWORD m_dwWorkerId = 0;
};
