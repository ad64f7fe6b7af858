// One decoded picture frame of the skinned controls (an animation has several).
#pragma once

#include <windows.h>

namespace zephyrlocket {

struct ImageFrame {
    HBITMAP bitmap = nullptr;  // 32-bit top-down DIB, premultiplied alpha
    UINT delayMs = 0;          // how long the frame shows; 0 for a still image
};

}  // namespace zephyrlocket
