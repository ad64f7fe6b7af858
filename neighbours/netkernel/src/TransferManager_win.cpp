// The completion port and its worker threads. The port is made once and kept for the life of
// the process (a socket's association with a port cannot be undone); the workers live between
// the first start and the last stop.
#include "netkernel/TransferManager.h"

#include <process.h>

#include <unordered_set>
#include <vector>

#include "ThreadSlot.h"
#include "netkernel/Connection.h"
#include "netkernel/EventService.h"
#include "netkernel/TCPClient.h"
#include "platform/CriticalSection.h"
#include "platform/Exceptions.h"

namespace {

// How long the last stop waits for the drops of the connections it ended.
constexpr DWORD kDropWaitMs = 15000;

struct Manager {
    CCriticalSection serviceLock;   // starts and stops, one at a time
    CCriticalSection registryLock;  // the attached set and the accepting flag
    LONG startCount = 0;
    BOOL accepting = FALSE;
    HANDLE port = nullptr;
    std::vector<HANDLE> workers;
    std::unordered_set<ITransferable*> attached;
};

// Never destroyed: completion threads may still run while the process exits.
Manager& TheManager()
{
    static Manager* manager = new Manager;
    return *manager;
}

// Set on the completion threads.
netkernel::CThreadSlot g_worker;
volatile LONG g_fixedWorkers = 0;  // 0: the rule of few and many items

int FixedWorkers() { return static_cast<int>(InterlockedCompareExchange(&g_fixedWorkers, 0, 0)); }

int ManyWorkers()
{
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    const int cpus = static_cast<int>(info.dwNumberOfProcessors);
    const int many = cpus < CTransferManager::kManyWorkers ? cpus : CTransferManager::kManyWorkers;
    return many > CTransferManager::kFewWorkers ? many : CTransferManager::kFewWorkers;
}

void Deliver(ITransferable* item, COverlapped* operation, DWORD bytes)
{
    try {
        if (operation->m_nOperation == OP_RECEIVE) {
            item->OnReadCompleted(operation, bytes);
        } else {
            item->OnWriteCompleted(operation, bytes);
        }
    } catch (CException* e) {
        CEventService::Message(LOG_ERROR, "completion handler failed: %s", e->GetErrorMessage().GetString());
        e->Delete();
    } catch (...) {
        CEventService::Message(LOG_ERROR, "completion handler failed");
    }
}

// One completion per wait. Taking several at a time (GetQueuedCompletionStatusEx) gained no
// throughput under Wine 8 and cost every wake one more request to the Wine server, which a
// round trip pays in full.
unsigned __stdcall Worker(void* param)
{
    g_worker.Set(&g_worker);
    HANDLE port = static_cast<HANDLE>(param);
    for (;;) {
        DWORD bytes = 0;
        ULONG_PTR key = 0;
        OVERLAPPED* overlapped = nullptr;
        const BOOL ok = GetQueuedCompletionStatus(port, &bytes, &key, &overlapped, INFINITE);
        if (!overlapped) {
            if (ok && key == 0) break;  // the stop's quit packet
            const DWORD error = GetLastError();
            if (error == ERROR_INVALID_HANDLE || error == ERROR_ABANDONED_WAIT_0) break;
            continue;
        }
        auto* operation = static_cast<COverlapped*>(overlapped);
        operation->m_dwError = ok ? 0 : GetLastError();
        Deliver(reinterpret_cast<ITransferable*>(key), operation, bytes);
    }
    return 0;
}

// Starts threads until count wait on the port; false when one could not be made.
bool StartWorkers(Manager& m, int count)
{
    while (static_cast<int>(m.workers.size()) < count) {
        const uintptr_t worker = _beginthreadex(nullptr, 0, Worker, m.port, 0, nullptr);
        if (!worker) {
            CEventService::Message(LOG_ERROR, "transfer manager: no worker thread");
            return false;
        }
        m.workers.push_back(reinterpret_cast<HANDLE>(worker));
    }
    return true;
}

void StopWorkers(Manager& m)
{
    for (size_t i = 0; i < m.workers.size(); ++i) PostQueuedCompletionStatus(m.port, 0, 0, nullptr);
    for (HANDLE worker : m.workers) {
        // A last stop made on a completion thread cannot wait for that thread: it ends when
        // the current completion returns and takes its quit packet.
        if (GetThreadId(worker) != GetCurrentThreadId()) WaitForSingleObject(worker, INFINITE);
        CloseHandle(worker);
    }
    m.workers.clear();
}

// At process exit the system has ended every other thread before the libraries' static
// objects go: nothing is left to complete a drop, so a stop made then must not wait for one.
bool WorkersGone(const Manager& m)
{
    for (HANDLE worker : m.workers)
        if (WaitForSingleObject(worker, 0) == WAIT_TIMEOUT) return false;
    return true;
}

int CountKernelConnections(Manager& m)
{
    CSingleLock hold(&m.registryLock, TRUE);
    int count = 0;
    for (ITransferable* item : m.attached)
        if (dynamic_cast<CTCPClient*>(item)) ++count;
    return count;
}

}  // namespace

COverlapped::COverlapped(int operation) : OVERLAPPED(), m_nOperation(operation), m_dwError(0) {}

COverlapped::~COverlapped() = default;

void COverlapped::Reset()
{
    OVERLAPPED& plain = *this;
    plain = OVERLAPPED();
    m_dwError = 0;
}

