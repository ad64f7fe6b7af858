// Writes what an attribute packet held (hostlink/PlayerValues.h) into a player object of the
// host. Only on the user-interface thread: the host's objects are not locked, and the views read
// them there.
//   WritePlayerValues
#pragma once

#include <windows.h>

#include "hostlink/PlayerValues.h"

class IGameObject;

// Writes the numbers with SetValue and each text as a copy on the host's heap (the old text
// given back), in the order they came. owner is the window of the view that reads the object:
// called on another thread than the one owner belongs to (or without an owner), nothing is
// written, the kernel log says so, and the result is FALSE.
BOOL WritePlayerValues(HWND owner, IGameObject* player, const TPlayerValues& values);
