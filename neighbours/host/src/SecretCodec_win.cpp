// DPAPI protection of the secrets in the settings file: bound to the current Windows user,
// written as lower-case hexadecimal text.
#include <windows.h>
#include <wincrypt.h>

#include <string>

#include "host/Settings.h"

namespace {

// Ties the blobs to this use, so a blob protected for another purpose does not open here.
const char kEntropy[] = "Ostravine settings secret";

// Both directions must pass the same entropy bytes or the blob will not open. The blob points at
// the constant itself, so nobody frees it; the final zero is not counted.
DATA_BLOB EntropyBlob()
{
    DATA_BLOB blob;
    blob.pbData = reinterpret_cast<BYTE*>(const_cast<char*>(kEntropy));
    blob.cbData = sizeof kEntropy - 1;
    return blob;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Seals the text and writes each byte as two digits, high half first: 0xAF becomes "af". stored is
// assigned only on success.
BOOL ProtectWithDpapi(const char* clear, CString& stored)
{
    std::string text = clear ? clear : "";
    DATA_BLOB input{static_cast<DWORD>(text.size()), reinterpret_cast<BYTE*>(text.data())};
    DATA_BLOB entropy = EntropyBlob();
    DATA_BLOB output{0, nullptr};
    if (!CryptProtectData(&input, nullptr, &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &output))
        return FALSE;
    static const char digits[] = "0123456789abcdef";
    CString hex;
    for (DWORD i = 0; i < output.cbData; ++i) {
        hex += digits[output.pbData[i] >> 4];
        hex += digits[output.pbData[i] & 15];
    }
    SecureZeroMemory(output.pbData, output.cbData);
    LocalFree(output.pbData);
    stored = hex;
    return TRUE;
}

BOOL UnprotectWithDpapi(const char* stored, CString& clear)
{
    std::string bytes;
    for (const char* p = stored; p && *p; p += 2) {
        int high = HexValue(p[0]);
        // With an odd number of digits p[1] is the final zero, which is no digit, so the loop
        // returns before p += 2 could step past the end.
        int low = high < 0 ? -1 : HexValue(p[1]);
        if (low < 0) return FALSE;
        bytes.push_back(static_cast<char>(high * 16 + low));
    }
    // Null or empty stored text ends here as a failure, not as an empty secret.
    if (bytes.empty()) return FALSE;
    DATA_BLOB input{static_cast<DWORD>(bytes.size()), reinterpret_cast<BYTE*>(bytes.data())};
    DATA_BLOB entropy = EntropyBlob();
    DATA_BLOB output{0, nullptr};
    if (!CryptUnprotectData(&input, nullptr, &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &output))
        return FALSE;
    // The sealed bytes had no final zero, so the length has to be given.
    clear = CString(reinterpret_cast<const char*>(output.pbData), static_cast<int>(output.cbData));
    SecureZeroMemory(output.pbData, output.cbData);
    LocalFree(output.pbData);
    return TRUE;
}

}  // namespace

// The codec is a static, so the reference stays valid for callers that keep it.
const SecretCodec& DefaultSecretCodec()
{
    static const SecretCodec codec{&ProtectWithDpapi, &UnprotectWithDpapi};
    return codec;
}
