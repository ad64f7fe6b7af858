// Texts for the player during the logon, shown in the shared views' skinned message box. Each is
// written to the kernel log as well, so a run can be followed in the host's log.
#include <windows.h>

#include "LogonDlg_win.h"
#include "netkernel/EventService.h"
#include "sharedviews/DynMessageBox.h"

LogonMessageBox g_logonMessageBox = &ShowMessage;

int ShowLogonMessage(const char* text, int seconds, UINT type)
{
    CEventService::Message(LOG_TRACE, "login message: %s", text ? text : "");
    return g_logonMessageBox ? g_logonMessageBox(text ? text : "", seconds, type) : IDOK;
}
