// The process-wide current resource module (dialog templates, images and strings are taken
// from it) and the guard a library uses while it creates its windows.
#pragma once

#include <windows.h>

// The current resource module; the main program's module until a library sets another.
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE module);

// A library's module handle by file name ("Korvaline.dll"); null when it is not loaded.
HINSTANCE AfxFindModule(const char* fileName);

// Makes a module the current resource module for the guard's lifetime, then restores the
// previous one. Guards nest.
class CResourceSwitch {
public:
    explicit CResourceSwitch(HINSTANCE module) : m_previous(AfxGetResourceHandle()) { AfxSetResourceHandle(module); }
    ~CResourceSwitch() { AfxSetResourceHandle(m_previous); }
    CResourceSwitch(const CResourceSwitch&) = delete;
    CResourceSwitch& operator=(const CResourceSwitch&) = delete;

private:
    HINSTANCE m_previous;
};
