// What the helpers need to know of the running process, from each build's system.
#pragma once

#include <string>

namespace testsupport {

unsigned long ProcessId();
// The full path of the running program.
std::string ProgramPath();

}  // namespace testsupport
