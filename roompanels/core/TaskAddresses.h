// The request addresses of the task web API, and the player's "athentic" value they carry.
// Every number is written unsigned.
#pragma once

#include "platform/CString.h"
#include "platform/Types.h"

namespace roompanels {

// The two ticket words (attribute 255 first) as 16 lower-case hexadecimal digits.
CString Athentic(DWORD tokenHigh, DWORD tokenLow);

// Base address followed by the path and query, no separator added.
CString TaskListAddress(const char* base, DWORD roomId, DWORD userId);
CString DrawAwardAddress(const char* base, DWORD userId, const char* athentic, DWORD taskId);
CString UserTaskAddress(const char* base, DWORD userId, DWORD taskId);

}  // namespace roompanels
