// The Win32 half of the component loader.
#include "toolkit/TempldateHelper.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/CodePage.h"
#include "platform/Gbk.h"

namespace toolkit {
namespace {

constexpr size_t kErrorSize = 128;

void FormatError(char* error, const char* format, const char* argument)
{
    char text[1024];
    std::snprintf(text, sizeof text, format, argument);
    CopyCut(error, kErrorSize, text);
}

// A module is named by a bare file name: a separator, a drive, or ".." would reach outside
// the program's folder.
bool IsBareFileName(const char* name)
{
    if (name[0] == '\0') return false;
    // By characters: a double-byte character's second byte may be 0x5C.
    if (platform::FindAnyAscii(name, static_cast<int>(std::strlen(name)), "\\/:") >= 0) return false;
    return std::strstr(name, "..") == nullptr;
}

// The full path of name in the folder of the running program, or empty when it cannot be had.
std::wstring PathBesideProgram(const char* name)
{
    std::wstring folder(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, &folder[0], static_cast<DWORD>(folder.size()));
        if (n == 0) return std::wstring();
        if (n < folder.size()) {
            folder.resize(n);
            break;
        }
        if (folder.size() >= 32768) return std::wstring();
        folder.resize(folder.size() * 2);
    }
    size_t slash = folder.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return std::wstring();
    folder.resize(slash + 1);
    std::wstring file = platform::MultiByteToWide(CP_ACP, name, std::strlen(name));
    if (file.empty()) return std::wstring();
    return folder + file;
}

HINSTANCE LoadBesideProgram(const char* name)
{
    if (!IsBareFileName(name)) return nullptr;
    std::wstring path = PathBesideProgram(name);
    if (path.empty()) return nullptr;
    // The altered search path makes the module's own imports resolve from its folder first.
    return LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace

void CopyCut(char* buffer, size_t size, const char* text)
{
    if (size == 0) return;
    if (text == nullptr) text = "";
    size_t length = std::strlen(text);
    int keep = length < size ? static_cast<int>(length)
                             : platform::SafeCut(text, static_cast<int>(length),
                                                 static_cast<int>(size - 1));
    std::memcpy(buffer, text, keep);
    buffer[keep] = '\0';
}

void* LoadComponent(const GUID& riid, DWORD version, const char* module, const char* creator,
                    HINSTANCE& handle, char* error)
{
    error[0] = '\0';
    typedef void* (*CreatorFunction)(const GUID&, DWORD);
    try {
        handle = LoadBesideProgram(module);
        if (handle == nullptr) {
            FormatError(error, "“%s”模块加载失败", module);
            return nullptr;
        }
        auto create = reinterpret_cast<CreatorFunction>(
            reinterpret_cast<void*>(GetProcAddress(handle, creator)));
        if (create == nullptr) {
            FormatError(error, "找不到组件创建函数“%s”", creator);
            return nullptr;
        }
        void* iface = create(riid, version);
        if (iface == nullptr) {
            FormatError(error, "调用函数“%s”生成对象失败", creator);
            return nullptr;
        }
        return iface;
    } catch (const char* text) {
        FormatError(error, "由于“%s”，组件创建失败", text != nullptr ? text : "");
    } catch (CException* e) {
        e->Delete();
        FormatError(error, "组件创建函数“%s”产生未知异常错误，组件创建失败", creator);
    } catch (...) {
        FormatError(error, "组件创建函数“%s”产生未知异常错误，组件创建失败", creator);
    }
    return nullptr;
}

void FreeComponentLibrary(HINSTANCE& handle)
{
    if (handle != nullptr) {
        FreeLibrary(handle);
        handle = nullptr;
    }
}

}  // namespace toolkit
