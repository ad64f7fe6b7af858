// The report process of a crashed probe: the report to the client web API, the message that
// asks the player to update the graphics driver, and the help page.
#pragma once

#include "platform/CString.h"

namespace graphicsprobe {

// The first network adapter's address as "XX-XX-XX-XX-XX-XX\n"; empty when the adapter list
// cannot be read or holds no adapter.
CString FirstAdapterText();

// POSTs the report address (adapter text and user id) as its own body to the client web API
// of apiHost and waits up to 6 seconds; the reply is read and dropped, a failure is not
// retried.
void ReportGraphicsFailure(const CString& userId, const CString& apiHost);

// Opens the help page of the web site of webHost (from the settings file) in the user's
// browser, through the address rule of the shell; false when the rule refused the address and
// nothing was opened.
bool OpenHelpPage(const CString& webHost);

// What the program does when started in report mode: the report, the message box, then the
// help page of the web site. Returns the program's exit code.
int RunCrashReport(const CString& userId);

}  // namespace graphicsprobe
