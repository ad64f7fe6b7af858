// The remark of a reward acceptance as the reward service takes it: enciphered with the body
// cipher, Base64 with its line feeds (the last one kept), URL-escaped, each step in a buffer of
// 1024 bytes.
#pragma once

#include "platform/CString.h"

namespace roompanels {

// Every step's buffer, terminator included.
constexpr unsigned kRemarkBufferBytes = 1024;

// The longest remark, in bytes, whose encoding fits the buffers whatever its bytes are: the
// remark dialog limits its edit to it.
unsigned MaxRemarkBytes();

// The encoded remark in encoded; false (encoded empty) when the cipher fails or the text is too
// long for the buffers (the text is never cut short on the way).
bool EncodeRemark(const char* remark, CString& encoded);

}  // namespace roompanels
