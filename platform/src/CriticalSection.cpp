/*
 * Holds a section for a scope: m_locked records whether this object has entered it, so repeated
 * Lock or Unlock calls do nothing and the destructor leaves it just once if still held.
 */
#include "platform/CriticalSection.h"

// The section itself is each build's own: CriticalSection_win.cpp, CriticalSection_posix.cpp.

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

BOOL CSingleLock::TryLock()
{
    if (m_locked || !m_section) return m_locked;
    m_locked = m_section->TryLock();
    return m_locked;
}

void CSingleLock::Unlock()
{
    if (!m_locked) return;
    m_section->Unlock();
    m_locked = FALSE;
}
