// The width of a text as DrawText measures it in a font of the paint manager's table (the font
// is added when the table lacks it).
#pragma once

#include "ui/UIManager.h"

int MeasureTextWidth(CHostManagerUI* manager, const char* face, int size, bool bold, const char* text);
