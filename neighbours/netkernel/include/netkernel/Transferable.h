// ITransferable: what the transfer manager's completion threads call; COverlapped and
// CWSAOverlapped: the operation records posted with each overlapped operation.
#pragma once

#include <winsock2.h>

#include "netkernel/Api.h"

// Operation kinds of a COverlapped. The completion threads hand OP_RECEIVE records to
// OnReadCompleted and every other kind to OnWriteCompleted.
enum : int {
    OP_RECEIVE = 0,
    OP_SEND = 1,
    OP_CONNECT = 2,
    OP_START_SEND = 3,  // a send handed to a completion thread to start
};

// An OVERLAPPED record with its operation kind and the error it completed with. One record
// serves one outstanding operation at a time.
class QUENTERBROOKE_API COverlapped : public OVERLAPPED {
public:
    explicit COverlapped(int operation);
    virtual ~COverlapped();
    COverlapped(const COverlapped&) = delete;
    COverlapped& operator=(const COverlapped&) = delete;

    // Clears the OVERLAPPED part and the error before the record is posted again.
    void Reset();

    int m_nOperation;
    DWORD m_dwError;  // 0, or the system error the operation completed with
};

// A record for WSARecv/WSASend/WSARecvFrom/WSASendTo: the buffer descriptor and, for
// datagrams, the peer's address and its length.
template <int Operation>
class CWSAOverlapped : public COverlapped {
public:
    CWSAOverlapped() : COverlapped(Operation), m_wsaBuffer{0, nullptr}, m_addrPeer{}, m_nAddrLength(sizeof(sockaddr_in)) {}

    WSABUF m_wsaBuffer;
    sockaddr_in m_addrPeer;
    int m_nAddrLength;
};

// Something the transfer manager delivers completions to (the completion key of its socket).
// Slot order: OnRun, Release, Destroy, OnReadCompleted, OnWriteCompleted.
class QUENTERBROOKE_API ITransferable {
public:
    // TRUE while the object wants its link kept.
    virtual BOOL OnRun() = 0;
    // The owner gives the object up. Kernel connections end their link and are then freed by
    // the kernel's drop path; static objects do nothing.
    virtual void Release() = 0;
    // Ends the link. graceful nonzero lets output already queued go out first.
    virtual void Destroy(int graceful) = 0;
    // A receive completed with bytes (0 with m_dwError set when it failed).
    virtual BOOL OnReadCompleted(COverlapped* operation, DWORD bytes) = 0;
    // A send or another operation completed.
    virtual BOOL OnWriteCompleted(COverlapped* operation, DWORD bytes) = 0;

protected:
    ~ITransferable() = default;
};
