// CTransferManager: the process's I/O completion port and its worker threads.
#pragma once

#include <winsock2.h>

#include "netkernel/Api.h"
#include "netkernel/Transferable.h"

// Static-style service over one completion port that lives as long as the process.
class QUENTERBROOKE_API CTransferManager {
public:
    CTransferManager() = delete;

    // Starts and stops are counted and must be paired: the workers start when the count goes
    // from 0 to 1 and stop when it goes from 1 to 0. A stop without a start is refused (FALSE)
    // and the count stays at 0. The last stop ends every kernel connection still attached and
    // waits for their drops before the workers go; call it from a thread of your own, never
    // from a completion thread.
    static BOOL StartService();
    static BOOL StopService();
    // TRUE while started.
    static BOOL IsRunning();

    // Associates socket with the completion port, item being the completion key, and records
    // the item as attached. addressLength is the size of the socket's address (16 for IPv4).
    // FALSE while the service is not started or stopping.
    static BOOL Attach(ITransferable* item, SOCKET socket, int addressLength);
    // Forgets an attached item (its socket must be closed and its operations completed by
    // then). reason is written to the trace. TRUE when the item was attached.
    static BOOL Detach(ITransferable* item, int reason);
    // The number of attached items.
    static int GetAttachedCount();

    // Queues operation for item as if it had completed, for a completion thread to deliver.
    // FALSE while the service is not started or when the port refuses it.
    static BOOL Post(ITransferable* item, COverlapped* operation);

    // TRUE on one of the completion threads.
    static BOOL IsWorkerThread();

    // Completion threads: kFewWorkers wait on the port while few items are attached (client
    // links): under Wine a completion wakes the thread that has waited longest, so each
    // waiting thread more hands a completion to a colder thread, and a round trip pays for it.
    // Once more than kManyItems items are attached, the threads grow to kManyWorkers (at most
    // the processors): many connections in both directions were measured to gain from them.
    // They stay until the last stop.
    static constexpr int kFewWorkers = 2;
    static constexpr int kManyItems = 8;
    static constexpr int kManyWorkers = 8;
    // A fixed number of completion threads from the next first start on, for benchmarks that
    // measure other counts; 0 restores the rule above.
    static void SetWorkerCount(int count);
    // The completion threads running now.
    static int GetWorkerCount();
};
