// The probe's command line. Started by the player's program, its whole tail (everything after
// the program name) is the user id. After a crash the probe starts itself again in report mode:
// a marker word, then the same user id.
#pragma once

#include "platform/CString.h"

namespace graphicsprobe {

// The word that starts the tail of a probe restarted to report a crash.
extern const char kReportModeWord[];

// The tail of a whole command line: the program name (quoted, or up to the first blank or
// tab) and the blanks and tabs after it are skipped; the rest is taken unchanged.
CString CommandLineTail(const char* commandLine);

struct ProbeStart {
    bool reportMode = false;
    CString userId;
};

// The tail is the user id, unless it begins with the report-mode word followed by a blank or
// its end: then the user id is what follows that blank.
ProbeStart ParseProbeTail(const CString& tail);

// The tail that restarts the program in report mode for userId.
CString BuildReportTail(const CString& userId);

}  // namespace graphicsprobe
