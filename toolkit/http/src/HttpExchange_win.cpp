#include "HttpExchange_win.h"

#include <cstdlib>
#include <new>

#include "HttpDeadlines_win.h"
#include "HttpWorkerPool_win.h"
#include "common/Buffer.h"

namespace toolkit_http {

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

CExchange::CExchange(HINTERNET request, HINTERNET connection, HINTERNET session)
    : m_hRequest(request), m_hConnection(connection), m_hSession(session)
{
}

CExchange::~CExchange()
{
    CloseHandles();
    delete m_pBody;
    if (m_pEnd) m_pEnd->Release();
    if (m_pNetwork) m_pNetwork->Release();
}

void CExchange::CloseHandles()
{
    for (HINTERNET* handle : {&m_hRequest, &m_hConnection, &m_hSession}) {
        if (*handle) InternetCloseHandle(*handle);
        *handle = nullptr;
    }
}

void CExchange::Prepare(CBuffer* body, ULONGLONG deadline, DWORD maxReply, CPooledRun* end)
{
    delete m_pBody;
    m_pBody = body;
    m_ullDeadline = deadline;
    m_dwMaxReply = maxReply;
    end->AddRef();
    if (m_pEnd) m_pEnd->Release();
    m_pEnd = end;
}

bool CExchange::Submit(bool urgent, bool watched)
{
    if (m_pNetwork) return false;  // one run per exchange
    m_pNetwork = new (std::nothrow) CPooledRun(&CExchange::RunNetwork, this);
    if (!m_pNetwork) return false;
    // The deadline is watched before the run can end the exchange, which leaves the watch.
    m_bWatched = watched;
    if (watched) WatchDeadline(this);
    AddRef();  // the network run's, given back as it ends
    if (CHttpWorkerPool::Instance().Submit(m_pNetwork, urgent)) return true;
    Release();
    // Nothing ran: the exchange is ended here, quietly, and leaves the watch.
    Claim();
    return false;
}

bool CExchange::Claim()
{
    if (InterlockedCompareExchange(&m_lEnded, 1, 0) != 0) return false;
    if (m_bWatched) UnwatchDeadline(this);
    return true;
}

bool CExchange::Expire()
{
    if (!m_pEnd || !Claim()) return false;
    CHttpWorkerPool& pool = CHttpWorkerPool::Instance();
    // A network run still queued runs at once, only to close the handles; a kept worker
    // blocked in this exchange's call no longer counts as one, so the pool may start another
    // for what waits.
    if (m_pNetwork) {
        pool.Expedite(m_pNetwork);
        pool.Orphan(m_pNetwork);
    }
    if (!pool.Submit(m_pEnd, true)) pool.RunHere(m_pEnd);
    return true;
}

void CExchange::RunNetwork(void* self)
{
    auto* exchange = static_cast<CExchange*>(self);
    exchange->Network();
    exchange->Release();
}

// A reply read whole leaves its handles before the end is told, so its connection is free
// for the next exchange; otherwise the end comes first: closing a request whose reply was not
// read whole has WinINet read (and drop) what keeps coming.
void CExchange::Network()
{
    TReceived received;
    if (!Ended()) received = Talk();
    if (received.complete) CloseHandles();
    // Unless the exchange ended at its deadline or by an abort (what came is then dropped).
    if (Claim()) {
        m_bComplete = received.complete;
        m_response = std::move(received.bytes);
        CHttpWorkerPool::Instance().RunHere(m_pEnd);
    }
    CloseHandles();
}

CExchange::TReceived CExchange::Talk()
{
    TReceived received;
    const DWORD length = m_pBody ? m_pBody->m_dwLength : 0;
    void* data = length ? m_pBody->m_pData : nullptr;
    if (!BeforeCall(true) || !HttpSendRequestA(m_hRequest, nullptr, 0, data, length)) return received;
    char text[32] = {};
    DWORD size = sizeof text;
    if (!HttpQueryInfoA(m_hRequest, HTTP_QUERY_STATUS_CODE, text, &size, nullptr)) return received;
    const DWORD status = static_cast<DWORD>(std::strtoul(text, nullptr, 10));
    InterlockedExchange(&m_lStatus, static_cast<LONG>(status));
    if (status < 200 || status > 299) return received;
    received.complete = ReadReply(received.bytes);
    if (!received.complete) received.bytes.clear();
    return received;
}

// Before a network call: false when the exchange has ended or its deadline has passed. Each call
// is bounded by what is left (WinINet under Wine takes the bounds when the request is sent, so
// the first call's bound holds for a stall anywhere; a trickle is bounded by the deadline
// watch and the checks between the pieces read).
bool CExchange::BeforeCall(bool sending)
{
    if (Ended()) return false;
    const ULONGLONG now = GetTickCount64();
    if (now >= m_ullDeadline) return false;
    DWORD left = static_cast<DWORD>(m_ullDeadline - now);
    if (sending) {
        InternetSetOptionA(m_hRequest, INTERNET_OPTION_CONNECT_TIMEOUT, &left, sizeof left);
        InternetSetOptionA(m_hRequest, INTERNET_OPTION_SEND_TIMEOUT, &left, sizeof left);
    }
    InternetSetOptionA(m_hRequest, INTERNET_OPTION_RECEIVE_TIMEOUT, &left, sizeof left);
    return true;
}

// Reads the reply a piece at a time, as much as has come each time: a call that asked for more
// would wait for it, so a reply that trickles would hold the call for as long as it trickles.
// False when a call fails, the exchange ends or its deadline passes, or the reply is (or says it
// is) longer than the bound.
bool CExchange::ReadReply(std::string& bytes)
{
    const DWORD announced = AnnouncedLength(m_hRequest);
    if (announced > m_dwMaxReply) return false;
    bytes.reserve(announced);
    for (;;) {
        DWORD available = 0;
        if (!BeforeCall(false) || !InternetQueryDataAvailable(m_hRequest, &available, 0, 0)) return false;
        if (available == 0) return true;  // the reply has ended
        if (available > m_dwMaxReply - bytes.size()) return false;
        const size_t at = bytes.size();
        bytes.resize(at + available);
        DWORD got = 0;
        if (!InternetReadFile(m_hRequest, &bytes[at], available, &got)) return false;
        bytes.resize(at + got);
        if (got == 0) return true;
    }
}

}  // namespace toolkit_http
