// What the framework's platform-free logic needs from the system, implemented once for
// Windows (Manager_win.cpp) and once for the headless native build (Port_posix.cpp).
#pragma once

#include "ui/UIStd.h"

namespace uiport {

DWORD TickCount();
void SetArrowCursor();
// String resource of the framework's string module (the main program): up to 255 characters.
CStdString LoadStringResource(UINT id);
// Narrows the DC's clip region to the rectangle; the returned state restores it.
void* BeginClip(HDC dc, const RECT& rect);
void EndClip(void* state);

}  // namespace uiport
