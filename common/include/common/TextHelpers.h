// Free text helpers exported beside the byte buffer: hexadecimal and printable dumps, string
// resources, case-insensitive search and repeated replacement.
#pragma once

#include "common/Api.h"
#include "platform/CString.h"
#include "platform/Types.h"

// Each byte as two upper-case hexadecimal digits, bytes separated by one blank ("0A 1B FF").
PELLUCINOR_API CString ToHex(const BYTE* p, DWORD n);

// Each byte as it is when it is 0x20 or above, else ".".
PELLUCINOR_API CString ToASCII(const BYTE* p, DWORD n);

#if defined(_WIN32)
// Loads string resource id from the calling module, this library or the program into s (as
// ANSI text); when none of them holds it, empties s and returns FALSE. Same name as the Win32
// call, different signature.
PELLUCINOR_API BOOL LoadStringA(CString& s, UINT id);
#endif

// First position in text where needle occurs, bytes compared after toupper; null when there
// is none. An empty needle is found at the start of text.
PELLUCINOR_API const char* _tcsistr(const char* text, const char* needle);

// As _tcsistr for the first n bytes of needle (n is limited to the needle's length; 0 finds
// the start of text).
PELLUCINOR_API const char* _tcsnistr(const char* text, const char* needle, DWORD n);

// Replaces the first occurrence of from, searching again from the start after each change,
// until none is left ("aa" by "a" turns "aaa" into "a"). An empty from, or a to that contains
// from (which would never end), is refused and text is left as it was.
PELLUCINOR_API void Replace(CString& text, const char* from, const char* to);
