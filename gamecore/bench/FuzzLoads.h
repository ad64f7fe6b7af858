// Shared by the fuzz targets: loads packet bytes into every message class.
#pragma once

#include <cstddef>

#include "platform/Types.h"

// Loads the bytes (at most 1000) into a new object of every message class. A load that
// succeeds must pack back to exactly the bytes it read; anything else traps.
void LoadIntoEveryClass(const BYTE* data, size_t size);
