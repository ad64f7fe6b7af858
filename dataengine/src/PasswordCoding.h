// The login request's coded password, for both body forms.
#pragma once

#include "platform/CString.h"

namespace quill {

// The XOR codec's text for plain; false when the codec refuses it (longer than it takes).
bool CodePassword(const CString& plain, CString& code);
// The password a code carries; false for a code that is not well formed. "" decodes to "".
bool DecodePassword(const CString& code, CString& plain);

}  // namespace quill
