// The host's login step (LoginRun_win.cpp).
#pragma once

#include "platform/Types.h"

namespace host {

// Loads Tessamond.dll, runs the login dialog modally and releases and unloads it in that
// order. The dialog's result (IDOK after a logon), -1 when the library did not load. With a
// report path, the result and the player object are written there.
INT_PTR RunLogin(const char* reportPath);

// Stops the service engine the logon left started and closes its record.
void StopEngine();

}  // namespace host
