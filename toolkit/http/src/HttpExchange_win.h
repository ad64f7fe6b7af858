// Internal: CExchange, the network side of one HTTP exchange: the handles it runs on, the body
// it sends, what it has received (or the file it writes the reply into) and the bounds at which
// it ends.
#pragma once

#include <windows.h>
#include <wininet.h>

#include <string>

class CBuffer;

namespace toolkit_http {

class CPooledRun;

// Why an exchange failed, in a few words for a log (static texts).
extern const char kFailedToSend[];
extern const char kFailedStatus[];
extern const char kRefusedStatus[];
extern const char kFailedToRead[];
extern const char kReplyPastBound[];
extern const char kReplyCut[];
extern const char kReplyNotWritten[];
extern const char kTimedOut[];
extern const char kWentSilent[];
extern const char kAborted[];
extern const char kNotStarted[];

// What ends an exchange besides its network calls: the deadline over the whole exchange and,
// when silenceMs is not 0, silenceMs without progress (the reply's head, a byte of its body);
// a reply body longer than maxReply bytes fails it.
struct TExchangeBounds {
    ULONGLONG deadline = 0;
    DWORD silenceMs = 0;
    DWORD maxReply = 0;
};

// The reply goes into memory, or into a file the exchange makes at a path it is given: it is
// closed before the end is told when the reply came whole, and deleted otherwise (by the network
// run as it leaves, which may be after the end when a call outlived the exchange).
//
// Lifetime: shared by reference count between the CHttpRequestThread that made it, the pool
// run of its network calls and, for an exchange nobody waits for, the deadline watch. So the
// object that made it may go while a network call still blocks: WinINet under Wine wakes no
// blocked call when its handle is closed (not even at its own time-outs when the server sends
// a byte now and then), so an exchange ends at its deadline without that call, which returns
// whenever it returns and then only ends its thread.
//
// The exchange ends once, by whichever comes first: its network run with what it received, or
// Expire (its deadline, or an abort) with nothing. The one that ends it runs the end run, which
// tells the owner (CHttpRequestThread); the network run's results are published only by the
// network run that ended it, before it runs the end run on its own thread. Only the network run
// touches the handles until it leaves (a handle closed under it could be given to another
// exchange before its next call); they are closed as it leaves, or when the exchange goes if it
// never ran.
class CExchange {
public:
    // Takes ownership of request and, when given, of the connection and session it was opened
    // on.
    CExchange(HINTERNET request, HINTERNET connection, HINTERNET session);
    CExchange(const CExchange&) = delete;
    CExchange& operator=(const CExchange&) = delete;

    void AddRef() { InterlockedIncrement(&m_lRefs); }
    void Release()
    {
        if (InterlockedDecrement(&m_lRefs) == 0) delete this;
    }

    // Sets the exchange up for its one run; before Submit. Takes the body (null: none) and a
    // reference to end, the run that tells the owner. With a file path the reply body goes
    // there instead of into memory.
    void Prepare(CBuffer* body, const TExchangeBounds& bounds, const std::string& replyFile, CPooledRun* end);
    // Hands the network run to the pool (urgent: the caller waits for it); with watched, the
    // deadline watch ends the exchange at its deadline. False, with nothing started, when no
    // worker could be had.
    bool Submit(bool urgent, bool watched);
    // Ends the exchange now, as a failure for the reason why (null: the bound that is due,
    // the deadline or the silence), unless it has ended: what the network may still bring is
    // dropped, the end run goes to the pool (a thread of its own when the pool is busy). True
    // when this call ended it.
    bool Expire(const char* why = nullptr);

    // The network run, for the pool's queue (null before Submit).
    CPooledRun* NetworkRun() const { return m_pNetwork; }
    // When the exchange is due to end: its deadline, or earlier once it has been silent for its
    // silence bound. Progress moves it later; any thread may ask.
    ULONGLONG DueAt() const;
    // The time the deadline watch keeps the exchange under; read and written under its lock.
    ULONGLONG WatchKey() const { return m_ullWatchKey; }
    void SetWatchKey(ULONGLONG key) { m_ullWatchKey = key; }

    // What the exchange received; read by the end run.
    DWORD Status() const { return static_cast<DWORD>(InterlockedCompareExchange(const_cast<LONG*>(&m_lStatus), 0, 0)); }
    // The whole reply was read within the deadline (and its bound); only the network run that
    // ended the exchange sets it.
    bool Complete() const { return m_bComplete; }
    std::string TakeResponse() { return std::move(m_response); }
    // Why the exchange failed (one of the texts above); null when it succeeded.
    const char* Failure() const { return m_pszFailure; }

private:
    ~CExchange();
    struct TReceived {
        bool complete = false;
        const char* failure = nullptr;
        std::string bytes;
    };

    static void RunNetwork(void* self);
    void Network();
    TReceived Talk();
    const char* ReadReply(std::string& bytes);
    bool WriteToFile(const char* data, DWORD length);
    // Which bound ended the exchange: the deadline, else the silence.
    const char* DueReason() const;
    const char* CallFailure(const char* otherwise) const;
    void MarkProgress() { InterlockedExchange64(&m_llProgressAt, static_cast<LONG64>(GetTickCount64())); }
    bool BeforeCall(bool sending);
    bool Ended() const { return InterlockedCompareExchange(const_cast<LONG*>(&m_lEnded), 0, 0) != 0; }
    bool Claim();
    void CloseHandles();
    void CloseReplyFile();
    void DropReplyFile();

    volatile LONG m_lRefs = 1;
    volatile LONG m_lEnded = 0;
    volatile LONG m_lStatus = 0;
    HINTERNET m_hRequest;
    HINTERNET m_hConnection;
    HINTERNET m_hSession;
    CBuffer* m_pBody = nullptr;
    TExchangeBounds m_bounds;
    volatile LONG64 m_llProgressAt = 0;  // the send, then the last progress
    ULONGLONG m_ullWatchKey = 0;
    std::string m_replyPath;  // empty: the reply goes into memory
    HANDLE m_hReplyFile = INVALID_HANDLE_VALUE;
    bool m_bFileMade = false;  // this exchange made the file at m_replyPath
    bool m_bWatched = false;
    bool m_bComplete = false;
    const char* m_pszFailure = nullptr;
    std::string m_response;
    CPooledRun* m_pEnd = nullptr;
    CPooledRun* m_pNetwork = nullptr;
};

}  // namespace toolkit_http
