// The plug-in's small COM helpers: the module's lock count (live objects, class factories and
// server locks), which DllCanUnloadNow reads, and the reference count every object keeps.
#pragma once

#include <windows.h>

namespace avatarshow {

// The DLL's own handle, kept by DllMain.
HINSTANCE ModuleInstance();
void SetModuleInstance(HINSTANCE instance);

// The module may be unloaded only while nothing holds a lock.
void LockModule();
void UnlockModule();
bool IsModuleLocked();

// The reference count of one COM object, starting at 1 for its creator. The object holds a
// module lock for its whole life, so the library stays loaded while any object lives.
class CComRefCount {
public:
    CComRefCount() { LockModule(); }
    ~CComRefCount() { UnlockModule(); }
    CComRefCount(const CComRefCount&) = delete;
    CComRefCount& operator=(const CComRefCount&) = delete;

    ULONG Add() { return static_cast<ULONG>(InterlockedIncrement(&m_count)); }
    // The count left; the object deletes itself at 0.
    ULONG Drop() { return static_cast<ULONG>(InterlockedDecrement(&m_count)); }

private:
    LONG m_count = 1;
};

}  // namespace avatarshow
