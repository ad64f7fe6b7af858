// The default reporter of the library: the message box, but only on the user-interface
// thread, which is the thread that loaded the library (the game program's main thread); on a
// network or worker thread the text goes to the kernel's log instead.
#include <windows.h>

#include "DataReporter.h"
#include "netkernel/EventService.h"
#include "platform/Gbk.h"

namespace {

// Set while the library is initialised, on the thread that loads it.
const DWORD g_loaderThread = GetCurrentThreadId();

// The program's file name without its folder and extension, as the framework titles its boxes.
void ProgramTitle(char* title, DWORD capacity)
{
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    const char* name = path + platform::LastPathSeparator(path, lstrlenA(path)) + 1;
    lstrcpynA(title, name, static_cast<int>(capacity));
    for (char* p = title + lstrlenA(title); p > title; --p) {
        if (p[-1] == '.') {
            p[-1] = '\0';
            break;
        }
    }
}

void ShowOrLog(const char* text)
{
    if (GetCurrentThreadId() != g_loaderThread) {
        CEventService::Message(LOG_ERROR, "%s", text);
        return;
    }
    char title[MAX_PATH] = "";
    ProgramTitle(title, sizeof title);
    MessageBoxA(GetActiveWindow(), text, title, MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

CData::REPORTER gamecore_detail::DefaultDataReporter() { return ShowOrLog; }
