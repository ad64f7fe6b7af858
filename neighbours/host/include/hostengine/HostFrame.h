// The frames of the logon and apply-service links: the 12-byte tagPacketHeader ("KQ", the
// body length, the command) followed by the plain body.
#pragma once

#include <cstddef>

#include "platform/Types.h"

namespace host {

// Longest body a frame may announce; a peer that announces more is dropped, and the host's
// own packets refuse to grow past it.
constexpr DWORD kMaxFrameBody = 16 * 1024;
constexpr DWORD kFrameHeaderSize = 12;

enum class FrameStatus {
    Complete,  // a whole frame starts the bytes; its size is given
    NeedMore,  // the bytes are a prefix of a frame that may still be good
    Bad,       // not a frame: wrong letters or a body longer than kMaxFrameBody
};

// Looks at the front of received bytes. On Complete, frameSize is header plus body. The
// letters are checked as soon as two bytes are there and the length as soon as four are, so
// a bad stream is refused without waiting for more.
FrameStatus InspectFrame(const BYTE* data, size_t length, size_t& frameSize);

}  // namespace host
