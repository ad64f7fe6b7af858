// Natively a GUID is random bits with the version-4 markers.
#include "GuidRandom.h"
#include "platform/Guid.h"

namespace platform {

GUID CreateGuid()
{
    return CreateRandomGuid();
}

}  // namespace platform
