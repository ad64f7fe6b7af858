/*
 * Drains the calling thread's queue without waiting, including messages posted while others are
 * dispatched.
 */
#include "testsupport/MessagePump.h"

#include <windows.h>

int PumpMessages()
{
    int count = 0;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        ++count;
    }
    return count;
}
