// Sorvandelique.dll's entry point. The library's code finds its own module through the address
// of its code (RoomPanelsModule), so the same objects also work compiled into a test program.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) ::DisableThreadLibraryCalls(instance);
    return TRUE;
}
