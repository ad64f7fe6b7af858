// Wistmarrow.exe, the stand-in of the festival program: records its command line (the hall
// gives the player's token and user id) in Wistmarrow.log beside it and ends.
#include <windows.h>

#include "ProgramLog_win.h"

int main()
{
    AppendProgramLog("Wistmarrow.log", "Wistmarrow: %s", ::GetCommandLineA());
    return 0;
}
