#include "SendBatch.h"

#include "ThreadSlot.h"
#include "netkernel/TCPClient.h"

namespace netkernel {

namespace {

// The batch open on the thread.
CThreadSlot g_open;

}  // namespace

CSendBatch::CSendBatch() : m_bOuter(g_open.Get() == nullptr)
{
    if (m_bOuter) g_open.Set(this);
}

CSendBatch::~CSendBatch()
{
    if (!m_bOuter) return;
    // Starting a send may run a drop and its callbacks: no batch is open while they run.
    g_open.Set(nullptr);
    for (CTCPClient* connection : m_deferred) connection->FlushDeferredSend();
}

bool CSendBatch::Defer(CTCPClient* connection)
{
    CSendBatch* batch = static_cast<CSendBatch*>(g_open.Get());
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
