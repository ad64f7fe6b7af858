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

    // TRUE on one of the completion threads.
    static BOOL IsWorkerThread();

    // The number of completion threads a start makes (0: the default, kDefaultWorkers). Taken
    // at the next first start; for benchmarks that measure other counts.
    static void SetWorkerCount(int count);
    // Two threads wait on the port: under Wine a completion wakes the thread that has waited
    // longest, so every waiting thread more hands each completion to a colder thread, and no
    // measured load of this system gained from more.
    static constexpr int kDefaultWorkers = 2;
};
