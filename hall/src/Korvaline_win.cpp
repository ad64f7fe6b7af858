// Korvaline.dll's entry points: the module handle and the creator function of the hall.
#include "MainFrame_win.h"

HINSTANCE g_hKorvaline = nullptr;

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    if (reason == DLL_PROCESS_ATTACH) {
        g_hKorvaline = instance;
        ::DisableThreadLibraryCalls(instance);
    } else if (reason == DLL_PROCESS_DETACH && !reserved) {
        // A class a library registered outlives the library: a later load would find it with
        // this load's icon.
        ::UnregisterClassA(kFrameWindowClass, instance);
    }
    return TRUE;
}

HALL_CREATOR_EXPORT void* CreateKorvaline(const GUID& riid, DWORD version)
{
    return CreateComponentInstance([] { return GetMainFrame(); }, riid, version);
}
