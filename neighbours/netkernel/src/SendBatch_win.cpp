#include "SendBatch.h"

#include "netkernel/TCPClient.h"

namespace netkernel {

namespace {

thread_local CSendBatch* t_open = nullptr;

}  // namespace

CSendBatch::CSendBatch() : m_bOuter(t_open == nullptr)
{
    if (m_bOuter) t_open = this;
}

CSendBatch::~CSendBatch()
{
    if (!m_bOuter) return;
    // Starting a send may run a drop and its callbacks: no batch is open while they run.
    t_open = nullptr;
    for (CTCPClient* connection : m_deferred) connection->FlushDeferredSend();
}

bool CSendBatch::Defer(CTCPClient* connection)
{
    CSendBatch* batch = t_open;
    if (!batch) return false;
    try {
        batch->m_deferred.push_back(connection);
    } catch (...) {
        return false;
    }
    connection->AddRef();
    return true;
}

}  // namespace netkernel
