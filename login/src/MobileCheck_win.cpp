// The mobile verification asked for by result 99.
#include "LogonDlg_win.h"

void CLogonDlg::RunMobileCheck()
{
    // The verification page needs the embedded browser host; until it is in the build the
    // waiting attempt is cancelled, as a close of the verification dialog does.
    ShowLogonMessage("需要手机验证，请稍后再试。", 0, MB_ICONINFORMATION);
    PostMessage(WM_COMMAND, IDCANCEL, 0);
}
