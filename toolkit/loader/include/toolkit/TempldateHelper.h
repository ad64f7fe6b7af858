// CTempldateHelper: the loader record of one component: loads its library from the program's
// folder, calls its creator function and keeps the interface until CloseInstance.
#pragma once

#include "platform/Types.h"
#include "toolkit/Component.h"

#if !defined(_WIN32)
#error "The component loader is Windows only"
#endif

namespace toolkit {

// Cuts text into a buffer of size bytes (at most size - 1 of them, never half a double-byte
// character) and terminates it; null text gives an empty buffer.
void CopyCut(char* buffer, size_t size, const char* text);

// The loading part of CreateInstance: loads module from the program's own folder, finds
// creator and calls it. Returns the interface, or null with the failure text in error (128 bytes);
// handle receives the library whenever it was loaded, also on failure.
void* LoadComponent(const GUID& riid, DWORD version, const char* module, const char* creator,
                    HINSTANCE& handle, char* error);

// Frees the library when one is held and sets the handle to null.
void FreeComponentLibrary(HINSTANCE& handle);

}  // namespace toolkit

template <class Interface>
class CTempldateHelper {
public:
    // Stores the names (cut to fit, always terminated); nothing is loaded yet.
    CTempldateHelper(const GUID& riid, DWORD version, const char* module, const char* creator)
        : m_pGuid(&riid), m_dwVersion(version), m_hDllInstance(nullptr), m_pInterface(nullptr)
    {
        toolkit::CopyCut(m_szCreateProc, sizeof m_szCreateProc, creator);
        toolkit::CopyCut(m_szModuleDllName, sizeof m_szModuleDllName, module);
        m_szErrorText[0] = '\0';
    }
    virtual ~CTempldateHelper() { CloseInstance(); }
    CTempldateHelper(const CTempldateHelper&) = delete;
    CTempldateHelper& operator=(const CTempldateHelper&) = delete;

    // Empties the record, then loads the library and creates the interface. TRUE when an
    // interface was obtained; otherwise m_szErrorText says why (the library may stay loaded
    // until the next CloseInstance).
    BOOL CreateInstance()
    {
        CloseInstance();
        void* iface = toolkit::LoadComponent(*m_pGuid, m_dwVersion, m_szModuleDllName,
                                             m_szCreateProc, m_hDllInstance, m_szErrorText);
        m_pInterface = static_cast<Interface*>(iface);
        return m_pInterface != nullptr;
    }

    // Releases the interface, then frees the library: the code behind an interface must stay
    // mapped until its Release has returned. Always TRUE.
    BOOL CloseInstance()
    {
        m_szErrorText[0] = '\0';
        if (m_pInterface != nullptr) {
            m_pInterface->Release();
            m_pInterface = nullptr;
        }
        toolkit::FreeComponentLibrary(m_hDllInstance);
        return TRUE;
    }

    Interface* GetInterface() const { return m_pInterface; }
    // Unchecked: only after a successful CreateInstance.
    Interface* operator->() const { return m_pInterface; }

    const GUID* m_pGuid;            // passed to the creator function
    DWORD m_dwVersion;              // passed to the creator function
    char m_szCreateProc[32];        // exported creator name
    char m_szModuleDllName[260];    // library file name, in the program's folder
    HINSTANCE m_hDllInstance;       // null while no library is loaded
    Interface* m_pInterface;        // null while there is none
    char m_szErrorText[128];        // failure of the last CreateInstance, empty otherwise
};
