#include "platform/win/ResourceHandle.h"

#include <cstdio>

namespace {

// Every library links its own copy of this layer, yet they share one current resource
// module, as libraries sharing one framework state do. The slot lives in a page-file mapping
// named after the process, which every copy in the process opens by that name.
HINSTANCE* ResourceSlot()
{
    static HINSTANCE* slot = [] {
        char name[64];
        std::snprintf(name, sizeof name, "HallResourceModule.%lu", static_cast<unsigned long>(::GetCurrentProcessId()));
        HANDLE mapping = ::CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(HINSTANCE), name);
        if (!mapping) return static_cast<HINSTANCE*>(nullptr);
        // The mapping stays open for the life of the process: the slot must outlive every library.
        return static_cast<HINSTANCE*>(::MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(HINSTANCE)));
    }();
    return slot;
}

HINSTANCE g_fallback = nullptr;  // used only when the shared slot cannot be had

}  // namespace

HINSTANCE AfxGetResourceHandle()
{
    HINSTANCE* slot = ResourceSlot();
    HINSTANCE module = slot ? *slot : g_fallback;
    return module ? module : ::GetModuleHandleA(nullptr);
}

void AfxSetResourceHandle(HINSTANCE module)
{
    HINSTANCE* slot = ResourceSlot();
    if (slot) {
        *slot = module;
    } else {
        g_fallback = module;
    }
}

HINSTANCE AfxFindModule(const char* fileName)
{
    return ::GetModuleHandleA(fileName);
}
