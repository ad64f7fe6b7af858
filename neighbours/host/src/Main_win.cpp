// Ostravine.exe: the stand-in host program.
#include <windows.h>

#include "host/OstravineApp.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int)
{
    return theApp.Run(instance, commandLine);
}
