/*
 * Looks up the system's address-wait functions at run time, once, and sends each wait and wake
 * through the resulting table. Without them a wait becomes a short sleep and a wake does nothing,
 * so waiters notice a change only by checking the value again.
 */
#include "AddressWait.h"

namespace netkernel {

namespace {

typedef BOOL(WINAPI* WaitOnAddressFunction)(volatile VOID*, PVOID, SIZE_T, DWORD);
typedef VOID(WINAPI* WakeByAddressFunction)(PVOID);

struct AddressWaits {
    WaitOnAddressFunction wait = nullptr;
    WakeByAddressFunction wakeAll = nullptr;
    WakeByAddressFunction wakeOne = nullptr;
};

const AddressWaits& Functions()
{
    static const AddressWaits functions = [] {
        AddressWaits found;
        HMODULE module = GetModuleHandleW(L"kernelbase.dll");
        if (!module) return found;
        found.wait = reinterpret_cast<WaitOnAddressFunction>(
            reinterpret_cast<void*>(GetProcAddress(module, "WaitOnAddress")));
        found.wakeAll = reinterpret_cast<WakeByAddressFunction>(
            reinterpret_cast<void*>(GetProcAddress(module, "WakeByAddressAll")));
        found.wakeOne = reinterpret_cast<WakeByAddressFunction>(
            reinterpret_cast<void*>(GetProcAddress(module, "WakeByAddressSingle")));
        // All three or none: a real wait paired with a missing wake could sleep on after the value
        // changed.
        if (!found.wait || !found.wakeAll || !found.wakeOne) found = AddressWaits();
        return found;
    }();
    return functions;
}

}  // namespace

void WaitForChange(volatile LONG* address, LONG seen, DWORD ms)
{
    const AddressWaits& f = Functions();
    if (f.wait) {
        f.wait(address, &seen, sizeof seen, ms);
    } else if (*address == seen) {
        // One poll step, not the whole time-out: with ms 50 this returns after about a millisecond
        // even if nothing changed, so callers keep their own deadline.
        Sleep(ms < 1 ? 0 : 1);
    }
}

bool AddressWaitsAvailable() { return Functions().wait != nullptr; }

void WakeAllWaiting(volatile LONG* address)
{
    if (const WakeByAddressFunction wake = Functions().wakeAll) wake(const_cast<LONG*>(address));
}

void WakeOneWaiting(volatile LONG* address)
{
    if (const WakeByAddressFunction wake = Functions().wakeOne) wake(const_cast<LONG*>(address));
}

}  // namespace netkernel
