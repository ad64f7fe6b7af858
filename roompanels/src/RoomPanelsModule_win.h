// The module that holds the side panels' code: its resources are the panels' images and
// dialog templates.
#pragma once

#include <windows.h>

namespace roompanels {

// Sorvandelique.dll, or the program the library's objects are compiled into.
HINSTANCE Module();

}  // namespace roompanels
