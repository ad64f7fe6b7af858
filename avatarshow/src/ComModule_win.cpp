/*
 * Keeps the DLL's handle and one module-wide lock count, changed through interlocked calls so that
 * threads can share it.
 */
#include "ComModule_win.h"

namespace avatarshow {

namespace {

HINSTANCE g_instance = nullptr;
LONG g_locks = 0;

}  // namespace

HINSTANCE ModuleInstance() { return g_instance; }
void SetModuleInstance(HINSTANCE instance) { g_instance = instance; }

void LockModule() { InterlockedIncrement(&g_locks); }
void UnlockModule() { InterlockedDecrement(&g_locks); }
// Exchanging 0 for 0 alters nothing, so this is an atomic read.
bool IsModuleLocked() { return InterlockedCompareExchange(&g_locks, 0, 0) != 0; }

}  // namespace avatarshow
