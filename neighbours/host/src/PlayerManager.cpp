// The host's player objects and the heap that keeps their texts.
#include "host/PlayerManager.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_set>
#include <vector>

#include "host/AttributeIds.h"
#include "platform/CriticalSection.h"

// One player. Numbers and text pointers are both DWORD_PTR values in one map behind one lock;
// the texts themselves never change once made (ReallocText makes a new one), so a reader needs
// the lock only for the moment it reads the pointer.
class CPlayerObject final : public IGameObject {
public:
    explicit CPlayerObject(DWORD id) : m_dwUserId(id) { m_values[UA_USERID] = id; }

    DWORD_PTR GetValue(DWORD id) override
    {
        CSingleLock lock(&m_lock, TRUE);
        auto it = m_values.find(id);
        return it == m_values.end() ? GAME_VALUE_NONE : it->second;
    }

    void SetValue(DWORD id, DWORD_PTR value) override
    {
        CSingleLock lock(&m_lock, TRUE);
        m_values[id] = value;
    }

    BOOL HasValue(DWORD id) override
    {
        CSingleLock lock(&m_lock, TRUE);
        return m_values.count(id) != 0;
    }

    // The id the manager files the object under; UA_USERID may be rewritten by a caller, the
    // filing does not follow it.
    DWORD UserId() const { return m_dwUserId; }

private:
    const DWORD m_dwUserId;
    CCriticalSection m_lock;
    std::map<DWORD, DWORD_PTR> m_values;
};

struct CPlayerManagerState {
    CCriticalSection lock;
    std::vector<std::unique_ptr<CPlayerObject>> live;     // creation order: the first is the logged-in player
    std::vector<std::unique_ptr<CPlayerObject>> retired;  // removed, still alive for their holders

    CPlayerObject* Find(DWORD id)
    {
        for (auto& object : live)
            if (object->UserId() == id) return object.get();
        return nullptr;
    }
};

namespace {

// Every text ReallocText ever made. It is never freed, not even at exit: threads of the loaded
// libraries may still read attributes while the process ends, and the system takes the memory
// back anyway. The set stays reachable, so leak checkers do not count it.
class CTextHeap {
public:
    char* Copy(const char* text)
    {
        size_t length = std::strlen(text);
        char* copy = new char[length + 1];
        std::memcpy(copy, text, length + 1);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_texts.insert(copy);
        return copy;
    }

    bool Owns(const char* text)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_texts.count(text) != 0;
    }

private:
    std::mutex m_mutex;
    std::unordered_set<const char*> m_texts;
};

CTextHeap& TextHeap()
{
    static CTextHeap* heap = new CTextHeap;
    return *heap;
}

}  // namespace

CPlayerManager PlayerManager;

CPlayerManager::CPlayerManager() : m_pState(new CPlayerManagerState) {}

CPlayerManager::~CPlayerManager()
{
    delete m_pState;
}

IGameObject* CPlayerManager::GetFirst()
{
    CSingleLock lock(&m_pState->lock, TRUE);
    return m_pState->live.empty() ? nullptr : m_pState->live.front().get();
}

IGameObject* CPlayerManager::FindObject(DWORD id)
{
    CSingleLock lock(&m_pState->lock, TRUE);
    return m_pState->Find(id);
}

IGameObject* CPlayerManager::CreateObject(DWORD id)
{
    CSingleLock lock(&m_pState->lock, TRUE);
    if (CPlayerObject* existing = m_pState->Find(id)) return existing;
    m_pState->live.push_back(std::make_unique<CPlayerObject>(id));
    return m_pState->live.back().get();
}

BOOL CPlayerManager::RemoveObject(DWORD id)
{
    CSingleLock lock(&m_pState->lock, TRUE);
    auto& live = m_pState->live;
    for (auto it = live.begin(); it != live.end(); ++it) {
        if ((*it)->UserId() != id) continue;
        m_pState->retired.push_back(std::move(*it));
        live.erase(it);
        return TRUE;
    }
    return FALSE;
}

int CPlayerManager::GetCount()
{
    CSingleLock lock(&m_pState->lock, TRUE);
    return static_cast<int>(m_pState->live.size());
}

char* CPlayerManager::ReallocText(const char* old, const char* text)
{
    if (text == nullptr) text = "";
    bool hasOld = old != nullptr && reinterpret_cast<DWORD_PTR>(old) != GAME_VALUE_NONE;
    if (hasOld && TextHeap().Owns(old) && std::strcmp(old, text) == 0) return const_cast<char*>(old);
    return TextHeap().Copy(text);
}
