// One exchange per object. The network calls run on a pool thread against the exchange's
// network side (CExchange), never against the object. When the exchange ends, one run of the
// object's hooks (the end run: RunOnCallingThread, whose one pass takes what the network
// brought) goes on a pool thread: the network thread itself when it ended the exchange, another
// when the time-out or an abort did. The conclude hook tells the sink and runs the completion,
// which may delete the object: nothing touches the object after the completion, and the pool
// marks the end run done only then, in the run record it shares with the object. The caller's
// thread writes the body, the bound and the sink before the exchange is handed over and reads
// the results once the end run is done.
#include "toolkit/HttpRequestThread.h"

#include <new>

#include "HttpExchange_win.h"
#include "HttpSessions_win.h"
#include "HttpWorkerPool_win.h"
#include "common/Buffer.h"
#include "common/Packet.h"

using toolkit_http::CExchange;
using toolkit_http::CHttpWorkerPool;
using toolkit_http::CPooledRun;

CHttpRequestThread::CHttpRequestThread(HINTERNET request, BOOL autoDelete, HINTERNET connection,
                                       HINTERNET session)
    : m_pfnCompletion(autoDelete ? &CHttpRequestThread::DeleteSelf : nullptr),
      m_bAutoDelete(autoDelete),
      m_pExchange(new CExchange(request, connection, session))
{
}

CHttpRequestThread::~CHttpRequestThread()
{
    // On the worker (an auto-delete object ending) there is nothing to wait for: the
    // exchange is over and the worker touches nothing of the object after this.
    if (!OnWorker()) {
        if (IsRuning()) Abort();
        StopThread(INFINITE);
    }
    delete m_pBody;
    m_pExchange->Release();
    if (m_pEnd) m_pEnd->Release();
}

void CHttpRequestThread::DeleteSelf(CHttpRequestThread* thread) { delete thread; }

bool CHttpRequestThread::OnWorker() const
{
    return m_dwWorkerId != 0 && m_dwWorkerId == GetCurrentThreadId();
}

void CHttpRequestThread::SetMaxReplyBytes(DWORD bytes)
{
    m_dwMaxReply = bytes < kMaxReplyBytes ? bytes : kMaxReplyBytes;
}

void CHttpRequestThread::SetReplyFile(LPCSTR path, DWORD maxBytes)
{
    m_replyFile = path ? path : "";
    m_dwMaxReply = maxBytes;
}

void CHttpRequestThread::SetSilenceTimeout(DWORD ms) { m_dwSilenceMs = ms; }

BOOL CHttpRequestThread::SendString(const CString& body, LPCSTR, DWORD timeoutMs)
{
    if (m_bSent) return FALSE;
    m_pBody = new CBuffer;
    m_pBody->Add(body.GetString(), static_cast<DWORD>(body.GetLength()));
    return Start(timeoutMs);
}

BOOL CHttpRequestThread::SendPacket(CPacket* packet, DWORD timeoutMs)
{
    if (!packet) return FALSE;
    bool encoded = false;
    if (!m_bSent) {
        m_pBody = new CBuffer;
        encoded = packet->EncodeBody(m_pBody) != FALSE;
    }
    packet->Release();
    // A body that did not encode whole is never sent.
    return encoded ? Start(timeoutMs) : FALSE;
}

BOOL CHttpRequestThread::SendRequest(DWORD timeoutMs)
{
    if (m_bSent) return FALSE;
    m_pBody = new CBuffer;
    return Start(timeoutMs);
}

BOOL CHttpRequestThread::Start(DWORD timeoutMs)
{
    m_bSent = true;
    const bool waits = timeoutMs != 0 && !m_bAutoDelete;
    if (!Submit(waits, timeoutMs ? timeoutMs : kNoWaitTimeoutMs)) return FALSE;
    // From here an auto-delete object may already be gone.
    if (!waits) return TRUE;
    // While the worker runs the exchange, the caller, which would only wait, opens the session
    // of the next one.
    toolkit_http::PrepareSession();
    WaitOrExpire();
    return IsSuccess();
}

