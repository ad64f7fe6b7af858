/*
 * Registers and unregisters the plug-in in two parts: the entry table, run by the registrar, and
 * the type library, handled by OLE calls. Both start from ModulePath, whose result fills %MODULE%
 * and is also the file the type library is loaded from. Registration writes the entries before the
 * type library, and unregistration takes the type library first. Rows for an own key stand before
 * the rows beneath it, as writing that key wipes its subtree.
 */
#include "Registration_win.h"

#include <oleauto.h>
#include <olectl.h>

#include <string>
#include <vector>

#include "ComModule_win.h"
#include "Registrar_win.h"
#include "Tavrinel_h.h"

namespace avatarshow {

namespace {

// The application id the class names in its AppID value.
const GUID kAppId = {0x4BCFFB9E, 0x066A, 0x4C5C, {0x97, 0x94, 0x5F, 0x4F, 0x17, 0x9D, 0xFF, 0xBF}};

const HKEY kClasses = HKEY_CLASSES_ROOT;
const HKEY kUser = HKEY_CURRENT_USER;
const auto kOwn = RegistryAction::OwnKey;
const auto kValue = RegistryAction::Value;

// The registration of the class. The threading model is the apartment one: the object keeps
// no lock, so COM must not call it from several threads at once.
const RegistryEntry kEntries[] = {
    {kClasses, L"Tavrinel.Tavrinel.1", nullptr, L"Tavrinel Library", kOwn},
    {kClasses, L"Tavrinel.Tavrinel.1\\CLSID", nullptr, L"%CLSID%", kValue},
    {kClasses, L"Tavrinel.Tavrinel", nullptr, L"Tavrinel Library", kOwn},
    {kClasses, L"Tavrinel.Tavrinel\\CLSID", nullptr, L"%CLSID%", kValue},
    {kClasses, L"Tavrinel.Tavrinel\\CurVer", nullptr, L"Tavrinel.Tavrinel.1", kValue},
    {kClasses, L"CLSID\\%CLSID%", nullptr, L"Tavrinel Library", kOwn},
    {kClasses, L"CLSID\\%CLSID%\\ProgID", nullptr, L"Tavrinel.Tavrinel.1", kValue},
    {kClasses, L"CLSID\\%CLSID%\\VersionIndependentProgID", nullptr, L"Tavrinel.Tavrinel", kValue},
    {kClasses, L"CLSID\\%CLSID%\\InprocServer32", nullptr, L"%MODULE%", kValue},
    {kClasses, L"CLSID\\%CLSID%\\InprocServer32", L"ThreadingModel", L"Apartment", kValue},
    {kClasses, L"CLSID\\%CLSID%", L"AppID", L"%APPID%", kValue},
    {kClasses, L"CLSID\\%CLSID%\\TypeLib", nullptr, L"%LIBID%", kValue},
    {kUser, L"Software\\Merrowtide\\Platform\\Plugins\\LibraryShow", L"Tavrinel Library", L"%CLSID%", kValue},
};
// Taken from the array itself, so a new row is picked up by both writing and removal.
const size_t kEntryCount = sizeof kEntries / sizeof kEntries[0];

std::wstring GuidText(const GUID& guid)
{
    // A GUID's text is 38 characters with its braces and 39 with the final null, so 40 is enough.
    wchar_t text[40] = {};
    StringFromGUID2(guid, text, 40);
    return text;
}

std::wstring ModulePath()
{
    std::vector<wchar_t> path(MAX_PATH);
    while (path.size() <= 32768) {
        const DWORD length = GetModuleFileNameW(ModuleInstance(), path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            break;
        // A length equal to the buffer size means the path was cut, so a buffer of 260 becomes 520
        // and the call is made again.
        if (length < path.size())
            return std::wstring(path.data(), length);
        path.resize(path.size() * 2);
    }
    // An empty path stands for failure, which both public functions turn into SELFREG_E_CLASS
    // before touching the registry.
    return std::wstring();
}

RegistrySubstitutions Substitutions(const std::wstring& module)
{
    return {{L"%MODULE%", module},
            {L"%APPID%", GuidText(kAppId)},
            {L"%CLSID%", GuidText(CLSID_TavrinelPlugin)},
            {L"%LIBID%", GuidText(LIBID_TavrinelLib)}};
}

ITypeLib* LoadOwnTypeLib(const std::wstring& module)
{
    ITypeLib* library = nullptr;
    // REGKIND_NONE loads the library without registering it, so unregistration can use this helper
    // as well.
    if (FAILED(LoadTypeLibEx(module.c_str(), REGKIND_NONE, &library)))
        return nullptr;
    return library;
}

HRESULT RegisterOwnTypeLib(const std::wstring& module)
{
    ITypeLib* library = LoadOwnTypeLib(module);
    if (!library)
        return SELFREG_E_TYPELIB;
    HRESULT result = RegisterTypeLib(library, const_cast<LPOLESTR>(module.c_str()), nullptr);
    library->Release();
    return SUCCEEDED(result) ? S_OK : SELFREG_E_TYPELIB;
}

HRESULT UnregisterOwnTypeLib(const std::wstring& module)
{
    ITypeLib* library = LoadOwnTypeLib(module);
    if (!library)
        return SELFREG_E_TYPELIB;
    TLIBATTR* attributes = nullptr;
    if (FAILED(library->GetLibAttr(&attributes))) {
        library->Release();
        return SELFREG_E_TYPELIB;
    }
    HRESULT result = S_OK;
    BSTR registeredPath = nullptr;
    // A library that is not registered has nothing to take away.
    if (SUCCEEDED(QueryPathOfRegTypeLib(attributes->guid, attributes->wMajorVerNum, attributes->wMinorVerNum,
                                        attributes->lcid, &registeredPath))) {
        // Only the success of the query matters here; the path it allocated is freed unread.
        SysFreeString(registeredPath);
        // The id, version, language and system kind come from the module's own library, so other
        // versions are not the target.
        result = UnRegisterTypeLib(attributes->guid, attributes->wMajorVerNum, attributes->wMinorVerNum,
                                   attributes->lcid, attributes->syskind);
    }
    // The attributes belong to the library and are given back through it, so this must come before
    // the Release.
    library->ReleaseTLibAttr(attributes);
    library->Release();
    return SUCCEEDED(result) ? S_OK : SELFREG_E_TYPELIB;
}

}  // namespace

HRESULT RegisterServer()
{
    const std::wstring module = ModulePath();
    if (module.empty())
        return SELFREG_E_CLASS;
    // A failed entry ends the registration here, before the type library is registered.
    if (WriteRegistryEntries(kEntries, kEntryCount, Substitutions(module)) != ERROR_SUCCESS)
        return SELFREG_E_CLASS;
    return RegisterOwnTypeLib(module);
}

HRESULT UnregisterServer()
{
    const std::wstring module = ModulePath();
    if (module.empty())
        return SELFREG_E_CLASS;
    // The result is kept and not returned at once, so the entries are removed even when the type
    // library fails. If both fail, the caller gets SELFREG_E_CLASS.
    HRESULT typeLibrary = UnregisterOwnTypeLib(module);
    if (RemoveRegistryEntries(kEntries, kEntryCount, Substitutions(module)) != ERROR_SUCCESS)
        return SELFREG_E_CLASS;
    return typeLibrary;
}

}  // namespace avatarshow
