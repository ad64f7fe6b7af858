// Internal: CSessionManager, the session registry: the sink registered for each connection id
// and the calls into it.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "gamecore/SessionSink.h"

// The registry owns no sink. A call into a sink holds its registration's entry, and removing
// or replacing a registration waits until no other thread is inside a call into the entry it
// removes: when RemoveSession or a replacing AddSession returns, the old sink is not called
// and may go. A call made from inside a call of the same thread is not waited for (a session
// may remove itself from its own OnClose). Do not hold a lock across RemoveSession that a
// session call may take, and do not remove one session from inside another's call while that
// one removes the first from another thread: each would wait for the other.
class CSessionManager {
public:
    CSessionManager() = default;
    CSessionManager(const CSessionManager&) = delete;
    CSessionManager& operator=(const CSessionManager&) = delete;

    // The process's registry, made on first use.
    static CSessionManager& Instance();

    // Registers sink under id, replacing an earlier one.
    void AddSession(DWORD id, IUnknownEx* sink);
    // Removes the registration of id; TRUE when there was one.
    BOOL RemoveSession(DWORD id);
    // TRUE while id has a registration.
    BOOL HasSession(DWORD id);

    typedef std::function<void(ISessionSink* sink)> Call;
    // Asks the sink of id for ISessionSink and runs call with it; FALSE when id has no sink or
    // the sink does not answer. With removeAfter the registration that was called goes after
    // the call (also when the sink did not answer), unless it was replaced or removed meanwhile.
    // What call throws passes on to the caller once the hold is given back.
    BOOL CallSession(DWORD id, const Call& call, bool removeAfter);

private:
    struct Entry {
        explicit Entry(IUnknownEx* s) : sink(s) {}
        IUnknownEx* sink;
        int calls = 0;  // calls under way into this sink, on any thread
    };
    typedef std::shared_ptr<Entry> EntryPtr;

    void WaitForCalls(std::unique_lock<std::mutex>& lock, const EntryPtr& entry);
    void EndCall(DWORD id, const EntryPtr& entry, bool removeAfter);

    std::mutex m_lock;
    std::condition_variable m_callEnded;
    std::unordered_map<DWORD, EntryPtr> m_sessions;
};
