// What the module stand-ins were told, written to the process's log as "Module: call ..."
// lines, so the host's log and the tests see every call in order.
#pragma once

#include "common/Log.h"

#define MODULE_RECORD(module, ...) CCommonLog::Format(LogLevel::Info, module ": " __VA_ARGS__)
