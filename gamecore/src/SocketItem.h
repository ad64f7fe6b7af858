// Internal: gamecore::CTCPSocketItem, a kernel connection that reads game frames.
#pragma once

#include "netkernel/TCPClient.h"

namespace gamecore {

class CTCPSocketEngine;

// Made by the socket engine and bound to an id; freed only by the kernel's drop path.
class CTCPSocketItem : public CTCPClient {
public:
    CTCPSocketItem(CTCPSocketEngine* engine, ITCPSocketSink* sink);
    ~CTCPSocketItem() override;

    // TRUE while the link is up, else as the kernel's connection answers.
    BOOL OnRun() override;
    // Leaves the engine's map before the sink hears of the drop, so a session may connect
    // anew under the same id from its OnClose.
    void OnDropped(int code) override;
    // One game frame from the input; a frame length that cannot be valid ends the link.
    CPacket* ReadBuffer(CBuffer* input) override;
    using CTCPClient::ReadBuffer;
    // To the sink; what the sink throws is logged and gives 0. The packet stays the kernel's.
    BOOL OnPacket(CPacket* packet) override;

private:
    CTCPSocketEngine* m_pEngine;
};

}  // namespace gamecore
