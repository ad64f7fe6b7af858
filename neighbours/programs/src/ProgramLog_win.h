// What the program stand-ins record: lines appended to "<name>.log" in the program's own folder
// (the tests and runs read it).
#pragma once

// Appends one line (GBK) to the program's log.
void AppendProgramLog(const char* logName, const char* format, ...);
// The program's own folder, without a final backslash.
const char* ProgramFolder();
