// Internal: a packet's wire form for the kernel's senders.
#pragma once

#include "common/Buffer.h"
#include "common/Packet.h"
#include "platform/Exceptions.h"

namespace netkernel {

// Appends the packet's encoded bytes to out; FALSE when the encoding fails, also by a throw
// (a packet's EncodeBody should not throw, but a sender must not be ended by one that does).
inline BOOL EncodePacket(CPacket* packet, CBuffer& out)
{
    try {
        return packet->EncodeBody(&out);
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
    return FALSE;
}

}  // namespace netkernel
