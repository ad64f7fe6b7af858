// Drawing connection ids.
#include "dataengine/SocketRegistry.h"

#include "common/Randomize.h"
#include "platform/Guid.h"

// Draws a connection id by folding a fresh GUID and two random numbers into 32 bits with XOR; the
// mixing stands apart from the drawing, so fixed inputs give a repeatable id.
DWORD MixSocketID(const GUID& guid, WORD w, DWORD d)
{
    const DWORD data4 = DWORD(guid.Data4[0]) | (DWORD(guid.Data4[1]) << 8) |
                        (DWORD(guid.Data4[2]) << 16) | (DWORD(guid.Data4[3]) << 24);
    return guid.Data1 ^ DWORD(guid.Data2) ^ DWORD(guid.Data3) ^ data4 ^ DWORD(w * d);
}

DWORD CreateSocketID()
{
    const GUID guid = platform::CreateGuid();
    const WORD w = CRandomize::GetRandom(static_cast<WORD*>(nullptr));
    const DWORD d = CRandomize::GetRandom(static_cast<DWORD*>(nullptr));
    return MixSocketID(guid, w, d);
}
