// Closes a message box for the end-to-end test, whatever window has the keyboard: the dialog
// titled by the command line's tail gets IDOK. Exit code 0 when one was found.
#include <windows.h>

#include "graphicsprobe/ProbeCommandLine.h"

int main()
{
    const CString title = graphicsprobe::CommandLineTail(GetCommandLineA());
    HWND box = FindWindowA("#32770", title);
    if (!box)
        return 1;
    return PostMessageA(box, WM_COMMAND, IDOK, 0) ? 0 : 1;
}
