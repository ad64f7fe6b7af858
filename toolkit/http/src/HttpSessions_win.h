// Internal: the WinINet sessions the exchanges own, one of them opened ahead.
#pragma once

#include <windows.h>
#include <wininet.h>

namespace toolkit_http {

// A session for one exchange to own (the agent "Platform", the system's proxy settings): the
// one opened ahead, when it is at most kSessionFreshMs old, else a new one.
// Null when WinINet gives none.
HINTERNET OpenExchangeSession();

// How old a session opened ahead may be when an exchange takes it: its proxy settings are read
// as it opens, so it must not outlive a change of them by much.
constexpr DWORD kSessionFreshMs = 2000;

// Opens the next exchange's session ahead, when an exchange has taken or opened one since the
// last was prepared (so a program whose exchanges have ended opens none). Opening a session
// reads the proxy settings from the registry: round trips that would otherwise delay the next
// exchange's caller. Run by a caller that waits for its exchange anyway.
void PrepareSession();

// Closes the session opened ahead, if any; run when the pool's last worker ends.
void DropPreparedSession();

}  // namespace toolkit_http
