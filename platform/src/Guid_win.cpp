// GUIDs from the system, random bits should it fail.
#include <objbase.h>

#include "GuidRandom.h"
#include "platform/Guid.h"

namespace platform {

GUID CreateGuid()
{
    GUID guid{};
    if (SUCCEEDED(CoCreateGuid(&guid))) return guid;
    return CreateRandomGuid();
}

}  // namespace platform
