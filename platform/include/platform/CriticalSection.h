// CCriticalSection: a recursive lock; CSingleLock: holds one for a scope.
#pragma once

#include "platform/Types.h"

#if !defined(_WIN32)
#include <mutex>
#endif

class CCriticalSection {
public:
    CCriticalSection();
    ~CCriticalSection();
    CCriticalSection(const CCriticalSection&) = delete;
    CCriticalSection& operator=(const CCriticalSection&) = delete;

    void Lock();
    // Takes the lock only when that needs no wait; FALSE when another thread holds it.
    BOOL TryLock();
    void Unlock();

private:
#if defined(_WIN32)
    CRITICAL_SECTION m_section;
#else
    std::recursive_mutex m_mutex;
#endif
};

// Locks on construction when asked and unlocks what it holds when it goes.
class CSingleLock {
public:
    explicit CSingleLock(CCriticalSection* section, BOOL initialLock = FALSE);
    ~CSingleLock();
    CSingleLock(const CSingleLock&) = delete;
    CSingleLock& operator=(const CSingleLock&) = delete;

    void Lock();
    BOOL TryLock();
    void Unlock();
    BOOL IsLocked() const { return m_locked; }

private:
    CCriticalSection* m_section;
    BOOL m_locked = FALSE;
};
