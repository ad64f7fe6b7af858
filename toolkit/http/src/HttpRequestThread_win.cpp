// One exchange per object. A pool thread runs the worker's body once (RunOnCallingThread);
// its conclude hook closes the handles, tells the sink and runs the completion, which may
// delete the object: nothing touches the object after the completion, and the pool marks the
// run done only then, in the run record it shares with the object. The caller's thread and
// the worker share the object: the caller writes the body and the sink before the run is
// handed over and reads the results after it is done; only the handles are touched from both
// sides, each closed by one atomic exchange.
#include "toolkit/HttpRequestThread.h"

#include <cstdlib>
#include <new>
#include <string>

#include "HttpSessions_win.h"
#include "HttpWorkerPool_win.h"
#include "common/Buffer.h"
#include "common/Packet.h"

using toolkit_http::CHttpWorkerPool;
using toolkit_http::CPooledRun;

CHttpRequestThread::CHttpRequestThread(HINTERNET request, BOOL autoDelete, HINTERNET connection,
                                       HINTERNET session)
    : m_pfnCompletion(autoDelete ? &CHttpRequestThread::DeleteSelf : nullptr),
      m_bAutoDelete(autoDelete),
      m_hRequest(request),
      m_hConnection(connection),
      m_hSession(session)
{
}

CHttpRequestThread::~CHttpRequestThread()
{
    // On the worker (an auto-delete object ending) there is nothing to wait for: the
    // exchange is over and the worker touches nothing after this.
    if (!OnWorker()) {
        if (IsRuning()) Abort();
        StopThread(INFINITE);
    }
    CloseHandles();
    delete m_pBody;
    if (m_pRun) m_pRun->Release();
}

void CHttpRequestThread::DeleteSelf(CHttpRequestThread* thread) { delete thread; }

bool CHttpRequestThread::OnWorker() const
{
    return m_dwWorkerId != 0 && m_dwWorkerId == GetCurrentThreadId();
}

void CHttpRequestThread::CloseHandleOnce(HINTERNET volatile* handle)
{
    HINTERNET held = static_cast<HINTERNET>(InterlockedExchangePointer(const_cast<PVOID*>(handle), nullptr));
    if (held) InternetCloseHandle(held);
}

void CHttpRequestThread::CloseHandles()
{
    CloseHandleOnce(&m_hRequest);
    CloseHandleOnce(&m_hConnection);
    CloseHandleOnce(&m_hSession);
}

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

// Closing the request handle does not wake a call that is already blocked on the socket in
// every WinINet (Wine's waits on until the socket's own time-out, which it leaves unlimited),
// so each blocking call is bounded by the caller's time-out, or by kNoWaitCallTimeoutMs for an
// exchange nobody waits for.
void CHttpRequestThread::BoundNetworkCalls(DWORD timeoutMs)
{
    DWORD bound = timeoutMs ? timeoutMs : kNoWaitCallTimeoutMs;
    for (DWORD option : {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT, INTERNET_OPTION_RECEIVE_TIMEOUT})
        InternetSetOptionA(m_hRequest, option, &bound, sizeof bound);
}

BOOL CHttpRequestThread::Start(DWORD timeoutMs)
{
    m_bSent = true;
    BoundNetworkCalls(timeoutMs);
    const bool waits = timeoutMs != 0 && !m_bAutoDelete;
    if (waits && !m_pReplySink && !m_pfnCompletion) return RunHere(timeoutMs);
    const ULONGLONG start = GetTickCount64();
    if (!Submit(waits)) return FALSE;
    // From here an auto-delete object may already be gone.
    if (!waits) return TRUE;
    // While the worker runs the exchange, the caller, which would only wait, opens the session
    // of the next one.
    toolkit_http::PrepareSession();
    const ULONGLONG spent = GetTickCount64() - start;
    if (!WaitForEnd(spent < timeoutMs ? static_cast<DWORD>(timeoutMs - spent) : 0)) Abort();
    return IsSuccess();
}

// An exchange whose caller waits for it and that tells nobody on a worker (no sink, no
// completion) runs on the caller's thread, which would only wait: handing it to a worker and
// back costs two thread wakes, more than a loopback exchange's own work under load. Its
// network calls are bounded by what is left of the time-out, and one that would start after
// it fails the exchange, as the abort at the time-out would.
BOOL CHttpRequestThread::RunHere(DWORD timeoutMs)
{
    if (m_pRun) m_pRun->Release();
    m_pRun = new (std::nothrow) CPooledRun(&CHttpRequestThread::RunExchange, this);
    if (!m_pRun) return FALSE;
    m_ullDeadline = GetTickCount64() + timeoutMs;
    OfferSessionPreparation();
    CHttpWorkerPool::Instance().RunHere(m_pRun);
    m_ullDeadline = 0;
    m_dwWorkerId = 0;  // the caller's thread is no worker of this exchange any more
    return IsSuccess();
}

// An idle worker, if there is one, opens the next exchange's session while this one runs.
void CHttpRequestThread::OfferSessionPreparation()
{
    auto* run = new (std::nothrow) CPooledRun([](void*) { toolkit_http::PrepareSession(); }, nullptr);
    if (!run) return;
    CHttpWorkerPool::Instance().Offer(run);
    run->Release();
}

