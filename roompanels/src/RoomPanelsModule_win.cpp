/*
 * Finds the module this code lives in from the address of its own function, without adding a
 * reference, so callers have nothing to free.
 */
#include "RoomPanelsModule_win.h"

namespace roompanels {

HINSTANCE Module()
{
    HMODULE module = nullptr;
    ::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCSTR>(&Module), &module);
    return module;
}

}  // namespace roompanels
