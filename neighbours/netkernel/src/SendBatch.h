// Internal: a batch of work on one thread (a queue thread's delivery, the dispatch of one
// receive) during which connections put off starting their sends, so what the batch gives a
// connection goes out in one write instead of one write per packet.
#pragma once

#include <vector>

class CTCPClient;

namespace netkernel {

// Scoped: the sends put off during its life start when it ends, in the order they were put
// off. A batch opened while another is open on the thread adds to the outer one.
class CSendBatch {
public:
    CSendBatch();
    ~CSendBatch();
    CSendBatch(const CSendBatch&) = delete;
    CSendBatch& operator=(const CSendBatch&) = delete;

    // Puts off the start of connection's send until the open batch ends; the batch holds a
    // reference to it until then. FALSE when no batch is open on this thread.
    static bool Defer(CTCPClient* connection);

private:
    bool m_bOuter;
    std::vector<CTCPClient*> m_deferred;
};

}  // namespace netkernel