// Progress moves the time an exchange with a silence bound is due: the wait is taken up again
// until the exchange ends or is due.
void CHttpRequestThread::WaitOrExpire()
{
    for (;;) {
        const ULONGLONG due = m_pExchange->DueAt();
        const ULONGLONG now = GetTickCount64();
        const ULONGLONG left = due > now ? due - now : 0;
        if (WaitForEnd(left < INFINITE ? static_cast<DWORD>(left) : INFINITE - 1)) return;
        if (GetTickCount64() >= m_pExchange->DueAt()) break;
    }
    m_pExchange->Expire();  // nothing when it ended meanwhile
    WaitForEnd(INFINITE);   // for the hooks only
}

BOOL CHttpRequestThread::StartThread()
{
    if (m_bSent) return FALSE;
    m_bSent = true;
    return Submit(false, kNoWaitTimeoutMs);
}

BOOL CHttpRequestThread::Submit(bool urgent, DWORD timeoutMs)
{
    if (IsRuning()) return FALSE;
    if (m_pEnd) m_pEnd->Release();
    m_pEnd = new (std::nothrow) CPooledRun(&CHttpRequestThread::RunEnd, this);
    if (!m_pEnd) return FALSE;
    toolkit_http::TExchangeBounds bounds;
    bounds.deadline = GetTickCount64() + timeoutMs;
    bounds.silenceMs = m_dwSilenceMs;
    bounds.maxReply = m_dwMaxReply;
    m_pExchange->Prepare(m_pBody, bounds, m_replyFile, m_pEnd);
    m_pBody = nullptr;
    // Nobody waits for an exchange sent without waiting: the deadline watch ends it.
    if (m_pExchange->Submit(urgent, !urgent)) return TRUE;
    m_pszFailure = toolkit_http::kNotStarted;
    m_pEnd->Release();
    m_pEnd = nullptr;
    return FALSE;
}

void CHttpRequestThread::RunEnd(void* self) { static_cast<CHttpRequestThread*>(self)->RunOnCallingThread(); }

void CHttpRequestThread::ExpediteFor()
{
    CPooledRun* network = m_pExchange->NetworkRun();
    if (network && CHttpWorkerPool::OnPoolThread()) CHttpWorkerPool::Instance().Expedite(network);
}

BOOL CHttpRequestThread::IsRuning() const { return m_pEnd && !m_pEnd->Done(); }

BOOL CHttpRequestThread::StopThread(DWORD milliseconds) { return WaitForEnd(milliseconds); }

BOOL CHttpRequestThread::TerminateThread(DWORD)
{
    Abort();
    return TRUE;
}

void CHttpRequestThread::SetWorkerLimits(int maxWorkers, DWORD idleMs)
{
    CHttpWorkerPool::Instance().SetLimits(maxWorkers, idleMs);
}

BOOL CHttpRequestThread::IsSuccess() const
{
    return !IsRuning() && m_bComplete && m_dwStatus >= 200 && m_dwStatus <= 299;
}

CString CHttpRequestThread::GetResponse() const { return m_strResponse; }

BOOL CHttpRequestThread::WaitForEnd(DWORD ms)
{
    if (!IsRuning()) return TRUE;
    if (OnWorker()) return FALSE;
    ExpediteFor();
    return CHttpWorkerPool::Instance().Wait(m_pEnd, ms) ? TRUE : FALSE;
}

void CHttpRequestThread::Abort()
{
    if (!m_pEnd || OnWorker()) return;
    m_pExchange->Expire(toolkit_http::kAborted);  // nothing when it has ended already
    WaitForEnd(INFINITE);   // for the hooks only: no network call runs in them
}

BOOL CHttpRequestThread::OnThreadStart()
{
    m_dwWorkerId = GetCurrentThreadId();
    return TRUE;
}

// The one pass takes what the exchange brought; after a time-out or an abort that is the status,
// if one came, and no reply.
BOOL CHttpRequestThread::DoRun()
{
    m_dwStatus = m_pExchange->Status();
    m_bComplete = m_pExchange->Complete();
    m_pszFailure = m_bComplete ? nullptr : m_pExchange->Failure();
    if (m_bComplete) m_strResponse = CString(m_pExchange->TakeResponse());
    return FALSE;  // one pass ends the thread
}

BOOL CHttpRequestThread::OnThreadConclude()
{
    if (m_pReplySink) m_pReplySink->OnHttpReply(m_strResponse);
    if (m_pfnCompletion) m_pfnCompletion(this);
    return TRUE;
}
