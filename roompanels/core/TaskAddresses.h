// The request addresses of the task web API. Every number is written unsigned; the player's
// "athentic" value is the token's hexadecimal form (host/PlayerReader.h).
#pragma once

#include "platform/CString.h"
#include "platform/Types.h"

namespace roompanels {

// Base address followed by the path and query, no separator added.
CString TaskListAddress(const char* base, DWORD roomId, DWORD userId);
CString DrawAwardAddress(const char* base, DWORD userId, const char* athentic, DWORD taskId);
CString UserTaskAddress(const char* base, DWORD userId, DWORD taskId);

}  // namespace roompanels
