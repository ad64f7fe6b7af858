// Tessamond.dll's entry points: the module handle and the creator function.
#include <windows.h>

#include "LogonDlg_win.h"

HINSTANCE g_hTessamond = nullptr;

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        g_hTessamond = instance;
        ::DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}

HALL_CREATOR_EXPORT void* CreateTessamond(const GUID& riid, DWORD version)
{
    return CreateComponentInstance([] { return GetLogonDlg(); }, riid, version);
}
