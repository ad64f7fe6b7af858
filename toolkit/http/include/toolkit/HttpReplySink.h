// IHttpReplySink: the listener an HTTP exchange hands its reply to when it ends.
#pragma once

#include "platform/CString.h"

class IHttpReplySink {
public:
    // Called once, on the exchange's worker thread, with the reply body (empty after any
    // failure). What it does with windows must be safe from that thread.
    virtual void OnHttpReply(const CString& response) = 0;

protected:
    // Listeners are never deleted through this interface.
    ~IHttpReplySink() = default;
};
