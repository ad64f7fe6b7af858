// Conversions between code pages and wide text, alike in both builds: the system calls on
// Windows, the project's own UTF-8 codec and iconv's GBK natively.
//
// Wide text is UTF-16 on Windows and one code point per wchar_t natively. Bytes that do not
// decode become U+FFFD (UTF-8) or "?" (GBK); characters a code page lacks become its default
// character "?" (no best-fit substitutes).
#pragma once

#include <string>

#include "platform/CString.h"
#include "platform/Types.h"

namespace platform {

// The code page named CP_ACP: GetACP() on Windows, GBK (936) natively.
UINT AnsiCodePage();

// Decodes length bytes of text in codePage (CP_ACP, 936 or CP_UTF8 natively; any on Windows).
std::wstring MultiByteToWide(UINT codePage, const char* text, size_t length);

// Encodes wide text; usedDefault (when given) tells whether a character became "?".
std::string WideToMultiByte(UINT codePage, const wchar_t* text, size_t length, bool* usedDefault = nullptr);

// Bytes from one code page to another, through wide text.
std::string ConvertCodePage(const char* text, size_t length, UINT from, UINT to);

// Wide text from UTF-16 code units (little-endian values already assembled); a lone surrogate
// is kept as it is and later encodes as a default character.
std::wstring WideFromUtf16(const char16_t* units, size_t count);

// Shorthands for the program's text: ANSI <-> UTF-8.
CString AnsiToUtf8(const char* text);
CString Utf8ToAnsi(const char* text);

}  // namespace platform
