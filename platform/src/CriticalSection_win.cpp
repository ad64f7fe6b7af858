// A Win32 critical section, recursive as the system's is.
#include "platform/CriticalSection.h"

CCriticalSection::CCriticalSection() { InitializeCriticalSection(&m_section); }
CCriticalSection::~CCriticalSection() { DeleteCriticalSection(&m_section); }
void CCriticalSection::Lock() { EnterCriticalSection(&m_section); }
BOOL CCriticalSection::TryLock() { return TryEnterCriticalSection(&m_section) ? TRUE : FALSE; }
void CCriticalSection::Unlock() { LeaveCriticalSection(&m_section); }
