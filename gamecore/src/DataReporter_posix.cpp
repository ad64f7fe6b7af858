// The default reporter of the native build.
#include <cstdio>

#include "DataReporter.h"

namespace {

void ToStandardError(const char* text) { std::fprintf(stderr, "%s\n", text); }

}  // namespace

CData::REPORTER gamecore_detail::DefaultDataReporter() { return ToStandardError; }
