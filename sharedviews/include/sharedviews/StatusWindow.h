// The status window: a small popup with one status text, an animated picture and an icon.
// The library keeps at most one.
//   ShowMessageStatus, HideStatusWnd, DestroyStatusWnd
#pragma once

#include <windows.h>

#include "sharedviews/SharedViewsApi.h"

// Replaces the status window (the old one goes with its window) by a new one showing the
// text; kind 0 to 7 picks the icon of the strip (any other kind the first). Returns the new
// window, or null when it could not be made.
BRENNOMASTIC_API HWND ShowMessageStatus(const char* text, int kind);

// Hides a window (ShowWindow SW_HIDE); the Win32 result.
BRENNOMASTIC_API BOOL HideStatusWnd(HWND window);

// Destroys the status window when window is it (the object goes with it); FALSE, destroying
// nothing, for any other handle.
BRENNOMASTIC_API BOOL DestroyStatusWnd(HWND window);
