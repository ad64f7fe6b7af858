/*
 * Re-encodes text between code pages with a wide string as the pivot, and adds null-tolerant
 * shortcuts between the ANSI code page and UTF-8.
 */
#include "platform/CodePage.h"

#include <cstring>

namespace platform {

std::string ConvertCodePage(const char* text, size_t length, UINT from, UINT to)
{
    const std::wstring wide = MultiByteToWide(from, text, length);
    return WideToMultiByte(to, wide.data(), wide.size());
}

std::wstring WideFromUtf16(const char16_t* units, size_t count)
{
    std::wstring wide;
    wide.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const char32_t u = units[i];
        if (sizeof(wchar_t) == 4 && u >= 0xD800 && u < 0xDC00 && i + 1 < count && units[i + 1] >= 0xDC00 &&
            units[i + 1] < 0xE000) {
            // Joins a surrogate pair where wchar_t holds a whole code point: D83D DE00 gives
            // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A surrogate without its partner is copied
            // as it stands.
            wide.push_back(static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00)));
            ++i;
        } else {
            wide.push_back(static_cast<wchar_t>(u));
        }
    }
    return wide;
}

CString AnsiToUtf8(const char* text)
{
    if (!text) return CString();
    return CString(ConvertCodePage(text, std::strlen(text), CP_ACP, CP_UTF8));
}

CString Utf8ToAnsi(const char* text)
{
    if (!text) return CString();
    return CString(ConvertCodePage(text, std::strlen(text), CP_UTF8, CP_ACP));
}

}  // namespace platform
