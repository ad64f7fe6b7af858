// Reading the frames of a link at an offset kept by the reader: a burst of frames is read where
// it lies and leaves the input in one step.
#pragma once

#include "platform/Types.h"

class CBuffer;
class CPacket;
class CHostReadPacket;

// Reads the frame at *offset of input into reuse (a new packet while reuse is still out or
// null) and moves the offset past it. When no whole frame is there, the bytes before the offset
// leave the input at once and the offset is 0 again; the result is null then, with *bad set
// when the bytes are not frames. An offset past the input counts as 0.
CPacket* ReadHostFrameAt(CBuffer* input, DWORD* offset, bool* bad, CHostReadPacket* reuse = nullptr);
