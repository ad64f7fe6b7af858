/*
 * Keeps GDI+ started while session objects exist: the first constructor starts it and the last
 * destructor shuts it down.
 */
#include "platform/win/GdiPlusSession.h"

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

namespace {

// User-interface thread only, as the managers that hold sessions.
int g_sessions = 0;
ULONG_PTR g_token = 0;
bool g_running = false;

}  // namespace

CGdiPlusSession::CGdiPlusSession()
{
    if (g_sessions++ == 0) {
        Gdiplus::GdiplusStartupInput input;
        g_running = Gdiplus::GdiplusStartup(&g_token, &input, nullptr) == Gdiplus::Ok;
    }
}

CGdiPlusSession::~CGdiPlusSession()
{
    // A failed startup still counts its sessions, but there is then nothing to shut down.
    if (--g_sessions == 0 && g_running) {
        Gdiplus::GdiplusShutdown(g_token);
        g_running = false;
        g_token = 0;
    }
}

bool CGdiPlusSession::IsRunning() { return g_running; }
int CGdiPlusSession::Count() { return g_sessions; }
