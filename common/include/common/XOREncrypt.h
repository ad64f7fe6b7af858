// CXOREncrypt: a self-keyed XOR codec that turns a short secret text into hexadecimal text
// and back (saved passwords, enciphered settings).
#pragma once

#include "common/Api.h"
#include "platform/Types.h"

class PELLUCINOR_API CXOREncrypt {
public:
    // Longest text the code's one-byte length field can carry.
    enum : UINT { kMaxTextLength = 255 };

    // Codes text into out as (length + 4) / 5 * 20 lower-case hexadecimal digits and a 0
    // byte; returns the digits written. When outSize is too small, returns the size needed
    // (terminator included) and leaves out empty. A text longer than kMaxTextLength bytes
    // is refused: 0 and out left empty.
    static WORD EncryptData(const char* text, char* out, WORD outSize);

    // Decodes a code text into out with a 0 byte; returns the bytes decoded. Malformed code
    // (under 20 digits, a length that does not fit the first two digits, a non-hexadecimal
    // character) gives 0. When outSize is too small, returns the room needed (terminator
    // not included) and leaves out empty.
    static WORD CrevasseData(const char* code, char* out, WORD outSize);
};
