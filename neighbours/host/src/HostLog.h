// The host program's log: every line the process logs (common/Log.h), written where the person
// running the program sees it.
#pragma once

#include <cstddef>

namespace host {

// What the log writes from one start to its stop, across the file and standard error alike:
// past it comes one line that says so, and nothing more, so that a server that makes the
// program log without end cannot fill the disk. 4 MiB; a day's play logs far less.
constexpr size_t kLogBound = 4 * 1024 * 1024;
// The log writes at most once in this time: a line after a quiet moment is written at once, the
// lines that follow it within the moment together at its end.
constexpr unsigned kLogDelayMs = 50;

// From now on each line also goes, with the time and its level, to the file at path (written
// anew at each start) and to standard error as it stands now; the debugger output keeps it as
// before. A line that follows another within kLogDelayMs is only queued by the thread that logs
// it; a writer thread of the log writes what has queued at the end of the moment. When the file
// cannot be written, standard error says so and still gets the lines.
void StartLog(const char* path);

// Writes what is still queued, ends the writer, and goes back to the default sink; closes the
// file.
void StopLog();

}  // namespace host
