// The session registry.
#include "SessionManager.h"

#include <algorithm>
#include <vector>

namespace {

// The entries this thread is calling into, innermost last: a removal made from inside one of
// them must not wait for its own thread.
thread_local std::vector<const void*> t_calling;

// An entry can be on the list more than once: a session that is called again from inside its own
// call counts 2.
int OwnCalls(const void* entry) { return static_cast<int>(std::count(t_calling.begin(), t_calling.end(), entry)); }

}  // namespace

CSessionManager& CSessionManager::Instance()
{
    static CSessionManager registry;
    return registry;
}

void CSessionManager::AddSession(DWORD id, IUnknownEx* sink)
{
    // Made before the lock is taken, so a failed allocation leaves the registry as it was.
    EntryPtr entry = std::make_shared<Entry>(sink);
    std::unique_lock<std::mutex> lock(m_lock);
    EntryPtr& slot = m_sessions[id];
    EntryPtr replaced = std::move(slot);
    slot = std::move(entry);
    // Must come last: the wait lets go of the lock, and slot may be erased meanwhile. For a new id
    // the slot was null and nothing is waited for.
    if (replaced) WaitForCalls(lock, replaced);
}

BOOL CSessionManager::RemoveSession(DWORD id)
{
    std::unique_lock<std::mutex> lock(m_lock);
    auto found = m_sessions.find(id);
    if (found == m_sessions.end()) return FALSE;
    // Taken out of the map before the wait, so no new call can find the entry, while this pointer
    // keeps it alive to be waited on.
    EntryPtr removed = std::move(found->second);
    m_sessions.erase(found);
    WaitForCalls(lock, removed);
    return TRUE;
}

BOOL CSessionManager::HasSession(DWORD id)
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_sessions.count(id) ? TRUE : FALSE;
}

void CSessionManager::WaitForCalls(std::unique_lock<std::mutex>& lock, const EntryPtr& entry)
{
    const int own = OwnCalls(entry.get());
    // With 3 calls under way, 1 of them this thread's own, it waits until the count is down to 1.
    // Waiting for 0 would hang a session that removes itself.
    m_callEnded.wait(lock, [&] { return entry->calls <= own; });
}

BOOL CSessionManager::CallSession(DWORD id, const Call& call, bool removeAfter)
{
    EntryPtr entry;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        auto found = m_sessions.find(id);
        if (found == m_sessions.end()) return FALSE;
        entry = found->second;
        // Counted under the same lock as the lookup, so a removal either sees this call or has
        // already taken the entry away.
        ++entry->calls;
    }
    t_calling.push_back(entry.get());
    // Given back however the call ends, a throw included.
    struct Hold {
        CSessionManager* registry;
        DWORD id;
        const EntryPtr& entry;
        bool removeAfter;
        ~Hold()
        {
            t_calling.pop_back();
            registry->EndCall(id, entry, removeAfter);
        }
    } hold{this, id, entry, removeAfter};
    // Asked inside the hold, so a removal on another thread also waits for this query.
    auto* sink = entry->sink ? static_cast<ISessionSink*>(entry->sink->QueryInterface(IID_ISessionSink, VER_ISessionSink))
                             : nullptr;
    if (!sink) return FALSE;
    call(sink);
    return TRUE;
}

void CSessionManager::EndCall(DWORD id, const EntryPtr& entry, bool removeAfter)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        --entry->calls;
        if (removeAfter) {
            auto found = m_sessions.find(id);
            // Compares the entry, not just the id, so a registration made under the same id during
            // the call stays.
            if (found != m_sessions.end() && found->second == entry) m_sessions.erase(found);
        }
    }
    // Wakes all waiters, since they may be waiting for different entries.
    m_callEnded.notify_all();
}
