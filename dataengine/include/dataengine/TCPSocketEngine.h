// The TCP socket engine's interfaces moved to the header-only target socket_engine_interfaces
// (socketengine/TCPSocketEngine.h); this name stays until its last callers include that one.
#pragma once

#include "socketengine/TCPSocketEngine.h"
