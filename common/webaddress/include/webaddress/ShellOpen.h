// The one way the libraries open a web address in the user's browser: CheckWebAddress, then
// the shell's "open" verb with the address it accepted. A static library, so every library that
// opens addresses carries its own copy (and its own test seam) and no library gains a DLL.
//   OpenWithShell, ShellLauncher, SetShellLauncher
#pragma once

#include <windows.h>

#include "webaddress/WebAddress.h"

namespace webaddress {

// Checks the text and, when it is accepted, opens the accepted (encoded) address with the
// shell's "open" verb and the show command; a refused text runs nothing. The result says which,
// and why a text was refused. User-interface thread.
ShellAddress OpenWithShell(const char* text, int show = SW_SHOWNORMAL);

// Hands an accepted address to the shell.
typedef void (*ShellLauncher)(const char* address, int show);

// Replaces the shell call of this module's copy (tests record the addresses instead of starting
// a browser); null puts the shell back. Returns the previous launcher. User-interface thread.
ShellLauncher SetShellLauncher(ShellLauncher launcher);

}  // namespace webaddress
