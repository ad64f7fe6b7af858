// Ferrolynde.exe's entry point.
#include <windows.h>

#include "FerrolyndeApp_win.h"

namespace {

CFerrolyndeApp theApp;

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    // Passes the full line, program name included, because CommandLineTail skips that name.
    return theApp.Run(GetCommandLineA());
}
