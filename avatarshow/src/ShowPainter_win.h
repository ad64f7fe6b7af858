// Drawing a show record: each worn part's PNG image from the Show folder beside the host
// program, stretched into one rectangle, from the back part to the front one.
#pragma once

#include <windows.h>

#include <string>

#include "Tavrinel_h.h"

namespace avatarshow {

// The folder of the process's program with its final backslash, however long the path.
std::wstring ProgramFolder();

// Draws the record's parts into rc of dc with GDI+ (which must be running). A part without a
// name, with a name that is not a bare ".png" file name, or whose file is missing or not a
// PNG image draws nothing.
void DrawShowRecord(HDC dc, const RECT& rc, const tagTavrinel& record);

}  // namespace avatarshow
