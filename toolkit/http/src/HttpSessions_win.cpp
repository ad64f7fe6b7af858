// One session is kept at most, under a lock; it is opened and closed outside the lock.
#include "HttpSessions_win.h"

namespace toolkit_http {

namespace {

SRWLOCK g_lock = SRWLOCK_INIT;
HINTERNET g_prepared = nullptr;  // opened ahead, owned here until an exchange takes it
ULONGLONG g_preparedAt = 0;
bool g_wanted = false;           // an exchange took or opened a session since the last was prepared

HINTERNET OpenSession() { return InternetOpenA("Platform", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0); }

}  // namespace

HINTERNET OpenExchangeSession()
{
    AcquireSRWLockExclusive(&g_lock);
    HINTERNET prepared = g_prepared;
    const bool fresh = prepared && GetTickCount64() - g_preparedAt <= kSessionFreshMs;
    g_prepared = nullptr;
    g_wanted = true;
    ReleaseSRWLockExclusive(&g_lock);
    if (fresh) return prepared;
    if (prepared) InternetCloseHandle(prepared);
    return OpenSession();
}

void PrepareSession()
{
    AcquireSRWLockExclusive(&g_lock);
    const bool wanted = g_wanted && !g_prepared;
    g_wanted = false;
    ReleaseSRWLockExclusive(&g_lock);
    if (!wanted) return;
    HINTERNET session = OpenSession();
    if (!session) return;
    AcquireSRWLockExclusive(&g_lock);
    if (!g_prepared) {
        g_prepared = session;
        g_preparedAt = GetTickCount64();
        session = nullptr;
    }
    ReleaseSRWLockExclusive(&g_lock);
    if (session) InternetCloseHandle(session);
}

void DropPreparedSession()
{
    AcquireSRWLockExclusive(&g_lock);
    HINTERNET prepared = g_prepared;
    g_prepared = nullptr;
    ReleaseSRWLockExclusive(&g_lock);
    if (prepared) InternetCloseHandle(prepared);
}

}  // namespace toolkit_http
