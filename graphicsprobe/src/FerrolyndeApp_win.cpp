/*
 * Chooses the program's mode from its command line: a tail that starts with the report-mode word
 * leads to the crash report, any other tail to the modal probe dialog. Both ways end with exit
 * code 0.
 */
#include "FerrolyndeApp_win.h"

#include <commctrl.h>

#include "FerrolyndeDlg_win.h"
#include "GraphicsReport_win.h"
#include "graphicsprobe/ProbeCommandLine.h"

using namespace graphicsprobe;

int CFerrolyndeApp::Run(const char* commandLine)
{
    const ProbeStart start = ParseProbeTail(CommandLineTail(commandLine));
    m_strUserID = start.userId;
    if (start.reportMode)
        return RunCrashReport(m_strUserID);
    InitInstance();
    return 0;
}

BOOL CFerrolyndeApp::InitInstance()
{
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    CFerrolyndeDlg dialog(m_strUserID);
    dialog.DoModal();
    return FALSE;
}
