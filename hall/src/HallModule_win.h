// What the hall library's parts share without the frame: the module handle their dialogs and
// controls load templates and images from, and the player's message box.
#pragma once

#include <windows.h>

// The library's module (Korvaline.dll), set when the library is loaded.
extern HINSTANCE g_hKorvaline;

// Shows a text for the player in the skinned message box and writes it to the log.
int ShowHallMessage(const char* text, int seconds, UINT type);
