// CSocketRegistry: the socket engine's map from random 32-bit ids to connections, with the
// engine lock that guards it; CreateSocketID and MixSocketID: how ids are drawn.
#pragma once

#include <unordered_map>

#include "dataengine/Api.h"
#include "platform/CriticalSection.h"
#include "platform/Types.h"

// Data1 ^ Data2 ^ Data3 ^ (Data4[0..3] little-endian) ^ (w * d mod 2^32): any value, zero
// included, may come out.
QUILLAREST_API DWORD MixSocketID(const GUID& guid, WORD w, DWORD d);
// A new id from a new GUID and two values of the shared random generator.
QUILLAREST_API DWORD CreateSocketID();

template <class Connection>
class CSocketRegistry {
public:
    // Where ids come from: CreateSocketID, or a source a test chooses.
    typedef DWORD (*IdSource)(void* context);

    CSocketRegistry() = default;
    CSocketRegistry(const CSocketRegistry&) = delete;
    CSocketRegistry& operator=(const CSocketRegistry&) = delete;

    void SetIdSource(IdSource source, void* context)
    {
        CSingleLock lock(&m_Lock, TRUE);
        m_pSource = source;
        m_pSourceContext = context;
    }

    // Enters the connection under a newly drawn id that no other connection holds (ids in use
    // are drawn again) and returns the id.
    DWORD Add(Connection* connection)
    {
        CSingleLock lock(&m_Lock, TRUE);
        DWORD id;
        do {
            id = m_pSource != nullptr ? m_pSource(m_pSourceContext) : CreateSocketID();
        } while (m_Map.count(id) != 0);
        m_Map.emplace(id, connection);
        return id;
    }

    // Removes id when it is this connection's entry. An entry that now belongs to another
    // connection (the id was freed and drawn again) stays. TRUE when an entry was removed.
    bool Remove(DWORD id, const Connection* connection)
    {
        CSingleLock lock(&m_Lock, TRUE);
        auto found = m_Map.find(id);
        if (found == m_Map.end() || found->second != connection) return false;
        m_Map.erase(found);
        return true;
    }

    // The connection under id, or null; valid only while the caller holds the lock or knows
    // the connection lives.
    Connection* Find(DWORD id)
    {
        CSingleLock lock(&m_Lock, TRUE);
        auto found = m_Map.find(id);
        return found != m_Map.end() ? found->second : nullptr;
    }

    int Count()
    {
        CSingleLock lock(&m_Lock, TRUE);
        return static_cast<int>(m_Map.size());
    }

    // The engine lock: recursive, so a holder may call the operations above.
    CCriticalSection& Lock() { return m_Lock; }

private:
    CCriticalSection m_Lock;
    std::unordered_map<DWORD, Connection*> m_Map;
    IdSource m_pSource = nullptr;
    void* m_pSourceContext = nullptr;
};
