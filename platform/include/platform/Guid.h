// Creation and text form of GUIDs.
#pragma once

#include "platform/CString.h"
#include "platform/Types.h"

namespace platform {

// A new random GUID (version 4).
GUID CreateGuid();

// The registry form: {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}, upper-case.
CString GuidToString(const GUID& guid);

// Reads the registry form (braces optional, either case); false when the text is not one.
bool GuidFromString(const char* text, GUID& guid);

}  // namespace platform
