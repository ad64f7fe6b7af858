// Brennomastic's own module and the way it opens web addresses.
#pragma once

#include <windows.h>

#include <string>

namespace sharedviews {

// The module handle of Brennomastic.dll (its resources: templates, images, bitmaps).
HINSTANCE Module();
// The folder of a module's file with a trailing backslash; empty when it cannot be had.
std::string ModuleFolder(HINSTANCE module);
// Opens an address with the current opener, only when it is an http:// or https:// address.
void OpenWebAddress(const char* url);

}  // namespace sharedviews
