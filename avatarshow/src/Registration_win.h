// What DllRegisterServer and DllUnregisterServer do: the plug-in's class, its program ids and
// its entry under the hall's LibraryShow plug-in key, and the type library bound in the module.
#pragma once

#include <windows.h>

namespace avatarshow {

// Writes the registration entries and registers the type library (SELFREG_E_CLASS or
// SELFREG_E_TYPELIB on failure).
HRESULT RegisterServer();

// Takes away what RegisterServer wrote: the class and program id keys, the type library's
// registration and the plug-in value; the plug-in keys, which others share, stay.
HRESULT UnregisterServer();

}  // namespace avatarshow
