// The library starts Windows Sockets 2.2 when it is loaded (a failure refuses the load) and
// stops them when it is unloaded.
#include <winsock2.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0 ? TRUE : FALSE;
    }
    if (reason == DLL_PROCESS_DETACH) WSACleanup();
    return TRUE;
}
