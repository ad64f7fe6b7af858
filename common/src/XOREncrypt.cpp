#include "common/XOREncrypt.h"

#include <cstring>

#include "HexDigits.h"
#include "common/Randomize.h"

namespace {

using common_internal::HexDigitValue;
using common_internal::kLowerHexDigits;

// Each plain byte travels as four digits: its key byte, then key byte XOR plain byte.
constexpr int kDigitsPerByte = 4;
constexpr UINT kKeyLength = 5;
constexpr UINT kDigitsPerGroup = kKeyLength * kDigitsPerByte;

UINT GroupCount(UINT length) { return (length + kKeyLength - 1) / kKeyLength; }

void WriteHexByte(char* out, BYTE value)
{
    out[0] = kLowerHexDigits[value >> 4];
    out[1] = kLowerHexDigits[value & 0x0F];
}

// The byte the two digits at text spell, or -1 when either is not a hexadecimal digit.
int ReadHexByte(const char* text)
{
    const int high = HexDigitValue(text[0]);
    const int low = HexDigitValue(text[1]);
    return (high < 0 || low < 0) ? -1 : high * 16 + low;
}

BYTE DrawKeyByte() { return static_cast<BYTE>(CRandomize::NextValue() % 255); }

}  // namespace

WORD CXOREncrypt::EncryptData(const char* text, char* out, WORD outSize)
{
    if (out && outSize > 0) out[0] = 0;
    const size_t textLength = text ? std::strlen(text) : 0;
    // The length travels in one byte: a longer text would come back cut to its length
    // modulo 256, so it is refused rather than coded wrongly.
    if (textLength > kMaxTextLength || !out) return 0;

    BYTE key[kKeyLength];
    key[0] = static_cast<BYTE>(textLength);
    for (UINT i = 1; i < kKeyLength; ++i) key[i] = DrawKeyByte();

    const UINT digits = GroupCount(key[0]) * kDigitsPerGroup;
    if (outSize < digits + 1) return static_cast<WORD>(digits + 1);

    for (UINT i = 0; i < digits / kDigitsPerByte; ++i) {
        const BYTE k = key[i % kKeyLength];
        // Past the text, the last group is filled with random bytes.
        const BYTE p = i < textLength ? static_cast<BYTE>(text[i]) : DrawKeyByte();
        WriteHexByte(out + i * kDigitsPerByte, k);
        WriteHexByte(out + i * kDigitsPerByte + 2, static_cast<BYTE>(k ^ p));
    }
    out[digits] = 0;
    return static_cast<WORD>(digits);
}

WORD CXOREncrypt::CrevasseData(const char* code, char* out, WORD outSize)
{
    if (out && outSize > 0) out[0] = 0;
    if (!code || !out) return 0;
    const size_t codeLength = std::strlen(code);
    if (codeLength < kDigitsPerGroup) return 0;

    const int length = ReadHexByte(code);
    if (length < 0 || codeLength != GroupCount(static_cast<UINT>(length)) * kDigitsPerGroup) return 0;
    if (static_cast<int>(outSize) - 1 < length) return static_cast<WORD>(length);

    // A bad digit anywhere empties out again: a malformed code never yields part of a text.
    for (int i = 0; i < length; ++i) {
        const int k = ReadHexByte(code + i * kDigitsPerByte);
        const int c = ReadHexByte(code + i * kDigitsPerByte + 2);
        if (k < 0 || c < 0) {
            out[0] = 0;
            return 0;
        }
        out[i] = static_cast<char>(k ^ c);
    }
    out[length] = 0;
    return static_cast<WORD>(length);
}