BOOL CTransferManager::StartService()
{
    Manager& m = TheManager();
    CSingleLock hold(&m.serviceLock, TRUE);
    if (m.startCount > 0) {
        ++m.startCount;
        return TRUE;
    }
    if (!CConnection::StartWinsock()) return FALSE;
    if (!m.port) m.port = CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 0);
    if (!m.port) {
        CEventService::Message(LOG_ERROR, "transfer manager: no completion port (%lu)", GetLastError());
        return FALSE;
    }
    const int count = FixedWorkers() > 0 ? FixedWorkers() : kFewWorkers;
    if (!StartWorkers(m, count)) {
        StopWorkers(m);
        return FALSE;
    }
    {
        CSingleLock registry(&m.registryLock, TRUE);
        m.accepting = TRUE;
    }
    m.startCount = 1;
    CEventService::Message(LOG_LOAD, "transfer manager started (%d threads)", count);
    return TRUE;
}

BOOL CTransferManager::StopService()
{
    Manager& m = TheManager();
    CSingleLock hold(&m.serviceLock, TRUE);
    if (m.startCount == 0) return FALSE;
    if (--m.startCount > 0) return TRUE;

    // End every kernel connection still attached. Each is pinned first, so it cannot be freed
    // while this thread still calls it; the drops run on the completion threads, or here when
    // the pin is the last reference.
    std::vector<CTCPClient*> pinned;
    int foreign = 0;
    {
        CSingleLock registry(&m.registryLock, TRUE);
        m.accepting = FALSE;
        for (ITransferable* item : m.attached) {
            CTCPClient* connection = dynamic_cast<CTCPClient*>(item);
            if (!connection) {
                ++foreign;
                continue;
            }
            LONG refs = connection->m_lRefs;
            while (refs > 0) {
                const LONG seen = InterlockedCompareExchange(&connection->m_lRefs, refs + 1, refs);
                if (seen == refs) {
                    pinned.push_back(connection);
                    break;
                }
                refs = seen;
            }
        }
    }
    for (CTCPClient* connection : pinned) {
        connection->Destroy(0);
        connection->ReleaseRef();
    }
    const ULONGLONG start = GetTickCount64();
    while (CountKernelConnections(m) > 0 && !WorkersGone(m)) {
        if (GetTickCount64() - start > kDropWaitMs) {
            CEventService::Message(LOG_ERROR, "transfer manager: connections still dropping at stop");
            break;
        }
        Sleep(1);
    }
    if (foreign) CEventService::Message(LOG_ERROR, "transfer manager: %d items still attached at stop", foreign);
    StopWorkers(m);
    CEventService::Message(LOG_LOAD, "transfer manager stopped");
    return TRUE;
}

BOOL CTransferManager::IsRunning()
{
    Manager& m = TheManager();
    CSingleLock hold(&m.registryLock, TRUE);
    return m.accepting;
}

BOOL CTransferManager::Attach(ITransferable* item, SOCKET socket, int addressLength)
{
    (void)addressLength;  // IPv4 only: every socket here has a 16-byte address
    if (!item || socket == INVALID_SOCKET) return FALSE;
    Manager& m = TheManager();
    CSingleLock hold(&m.registryLock, TRUE);
    if (!m.accepting) return FALSE;
    if (!CreateIoCompletionPort(reinterpret_cast<HANDLE>(socket), m.port, reinterpret_cast<ULONG_PTR>(item), 0)) {
        CEventService::Message(LOG_ERROR, "transfer manager: socket not attached (%lu)", GetLastError());
        return FALSE;
    }
    m.attached.insert(item);
    // A connection attached from outside (a socket engine attaching the socket it made for a
    // client) is detached by its own drop like one that attached itself.
    if (CTCPClient* connection = dynamic_cast<CTCPClient*>(item)) connection->m_bAttached = TRUE;
    // Starts and stops change the threads only while no item can attach (the flag), so the
    // threads may grow here, under the registry's lock.
    if (FixedWorkers() == 0 && static_cast<int>(m.attached.size()) > kManyItems &&
        static_cast<int>(m.workers.size()) < ManyWorkers())
        StartWorkers(m, ManyWorkers());
    return TRUE;
}

BOOL CTransferManager::Detach(ITransferable* item, int reason)
{
    Manager& m = TheManager();
    CSingleLock hold(&m.registryLock, TRUE);
    if (!m.attached.erase(item)) return FALSE;
    if (reason) CEventService::Message(LOG_TRACE, "transfer manager: item detached (%d)", reason);
    return TRUE;
}

int CTransferManager::GetAttachedCount()
{
    Manager& m = TheManager();
    CSingleLock hold(&m.registryLock, TRUE);
    return static_cast<int>(m.attached.size());
}

BOOL CTransferManager::Post(ITransferable* item, COverlapped* operation)
{
    Manager& m = TheManager();
    CSingleLock hold(&m.registryLock, TRUE);
    if (!m.accepting || !item || !operation) return FALSE;
    return PostQueuedCompletionStatus(m.port, 0, reinterpret_cast<ULONG_PTR>(item), operation);
}

BOOL CTransferManager::IsWorkerThread() { return g_worker.Get() ? TRUE : FALSE; }

void CTransferManager::SetWorkerCount(int count) { InterlockedExchange(&g_fixedWorkers, count > 0 ? count : 0); }

int CTransferManager::GetWorkerCount()
{
    Manager& m = TheManager();
    CSingleLock service(&m.serviceLock, TRUE);
    CSingleLock hold(&m.registryLock, TRUE);
    return static_cast<int>(m.workers.size());
}
