// The COM server's entry points.
#include <windows.h>
#include <olectl.h>

#include "ClassFactory_win.h"
#include "ComModule_win.h"
#include "Registration_win.h"
#include "TavrinelPlugin_win.h"

using namespace avatarshow;

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        SetModuleInstance(instance);
        // Only the process attach is handled here, so the thread notices are turned off.
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}

extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow()
{
    // S_OK lets COM unload the DLL; one lock of whatever kind is enough for S_FALSE.
    return IsModuleLocked() ? S_FALSE : S_OK;
}

extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID iid, LPVOID* object)
{
    OutputDebugStringA("DllGetClassObject\n");
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (!IsEqualCLSID(clsid, CLSID_TavrinelPlugin))
        return CLASS_E_CLASSNOTAVAILABLE;
    // The creator goes in as a plain function pointer, so the factory needs to know nothing of the
    // plug-in class.
    return CClassFactory::Get(&CTavrinelPlugin::Create, iid, object);
}

extern "C" HRESULT STDAPICALLTYPE DllRegisterServer()
{
    OutputDebugStringA("DllRegisterServer\n");
    return RegisterServer();
}

extern "C" HRESULT STDAPICALLTYPE DllUnregisterServer()
{
    OutputDebugStringA("DllUnregisterServer\n");
    return UnregisterServer();
}
