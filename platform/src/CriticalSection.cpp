#include "platform/CriticalSection.h"

#if defined(_WIN32)
CCriticalSection::CCriticalSection() { InitializeCriticalSection(&m_section); }
CCriticalSection::~CCriticalSection() { DeleteCriticalSection(&m_section); }
void CCriticalSection::Lock() { EnterCriticalSection(&m_section); }
void CCriticalSection::Unlock() { LeaveCriticalSection(&m_section); }
#else
CCriticalSection::CCriticalSection() = default;
CCriticalSection::~CCriticalSection() = default;
void CCriticalSection::Lock() { m_mutex.lock(); }
void CCriticalSection::Unlock() { m_mutex.unlock(); }
#endif

CSingleLock::CSingleLock(CCriticalSection* section, BOOL initialLock) : m_section(section)
{
    if (initialLock) Lock();
}

CSingleLock::~CSingleLock() { Unlock(); }

void CSingleLock::Lock()
{
    if (m_locked || !m_section) return;
    m_section->Lock();
    m_locked = TRUE;
}

void CSingleLock::Unlock()
{
    if (!m_locked) return;
    m_section->Unlock();
    m_locked = FALSE;
}
