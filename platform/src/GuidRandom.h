// CreateRandomGuid: a version-4 GUID from random bits, the fallback of CreateGuid.
#pragma once

#include "platform/Types.h"

namespace platform {

GUID CreateRandomGuid();

}  // namespace platform
