// Decoding of GIF, PNG and BMP images (all frames of an animation) into 32-bit premultiplied
// bitmaps, through GDI+.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "zephyrlocket/ImageFrame.h"

namespace zephyrlocket {

// The frames of an image; the caller deletes their bitmaps (FreeFrames). Empty when the
// bytes are no image GDI+ can read.
std::vector<ImageFrame> DecodeFrames(const void* bytes, size_t size);
std::vector<ImageFrame> DecodeFramesFromFile(const std::wstring& path);
void FreeFrames(std::vector<ImageFrame>& frames);
// The bytes of a resource of a module; empty when it has none.
std::string ResourceBytes(HINSTANCE module, UINT id, const char* type);

}  // namespace zephyrlocket
