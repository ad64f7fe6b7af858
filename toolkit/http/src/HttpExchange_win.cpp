#include "HttpExchange_win.h"

#include <cstdlib>
#include <new>

#include "HttpDeadlines_win.h"
#include "HttpWorkerPool_win.h"
#include "common/Buffer.h"

namespace toolkit_http {

const char kFailedToSend[] = "the request could not be sent";
const char kFailedStatus[] = "no status came";
const char kRefusedStatus[] = "the server answered with a failure status";
const char kFailedToRead[] = "a read of the reply failed";
const char kReplyPastBound[] = "the reply is longer than its bound";
const char kReplyCut[] = "the reply ended before the length it announced";
const char kReplyNotWritten[] = "the reply could not be written to its file";
const char kTimedOut[] = "the time-out passed";
const char kWentSilent[] = "nothing came for the silence bound";
const char kAborted[] = "it was aborted";
const char kNotStarted[] = "no worker could run it";

namespace {

// The pieces a reply going into a file is read in.
constexpr DWORD kFilePieceBytes = 64 * 1024;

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
    DropReplyFile();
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

void CExchange::CloseReplyFile()
{
    if (m_hReplyFile != INVALID_HANDLE_VALUE) CloseHandle(m_hReplyFile);
    m_hReplyFile = INVALID_HANDLE_VALUE;
}

// Only a file this exchange made is deleted: another of the name is not its business.
void CExchange::DropReplyFile()
{
    CloseReplyFile();
    if (m_bFileMade) DeleteFileA(m_replyPath.c_str());
    m_bFileMade = false;
}

void CExchange::Prepare(CBuffer* body, const TExchangeBounds& bounds, const std::string& replyFile, CPooledRun* end)
{
    delete m_pBody;
    m_pBody = body;
    m_bounds = bounds;
    m_replyPath = replyFile;
    MarkProgress();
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
    if (Claim()) m_pszFailure = kNotStarted;
    return false;
}

ULONGLONG CExchange::DueAt() const
{
    if (m_bounds.silenceMs == 0) return m_bounds.deadline;
    const ULONGLONG silent =
        static_cast<ULONGLONG>(InterlockedCompareExchange64(const_cast<LONG64*>(&m_llProgressAt), 0, 0)) +
        m_bounds.silenceMs;
    return silent < m_bounds.deadline ? silent : m_bounds.deadline;
}

bool CExchange::Claim()
{
    if (InterlockedCompareExchange(&m_lEnded, 1, 0) != 0) return false;
    if (m_bWatched) UnwatchDeadline(this);
    return true;
}

const char* CExchange::DueReason() const
{
    return m_bounds.silenceMs == 0 || GetTickCount64() >= m_bounds.deadline ? kTimedOut : kWentSilent;
}

// A network call that failed at WinINet's own time-out (set from the bounds) failed at a bound.
// Under Wine the call reports the socket's time-out, a few milliseconds before the bound is due.
const char* CExchange::CallFailure(const char* otherwise) const
{
    const DWORD error = GetLastError();
    return error == ERROR_INTERNET_TIMEOUT || error == WSAETIMEDOUT ? DueReason() : otherwise;
}

bool CExchange::Expire(const char* why)
{
    if (!why) why = DueReason();
    if (!m_pEnd || !Claim()) return false;
    m_pszFailure = why;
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

// A reply read whole leaves its handles and its file before the end is told, so its connection
// is free for the next exchange and its file for the owner; otherwise the end comes first:
// closing a request whose reply was not read whole has WinINet read (and drop) what keeps
// coming. A reply file that did not come whole is gone before the owner hears of it, or, when
// the exchange ended without this run, as this run leaves.
void CExchange::Network()
{
    TReceived received;
    if (!Ended()) received = Talk();
    if (received.complete) {
        CloseHandles();
        CloseReplyFile();
    }
    // Unless the exchange ended at its deadline or by an abort (what came is then dropped).
    if (Claim()) {
        if (received.complete) m_bFileMade = false;  // the owner's now
        else DropReplyFile();
        m_bComplete = received.complete;
        m_pszFailure = received.failure;
        m_response = std::move(received.bytes);
        CHttpWorkerPool::Instance().RunHere(m_pEnd);
    }
    CloseHandles();
    DropReplyFile();  // a file the owner was not given
}

CExchange::TReceived CExchange::Talk()
{
    TReceived received;
    const DWORD length = m_pBody ? m_pBody->m_dwLength : 0;
    void* data = length ? m_pBody->m_pData : nullptr;
    if (!BeforeCall(true)) {
        received.failure = DueReason();
        return received;
    }
    if (!HttpSendRequestA(m_hRequest, nullptr, 0, data, length)) {
        received.failure = CallFailure(kFailedToSend);
        return received;
    }
    MarkProgress();
    char text[32] = {};
    DWORD size = sizeof text;
    received.failure = kFailedStatus;
    if (!HttpQueryInfoA(m_hRequest, HTTP_QUERY_STATUS_CODE, text, &size, nullptr)) return received;
    const DWORD status = static_cast<DWORD>(std::strtoul(text, nullptr, 10));
    InterlockedExchange(&m_lStatus, static_cast<LONG>(status));
    received.failure = kRefusedStatus;
    if (status < 200 || status > 299) return received;
    received.failure = ReadReply(received.bytes);
    received.complete = received.failure == nullptr;
    if (!received.complete) received.bytes.clear();
    return received;
}

// Before a network call: false when the exchange has ended or is due to end. Each call is
// bounded by what is left (WinINet under Wine takes the bounds when the request is sent, so
// the first call's bound holds for a stall anywhere; a trickle is bounded by the deadline
// watch and the checks between the pieces read).
bool CExchange::BeforeCall(bool sending)
{
    if (Ended()) return false;
    const ULONGLONG now = GetTickCount64();
    const ULONGLONG due = DueAt();
    if (now >= due) return false;
    DWORD left = static_cast<DWORD>(due - now);
    if (sending) {
        InternetSetOptionA(m_hRequest, INTERNET_OPTION_CONNECT_TIMEOUT, &left, sizeof left);
        InternetSetOptionA(m_hRequest, INTERNET_OPTION_SEND_TIMEOUT, &left, sizeof left);
    }
    InternetSetOptionA(m_hRequest, INTERNET_OPTION_RECEIVE_TIMEOUT, &left, sizeof left);
    return true;
}

// Reads the reply a piece at a time, as much as has come each time: a call that asked for more
// would wait for it, so a reply that trickles would hold the call for as long as it trickles.
// Null when the whole reply was read; else why not: a call failed, the exchange ended or its
// bound passed, the reply is (or says it is) longer than the bound or shorter than it said, or
// its file could not be written.
const char* CExchange::ReadReply(std::string& bytes)
{
    const DWORD announced = AnnouncedLength(m_hRequest);
    if (announced > m_bounds.maxReply) return kReplyPastBound;
    const bool toFile = !m_replyPath.empty();
    if (toFile) {
        m_hReplyFile = CreateFileA(m_replyPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                   CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (m_hReplyFile == INVALID_HANDLE_VALUE) return kReplyNotWritten;
        m_bFileMade = true;
    } else {
        bytes.reserve(announced);
    }
    std::string piece;
    DWORD total = 0;
    for (;;) {
        DWORD available = 0;
        if (!BeforeCall(false)) return DueReason();
        if (!InternetQueryDataAvailable(m_hRequest, &available, 0, 0)) return CallFailure(kFailedToRead);
        if (available == 0) break;  // the reply has ended
        if (available > m_bounds.maxReply - total) return kReplyPastBound;
        if (toFile && available > kFilePieceBytes) available = kFilePieceBytes;
        std::string& into = toFile ? piece : bytes;
        const size_t at = toFile ? 0 : total;
        into.resize(at + available);
        DWORD got = 0;
        if (!InternetReadFile(m_hRequest, &into[at], available, &got)) return CallFailure(kFailedToRead);
        into.resize(at + got);
        if (got == 0) break;
        MarkProgress();
        total += got;
        if (toFile && !WriteToFile(piece.data(), got)) return kReplyNotWritten;
    }
    if (announced != 0 && total != announced) return kReplyCut;
    return nullptr;
}

bool CExchange::WriteToFile(const char* data, DWORD length)
{
    DWORD written = 0;
    return WriteFile(m_hReplyFile, data, length, &written, nullptr) && written == length;
}

}  // namespace toolkit_http
