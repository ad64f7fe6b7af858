// Texts for the player during the logon. Each is written to the kernel log as well, so a run
// can be followed in the host's log.
#include <windows.h>

#include "LogonDlg_win.h"
#include "netkernel/EventService.h"

int ShowLogonMessage(const char* text, int seconds, UINT type)
{
    CEventService::Message(LOG_TRACE, "login message: %s", text ? text : "");
    // Until the shared views' skinned box is in the build, the system's box under the same
    // title stands in for it (without the countdown).
    (void)seconds;
    CLogonDlg* dialog = FindLogonDlg();
    return ::MessageBoxA(dialog ? dialog->m_hWnd : nullptr, text ? text : "", "提示消息", type | MB_OK);
}
