// Internal: where Decrypt reports a bad length when no reporter was set.
#pragma once

#include "gamecore/Data.h"

namespace gamecore_detail {

// Windows: a message box on the thread that loaded the library, a log line on any other
// thread (a box there would stall a network thread). Natively: standard error.
CData::REPORTER DefaultDataReporter();

}  // namespace gamecore_detail
