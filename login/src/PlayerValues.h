// The attribute packet (command 5) as the login view reads it: a u16 (skipped), the user id,
// then numeric attribute pairs, then text attribute pairs.
//   IPlayerValueSink, ReadPlayerValues
#pragma once

#include <cstddef>

#include "platform/Types.h"

// Receives what the packet holds, in order.
class IPlayerValueSink {
public:
    // The packet's user id: the object later values go to (found or created).
    virtual void OnUser(DWORD userId) = 0;
    virtual void OnNumber(WORD id, DWORD value) = 0;
    // text is length bytes, not terminated.
    virtual void OnText(WORD id, const char* text, size_t length) = 0;

protected:
    ~IPlayerValueSink() = default;
};

// The login view's 18 numeric and 9 text attribute ids.
bool IsLogonNumericId(WORD id);
bool IsLogonTextId(WORD id);

// Reads the body. Numeric ids take a 32-bit value; an id in neither table has its 4-byte value
// skipped so later values are still read; text ids take a u16-length string. The end of the
// body between pairs ends the reading well; a value or string cut short is a failure (what was
// read before it has been handed over). False also for a body too short for the user id.
bool ReadPlayerValues(const BYTE* body, size_t length, IPlayerValueSink& sink);
