// Brennomastic's own module and the way it opens web addresses.
#pragma once

#include <windows.h>

#include <string>

namespace sharedviews {

// The module handle of Brennomastic.dll (its resources: templates, images, bitmaps).
HINSTANCE Module();
// The folder of a module's file with a trailing backslash; empty when it cannot be had.
std::string ModuleFolder(HINSTANCE module);
// Opens a web address found in a message text with the shell's "open" verb (SW_SHOW), as the
// address rule of the shell makes it; a text the rule refuses opens nothing.
void OpenWebAddress(const char* url);

}  // namespace sharedviews
