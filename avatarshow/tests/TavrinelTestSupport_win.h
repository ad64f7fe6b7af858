// What the plug-in's tests share: the library's entry points loaded from beside the test
// program, registry reads, and a fixture that registers the plug-in for its tests.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "Tavrinel_h.h"

namespace tavrineltest {

struct PluginLibrary {
    HMODULE module = nullptr;
    HRESULT(STDAPICALLTYPE* canUnloadNow)() = nullptr;
    HRESULT(STDAPICALLTYPE* getClassObject)(REFCLSID, REFIID, void**) = nullptr;
    HRESULT(STDAPICALLTYPE* registerServer)() = nullptr;
    HRESULT(STDAPICALLTYPE* unregisterServer)() = nullptr;
};

inline std::wstring ProgramFolder()
{
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, n);
    return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

// Loads Tavrinel.dll from the test program's folder once; its entry points stay valid.
inline const PluginLibrary& Plugin()
{
    static PluginLibrary library = [] {
        PluginLibrary loaded;
        loaded.module = LoadLibraryW((ProgramFolder() + L"Tavrinel.dll").c_str());
        if (!loaded.module)
            return loaded;
        // Through void(*)(), the type that stands for any function, so the cast says so.
        auto find = [&](const char* name) {
            return reinterpret_cast<void (*)()>(GetProcAddress(loaded.module, name));
        };
        loaded.canUnloadNow = reinterpret_cast<decltype(loaded.canUnloadNow)>(find("DllCanUnloadNow"));
        loaded.getClassObject = reinterpret_cast<decltype(loaded.getClassObject)>(find("DllGetClassObject"));
        loaded.registerServer = reinterpret_cast<decltype(loaded.registerServer)>(find("DllRegisterServer"));
        loaded.unregisterServer = reinterpret_cast<decltype(loaded.unregisterServer)>(find("DllUnregisterServer"));
        return loaded;
    }();
    return library;
}

inline std::wstring GuidText(const GUID& guid)
{
    wchar_t text[40] = {};
    StringFromGUID2(guid, text, 40);
    return text;
}

inline bool KeyExists(HKEY root, const std::wstring& key)
{
    HKEY handle = nullptr;
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS)
        return false;
    RegCloseKey(handle);
    return true;
}

// A text value, or "<none>" when the key or the value is missing.
inline std::wstring ReadText(HKEY root, const std::wstring& key, const wchar_t* name = nullptr)
{
    wchar_t data[1024] = {};
    DWORD bytes = sizeof data - sizeof(wchar_t);
    if (RegGetValueW(root, key.c_str(), name, RRF_RT_REG_SZ, nullptr, data, &bytes) != ERROR_SUCCESS)
        return L"<none>";
    return data;
}

// COM on this thread (an apartment) with the plug-in registered for the test's length.
class RegisteredPlugin : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(nullptr, Plugin().module) << "Tavrinel.dll beside the test program";
        ASSERT_EQ(S_OK, CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
        ASSERT_EQ(S_OK, Plugin().registerServer());
    }
    void TearDown() override
    {
        EXPECT_EQ(S_OK, Plugin().unregisterServer());
        CoUninitialize();
    }
};

}  // namespace tavrineltest
