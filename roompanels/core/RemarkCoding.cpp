#include "RemarkCoding.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "common/DataEncode.h"

namespace roompanels {
namespace {

// Base64 characters of length bytes, with a line feed after every 64 and after the last line.
unsigned Base64Length(unsigned length)
{
    const unsigned characters = (length + 2) / 3 * 4;
    return characters + (characters + 63) / 64;
}

// The escaped length in the worst case: every Base64 character may be "+", "/", "=" or a line
// feed, each escaped as three bytes.
unsigned WorstEncodedLength(unsigned remarkBytes)
{
    return 3 * Base64Length(CDataEncode::CipherLength(remarkBytes));
}

}  // namespace

unsigned MaxRemarkBytes()
{
    unsigned bytes = 0;
    while (WorstEncodedLength(bytes + 1) < kRemarkBufferBytes) ++bytes;
    return bytes;
}

bool EncodeRemark(const char* remark, CString& encoded)
{
    encoded.Empty();
    const char* plain = remark ? remark : "";
    const size_t length = std::strlen(plain);
    if (length >= kRemarkBufferBytes) return false;
    BYTE cipher[kRemarkBufferBytes + CDataEncode::kBlockSize];
    const WORD cipherLength = CDataEncode::Encrypt(plain, cipher, static_cast<UINT>(length));
    if (cipherLength == CDataEncode::kCipherFailed) return false;
    char base64[kRemarkBufferBytes];
    const WORD base64Length = CDataEncode::Base64Encode(cipher, cipherLength, base64, sizeof base64 - 1);
    if (base64Length == CDataEncode::kBase64NoRoom) return false;
    base64[base64Length] = '\0';
    // One byte more than the buffer, so a text the buffer would have cut is seen.
    char escaped[kRemarkBufferBytes + 3];
    const UINT escapedLength = CDataEncode::UrlEscape(base64, escaped, sizeof escaped);
    if (escapedLength >= kRemarkBufferBytes) return false;
    encoded = CString(escaped, static_cast<int>(escapedLength));
    return true;
}

}  // namespace roompanels
