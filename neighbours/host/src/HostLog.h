// The host program's log: every line the process logs (common/Log.h), written where the person
// running the program sees it.
#pragma once

namespace host {

// From now on each line also goes, with the time and its level, to the file at path (written
// anew at each start) and to standard error; the debugger output keeps it as before. When the
// file cannot be written, standard error says so and still gets the lines.
void StartLog(const char* path);

// Back to the default sink; closes the file.
void StopLog();

}  // namespace host
