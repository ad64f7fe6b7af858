// A recursive mutex, as the Win32 critical section is recursive.
#include "platform/CriticalSection.h"

CCriticalSection::CCriticalSection() = default;
CCriticalSection::~CCriticalSection() = default;
void CCriticalSection::Lock() { m_mutex.lock(); }
BOOL CCriticalSection::TryLock() { return m_mutex.try_lock() ? TRUE : FALSE; }
void CCriticalSection::Unlock() { m_mutex.unlock(); }
