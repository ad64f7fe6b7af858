// RCreateView: Sorvandelique.dll's one export, the side view beside a room, chosen by the
// room's kind. The messages the view takes and the records they carry are in SideMessages.h.
#pragma once

#include <windows.h>

#if defined(SORVANDELIQUE_BUILD)
#define SORVANDELIQUE_EXPORT extern "C" __declspec(dllexport)
#else
#define SORVANDELIQUE_EXPORT extern "C" __declspec(dllimport)
#endif

// Creates the side view of a room of that kind as a visible child of parent with an empty
// rectangle (the caller places it); null for an unknown kind or when a window cannot be made.
SORVANDELIQUE_EXPORT HWND RCreateView(int roomKind, HWND parent);

// The export's type, for callers that load the library by name.
typedef HWND (*RCreateViewFunction)(int roomKind, HWND parent);
