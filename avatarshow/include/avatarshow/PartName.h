// IsBarePngName: which part names the avatar show may turn into a path under its Show folder.
#pragma once

#include <cstddef>

namespace avatarshow {

// True for a bare file name ending in ".png" (any case) with something before it: no folder
// separator, no drive or stream colon, no "..", no control character. Names come from the
// plug-in's caller, so anything else could reach a file outside the Show folder.
bool IsBarePngName(const wchar_t* name);

}  // namespace avatarshow
