// Bitmap ids of Tarnbrisk.dll.
#pragma once

#define IDB_COLOR_BUTTON 3010
#define IDB_FACE_BUTTON 3002
