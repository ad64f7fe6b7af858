// CFerrolyndeApp: the probe program. Started with a user id, it runs the probe dialog; started
// again in report mode after a crash, it reports the crash and tells the player.
#pragma once

#include <windows.h>

#include "platform/CString.h"

class CFerrolyndeApp {
public:
    // The user id: the command line's whole tail (after the report-mode word in report mode).
    CString m_strUserID;

    // Runs the program for its command line; the exit code (0).
    int Run(const char* commandLine);

private:
    // Probe mode: the dialog is the main window and runs modally; the program ends with it.
    BOOL InitInstance();
};
