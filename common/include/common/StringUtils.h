// CStringUtils: conversions between the ANSI code page (GBK) and UTF-8, Base64 and URL forms.
#pragma once

#include "common/Api.h"
#include "platform/CString.h"
#include "platform/Types.h"

class PELLUCINOR_API CStringUtils {
public:
    // ANSI code page to UTF-8; a null text gives an empty string.
    static CString GBKToUTF8(const char* text);

    // UTF-8 to the ANSI code page; characters the code page lacks become its default character.
    static CString UTF8ToGBK(const char* text);

    // Decodes one line of padded Base64 into out and writes a 0 byte after it; returns the
    // bytes decoded. out holds at least strlen(text) + 1 bytes. Text that does not decode
    // (a length not a multiple of 4, a character outside the alphabet, misplaced "=", a line
    // break) gives 0 and out holding just the 0 byte.
    static UINT Base64ToBin(const char* text, BYTE* out);

    // Base64 of the bytes with a line feed after every 64 characters and after the last line.
    static CString BinToBase64(const BYTE* data, UINT length);

    // Keeps letters, digits, "-", "." and "_"; white space becomes "+", every other byte "%XX".
    static CString URLEncode(const char* text);

    // "+" becomes a blank and "%" with two hexadecimal digits one byte; a "%" not followed by
    // two hexadecimal digits is copied as it stands.
    static CString URLDecode(const char* text);
};
