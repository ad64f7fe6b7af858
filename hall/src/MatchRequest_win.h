// How a match row's request and its reply travel between the user-interface thread and the
// request's worker thread.
//   CMatchRequest, CMatchReplyPort, IMatchReplyTarget
//
// Lifetime and threads: a CMatchRequest is one HTTP POST exchange of a row. Its reply arrives on
// the exchange's worker thread, which only reads the reply (ReadMatchReply) and posts the result
// to the port's window, tagged with the row's id and the request's serial; it touches no
// control. On the user-interface thread the port hands the result to the row of that id when
// the row's current request is still that serial, and drops it otherwise (a row deleted or
// re-requested since). A row that lets go of a request whose reply is still to come hands it
// to the port, which deletes it once its reply has passed through (or at the port's end, which
// aborts the exchange); a request whose reply was taken is deleted by the row at once. So no
// exchange ever calls into a row, and every request is deleted once, on the user-interface
// thread, which never waits for the network there: deleting a running request ends its
// exchange at once (a network call still blocked ends by itself), and an exchange nobody
// deleted ends at the client's time-out for exchanges sent without waiting.
#pragma once

#include <windows.h>

#include <deque>
#include <memory>
#include <unordered_map>
#include <utility>

#include "MatchReply.h"
#include "platform/CString.h"
#include "toolkit/HttpReplySink.h"

class CHttpRequestThread;

// What the port delivers a reply to (the match rows).
class IMatchReplyTarget {
public:
    // The serial of the request whose reply the target waits for (0: none).
    virtual DWORD GetRequestSerial() const = 0;
    // The reply of that request, on the user-interface thread.
    virtual void OnMatchInfoReply(const TMatchReply& reply) = 0;
    // Asks again (dailyOnly: only a daily match's row does).
    virtual void RefreshMatch(bool dailyOnly) = 0;

protected:
    ~IMatchReplyTarget() = default;
};

class CMatchRequest : private IHttpReplySink {
public:
    CMatchRequest(HWND port, DWORD rowId, bool daily, DWORD roomId);
    // Ends the exchange first (aborting it when it runs; its reply, if it came meanwhile, is
    // posted with the request's serial and dropped), without waiting for the network.
    ~CMatchRequest();
    CMatchRequest(const CMatchRequest&) = delete;
    CMatchRequest& operator=(const CMatchRequest&) = delete;

    // POSTs the address text itself to the address without waiting; false when no exchange
    // could be started (its reply will then never come).
    bool Send(const CString& address);
    DWORD GetSerial() const { return m_dwSerial; }
    DWORD GetRowId() const { return m_dwRowId; }

private:
    // On the worker thread: reads the reply and posts it to the port.
    void OnHttpReply(const CString& response) override;

    const HWND m_hPort;
    const DWORD m_dwRowId;
    const DWORD m_dwSerial;
    const bool m_bDaily;
    const DWORD m_dwRoomId;
    std::unique_ptr<CHttpRequestThread> m_pThread;
};

class CMatchReplyPort {
public:
    CMatchReplyPort();
    // Aborts and deletes the requests it holds, drops the replies still queued and destroys its
    // window. The rows must be gone.
    ~CMatchReplyPort();
    CMatchReplyPort(const CMatchReplyPort&) = delete;
    CMatchReplyPort& operator=(const CMatchReplyPort&) = delete;

    // An id for a row (never 0); replies for it reach the target until Unregister.
    DWORD Register(IMatchReplyTarget* target);
    void Unregister(DWORD rowId);
    // A started request for the row, or null when none could be started.
    std::unique_ptr<CMatchRequest> Send(DWORD rowId, bool daily, DWORD roomId, const CString& address);
    // Takes a request whose reply is still to come; deleted once the reply has passed.
    void Detach(std::unique_ptr<CMatchRequest> request);
    // A request the row let go of is still under way.
    bool HasDetached(DWORD rowId) const;
    // The row asks again soon: the rows queued are asked a few at a time, each few after the
    // messages that came meanwhile, so a list of many match rows does not hold the window.
    void QueueRefresh(DWORD rowId, bool dailyOnly);

    // For tests: requests held until their replies come.
    size_t DetachedCount() const { return m_detached.size(); }
    HWND GetWindow() const { return m_hWnd; }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void OnReply(struct TMatchReplyNote* note);
    void RefreshSome();
    bool MakeWindow();

    HWND m_hWnd = nullptr;
    DWORD m_dwNextRowId = 0;
    std::unordered_map<DWORD, IMatchReplyTarget*> m_targets;
    std::unordered_map<DWORD, std::unique_ptr<CMatchRequest>> m_detached;  // by serial
    std::deque<std::pair<DWORD, bool>> m_refreshes;  // row ids (and daily only) to ask again
    bool m_bRefreshPosted = false;
};
