/*
 * Converts through the Win32 calls, each made twice with the same arguments: once to measure the
 * result, once to fill a string of that size.
 */
#include "platform/CodePage.h"

#include <climits>

namespace platform {

UINT AnsiCodePage() { return GetACP(); }

std::wstring MultiByteToWide(UINT codePage, const char* text, size_t length)
{
    // The system call takes an int length, so longer input gives an empty string, just as null or
    // empty input does.
    if (!text || length == 0 || length > INT_MAX) return std::wstring();
    const int n = ::MultiByteToWideChar(codePage, 0, text, static_cast<int>(length), nullptr, 0);
    if (n <= 0) return std::wstring();
    std::wstring wide(static_cast<size_t>(n), L'\0');
    ::MultiByteToWideChar(codePage, 0, text, static_cast<int>(length), &wide[0], n);
    return wide;
}

std::string WideToMultiByte(UINT codePage, const wchar_t* text, size_t length, bool* usedDefault)
{
    // Cleared first, so every early return below leaves a defined answer.
    if (usedDefault) *usedDefault = false;
    if (!text || length == 0 || length > INT_MAX) return std::string();
    // CP_ACP is resolved before the UTF-8 test because the system's ANSI code page may itself be
    // UTF-8, which needs the other flags.
    const UINT actual = codePage == CP_ACP ? GetACP() : codePage;
    // UTF-8 takes no flags and reports no default character; elsewhere no best-fit
    // substitutes, so both builds give "?" for what the code page lacks.
    const bool utf = actual == CP_UTF8 || actual == CP_UTF7;
    const DWORD flags = utf ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL used = FALSE;
    BOOL* usedArg = utf ? nullptr : &used;
    const int n = ::WideCharToMultiByte(actual, flags, text, static_cast<int>(length), nullptr, 0, nullptr, usedArg);
    if (n <= 0) return std::string();
    std::string bytes(static_cast<size_t>(n), '\0');
    ::WideCharToMultiByte(actual, flags, text, static_cast<int>(length), &bytes[0], n, nullptr, usedArg);
    if (usedDefault) *usedDefault = used != FALSE;
    return bytes;
}

}  // namespace platform
