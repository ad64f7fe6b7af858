// Internal: waiting for a 32-bit value to change, and waking those who wait for it. Where the
// system has address waits (Windows 8 and later) a wait and a wake stay in user space as long
// as nobody has to sleep; elsewhere the wait polls every millisecond.
#pragma once

#include <windows.h>

namespace netkernel {

// Returns once *address is no longer seen, after ms (INFINITE allowed), or spuriously early;
// callers check their condition again.
void WaitForChange(volatile LONG* address, LONG seen, DWORD ms);
// Wakes every thread waiting for *address to change.
void WakeAllWaiting(volatile LONG* address);
// Wakes one thread waiting for *address to change.
void WakeOneWaiting(volatile LONG* address);
// TRUE where the system has address waits (a wait does not poll).
bool AddressWaitsAvailable();

}  // namespace netkernel