// Before a blocking call of a run with a deadline: bounds the call by what is left, or ends
// the exchange as the abort at the time-out does when nothing is left.
bool CHttpRequestThread::BeforeBlockingCall(HINTERNET request, bool sending)
{
    if (!m_ullDeadline) return true;
    const ULONGLONG now = GetTickCount64();
    if (now >= m_ullDeadline) {
        CloseHandleOnce(&m_hRequest);
        return false;
    }
    DWORD left = static_cast<DWORD>(m_ullDeadline - now);
    if (sending) {
        InternetSetOptionA(request, INTERNET_OPTION_CONNECT_TIMEOUT, &left, sizeof left);
        InternetSetOptionA(request, INTERNET_OPTION_SEND_TIMEOUT, &left, sizeof left);
    }
    InternetSetOptionA(request, INTERNET_OPTION_RECEIVE_TIMEOUT, &left, sizeof left);
    return true;
}

BOOL CHttpRequestThread::StartThread() { return Submit(false); }

BOOL CHttpRequestThread::Submit(bool urgent)
{
    if (IsRuning()) return FALSE;
    if (m_pRun) m_pRun->Release();
    m_pRun = new (std::nothrow) CPooledRun(&CHttpRequestThread::RunExchange, this);
    if (!m_pRun) return FALSE;
    if (CHttpWorkerPool::Instance().Submit(m_pRun, urgent)) return TRUE;
    m_pRun->Release();
    m_pRun = nullptr;
    return FALSE;
}

void CHttpRequestThread::RunExchange(void* self) { static_cast<CHttpRequestThread*>(self)->RunOnCallingThread(); }

void CHttpRequestThread::ExpediteFor(bool aborting)
{
    if (m_pRun && (aborting || CHttpWorkerPool::OnPoolThread())) CHttpWorkerPool::Instance().Expedite(m_pRun);
}

BOOL CHttpRequestThread::IsRuning() const { return m_pRun && !m_pRun->Done(); }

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
    ExpediteFor(false);
    return CHttpWorkerPool::Instance().Wait(m_pRun, ms) ? TRUE : FALSE;
}

void CHttpRequestThread::Abort()
{
    CloseHandleOnce(&m_hRequest);
    if (OnWorker()) return;
    ExpediteFor(true);  // an aborted exchange ends at once: it waits for no worker
    WaitForEnd(INFINITE);
}

BOOL CHttpRequestThread::OnThreadStart()
{
    m_dwWorkerId = GetCurrentThreadId();
    return TRUE;
}

BOOL CHttpRequestThread::DoRun()
{
    Exchange();
    return FALSE;  // one pass ends the thread
}

void CHttpRequestThread::Exchange()
{
    HINTERNET request = m_hRequest;
    if (!request) return;  // aborted before the worker ran
    const DWORD length = m_pBody ? m_pBody->m_dwLength : 0;
    void* data = length ? m_pBody->m_pData : nullptr;
    if (!BeforeBlockingCall(request, true) || !HttpSendRequestA(request, nullptr, 0, data, length)) return;
    char text[32] = {};
    DWORD size = sizeof text;
    if (!HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE, text, &size, nullptr)) return;
    m_dwStatus = static_cast<DWORD>(std::strtoul(text, nullptr, 10));
    if (m_dwStatus < 200 || m_dwStatus > 299) return;
    CString reply;
    if (!ReadReply(request, reply)) return;
    m_strResponse = std::move(reply);
    m_bComplete = true;
}

namespace {

// The reply's announced length, or 0 when it announces none.
DWORD AnnouncedLength(HINTERNET request)
{
    DWORD length = 0;
    DWORD size = sizeof length;
    if (!HttpQueryInfoA(request, HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &length, &size, nullptr))
        return 0;
    return length;
}

}  // namespace

// Reads until the reply ends; false when a call fails (an abort or a time-out included) or the
// reply passes kMaxReplyBytes. Each read asks for a large block: the call returns when the block
// is full or the reply has ended, so a reply takes few calls whatever the network's pieces.
//
// The reads go into a block on the worker's stack, whose pages stay with the worker from one
// exchange to the next, and the reply's text is made once at the length the reply announces:
// large heap blocks cost page faults (and under Wine mappings) each time they are made.
bool CHttpRequestThread::ReadReply(HINTERNET request, CString& reply)
{
    constexpr DWORD kReadBlock = 64 * 1024;
    char block[kReadBlock];
    std::string bytes;
    const DWORD announced = AnnouncedLength(request);
    if (announced && announced <= kMaxReplyBytes) bytes.reserve(announced);
    for (;;) {
        DWORD got = 0;
        if (!BeforeBlockingCall(request, false) || !InternetReadFile(request, block, kReadBlock, &got)) return false;
        if (got == 0) break;  // the reply has ended
        if (got > kMaxReplyBytes - bytes.size()) return false;
        bytes.append(block, got);
    }
    reply = CString(std::move(bytes));
    return true;
}

BOOL CHttpRequestThread::OnThreadConclude()
{
    CloseHandles();
    if (m_pReplySink) m_pReplySink->OnHttpReply(m_strResponse);
    if (m_pfnCompletion) m_pfnCompletion(this);
    return TRUE;
}
