#include <windows.h>

#include "common/TextHelpers.h"
#include "platform/CodePage.h"

namespace {

HMODULE ModuleAt(const void* address)
{
    HMODULE module = nullptr;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         static_cast<LPCWSTR>(address), &module);
    return module;
}

// The string in the module's string table, or an empty result when the module has none.
bool LoadFrom(HMODULE module, UINT id, CString& s)
{
    if (!module) return false;
    // With no room given, the call hands back a pointer into the mapped resource itself.
    const wchar_t* text = nullptr;
    const int length = ::LoadStringW(module, id, reinterpret_cast<LPWSTR>(&text), 0);
    if (length <= 0 || !text) return false;
    s = CString(platform::WideToMultiByte(CP_ACP, text, static_cast<size_t>(length)));
    return true;
}

}  // namespace

// Noinline keeps the return address that of the real caller, whose module comes first in the
// search, as the current resource module would in the framework's resource chain.
__attribute__((noinline)) BOOL LoadStringA(CString& s, UINT id)
{
    const HMODULE chain[] = {ModuleAt(__builtin_return_address(0)),
                             ModuleAt(reinterpret_cast<const void*>(&ModuleAt)), ::GetModuleHandleW(nullptr)};
    for (size_t i = 0; i < sizeof chain / sizeof chain[0]; ++i) {
        bool seen = false;
        for (size_t j = 0; j < i; ++j) seen = seen || chain[j] == chain[i];
        if (!seen && LoadFrom(chain[i], id, s)) return TRUE;
    }
    s.Empty();
    return FALSE;
}
