// Internal: CExchange, the network side of one HTTP exchange: the handles it runs on, the body
// it sends, what it has received and the time by which it ends.
#pragma once

#include <windows.h>
#include <wininet.h>

#include <string>

class CBuffer;

namespace toolkit_http {

class CPooledRun;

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
    // reference to end, the run that tells the owner. maxReply bounds the reply body.
    void Prepare(CBuffer* body, ULONGLONG deadline, DWORD maxReply, CPooledRun* end);
    // Hands the network run to the pool (urgent: the caller waits for it); with watched, the
    // deadline watch ends the exchange at its deadline. False, with nothing started, when no
    // worker could be had.
    bool Submit(bool urgent, bool watched);
    // Ends the exchange now, as a failure, unless it has ended: what the network may still
    // bring is dropped, the end run goes to the pool (a thread of its own when the pool is
    // busy). True when this call ended it.
    bool Expire();

    // The network run, for the pool's queue (null before Submit).
    CPooledRun* NetworkRun() const { return m_pNetwork; }
    ULONGLONG Deadline() const { return m_ullDeadline; }

    // What the exchange received; read by the end run.
    DWORD Status() const { return static_cast<DWORD>(InterlockedCompareExchange(const_cast<LONG*>(&m_lStatus), 0, 0)); }
    // The whole reply was read within the deadline (and its bound); only the network run that
    // ended the exchange sets it.
    bool Complete() const { return m_bComplete; }
    std::string TakeResponse() { return std::move(m_response); }

private:
    ~CExchange();
    struct TReceived {
        bool complete = false;
        std::string bytes;
    };

    static void RunNetwork(void* self);
    void Network();
    TReceived Talk();
    bool ReadReply(std::string& bytes);
    bool BeforeCall(bool sending);
    bool Ended() const { return InterlockedCompareExchange(const_cast<LONG*>(&m_lEnded), 0, 0) != 0; }
    bool Claim();
    void CloseHandles();

    volatile LONG m_lRefs = 1;
    volatile LONG m_lEnded = 0;
    volatile LONG m_lStatus = 0;
    HINTERNET m_hRequest;
    HINTERNET m_hConnection;
    HINTERNET m_hSession;
    CBuffer* m_pBody = nullptr;
    ULONGLONG m_ullDeadline = 0;
    DWORD m_dwMaxReply = 0;
    bool m_bWatched = false;
    bool m_bComplete = false;
    std::string m_response;
    CPooledRun* m_pEnd = nullptr;
    CPooledRun* m_pNetwork = nullptr;
};

}  // namespace toolkit_http
