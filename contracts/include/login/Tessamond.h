// ITessamond: the login view's component interface, and its creator function CreateTessamond
// exported by Tessamond.dll.
#pragma once

#if !defined(_WIN32)
#error "The login view is Windows only"
#endif
#include <windows.h>

#include "platform/Types.h"
#include "toolkit/Component.h"

inline constexpr GUID IID_ITessamond = {0x2f6c84d1, 0x6b1e, 0x4c5a, {0x93, 0x0d, 0x5e, 0x71, 0xa4, 0x22, 0xc8, 0x3b}};
constexpr DWORD VER_ITessamond = INTERFACE_VERSION;

#define TESSAMOND_MODULE "Tessamond.dll"
#define TESSAMOND_CREATOR "CreateTessamond"

// The single login dialog. Slots: Release, QueryInterface, RunModal, GetWindowHandle.
class ITessamond : public IUnknownEx {
public:
    // Runs the login dialog modally with Tessamond.dll as the resource module. IDOK (1) only
    // after a logon was accepted (the host's player object then holds the user id, the two
    // token words and the password); IDCANCEL (2) otherwise.
    virtual INT_PTR RunModal() = 0;
    // The dialog's window, null while it does not run.
    virtual HWND GetWindowHandle() = 0;

protected:
    ~ITessamond() = default;
};

typedef void* (*TESSAMOND_CREATOR_FUNCTION)(const GUID& riid, DWORD version);
