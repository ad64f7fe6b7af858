// The network adapter addresses the logon request carries.
#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>

#include <cstring>
#include <vector>

#include "LogonLink_win.h"

namespace {

const char kAdapterClass[] = "System\\CurrentControlSet\\Control\\Class\\{4D36E972-E325-11CE-BFC1-08002bE10318}";
const DWORD kPhysicalAdapter = 0x4;

// TRUE when the class subkey names the adapter; physical then says whether it is one.
bool ReadAdapterEntry(HKEY classKey, const char* subkey, const char* name, bool& physical)
{
    HKEY entry;
    if (::RegOpenKeyExA(classKey, subkey, 0, KEY_READ, &entry) != ERROR_SUCCESS) return false;
    char id[256] = {};
    // One byte is held back so that id stays terminated even when the registry value is stored
    // without its final zero.
    DWORD size = sizeof id - 1;
    DWORD type = 0;
    bool named = ::RegQueryValueExA(entry, "NetCfgInstanceId", nullptr, &type, reinterpret_cast<BYTE*>(id), &size) ==
                     ERROR_SUCCESS &&
                 type == REG_SZ && std::strcmp(id, name) == 0;
    if (named) {
        DWORD characteristics = 0;
        size = sizeof characteristics;
        // A missing or wrongly typed value still leaves the adapter named, only not physical, so
        // the caller stops with FALSE instead of its default.
        physical = ::RegQueryValueExA(entry, "Characteristics", nullptr, &type, reinterpret_cast<BYTE*>(&characteristics),
                                      &size) == ERROR_SUCCESS &&
                   type == REG_DWORD && (characteristics & kPhysicalAdapter) != 0;
    }
    ::RegCloseKey(entry);
    return named;
}

}  // namespace

// Searches the class subkeys for the one whose NetCfgInstanceId equals name and takes the answer
// from it. A null name or a class key that cannot be opened gives FALSE.
BOOL IsPhysicalAdapter(const char* name)
{
    HKEY classKey;
    if (!name || ::RegOpenKeyExA(HKEY_LOCAL_MACHINE, kAdapterClass, 0, KEY_READ, &classKey) != ERROR_SUCCESS) return FALSE;
    BOOL result = TRUE;  // an adapter that no subkey names counts as physical
    char subkey[256];
    for (DWORD index = 0;; ++index) {
        // The call overwrites size with the length of the name it returns, so it is set again for
        // each subkey.
        DWORD size = sizeof subkey;
        if (::RegEnumKeyExA(classKey, index, subkey, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        bool physical = false;
        // A subkey that cannot be opened (access denied, a subkey being removed) is skipped.
        if (ReadAdapterEntry(classKey, subkey, name, physical)) {
            result = physical ? TRUE : FALSE;
            break;
        }
    }
    ::RegCloseKey(classKey);
    return result;
}

// Fills buffer with one 8-byte slot per physical adapter and returns the bytes written, 0 when
// none qualifies, or -1 when the adapter list cannot be read.
int GetAdapterAddresses(BYTE* buffer, int length)
{
    std::vector<BYTE> block(640, 0);
    ULONG size = static_cast<ULONG>(block.size());
    DWORD status = ::GetAdaptersInfo(reinterpret_cast<IP_ADAPTER_INFO*>(block.data()), &size);
    // On overflow the call has put the needed size in size; the block is enlarged to it and the
    // query repeated once.
    if (status == ERROR_BUFFER_OVERFLOW) {
        block.assign(size, 0);
        status = ::GetAdaptersInfo(reinterpret_cast<IP_ADAPTER_INFO*>(block.data()), &size);
    }
    if (status != ERROR_SUCCESS) return -1;
    int written = 0;
    // Only whole slots are written: a length of 20 takes two addresses, 16 bytes, and the
    // remaining 4 stay untouched.
    for (auto* adapter = reinterpret_cast<IP_ADAPTER_INFO*>(block.data()); adapter && length - written >= 8;
         adapter = adapter->Next) {
        if (!IsPhysicalAdapter(adapter->AdapterName)) continue;
        std::memcpy(buffer + written, adapter->Address, 8);
        written += 8;
    }
    return written;
}
