/*
 * Turns a ticket text into its web form in three steps: encipher, Base64, URL escape. A null text
 * is treated as empty.
 */
#include "toolkit/TicketEncoder.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "common/DataEncode.h"

CString EncodeTicket(const char* text)
{
    const char* plain = text ? text : "";
    BYTE* cipher = nullptr;
    const WORD cipherLength = CDataEncode::EncryptBuffer(plain, &cipher, static_cast<UINT>(std::strlen(plain)));
    if (cipherLength == CDataEncode::kCipherFailed || !cipher) return CString();
    std::unique_ptr<BYTE, decltype(&std::free)> owned(cipher, &std::free);
    // Four characters per started group of three bytes, plus line feeds and slack: 48 cipher bytes
    // give 64 + 1 + 2 = 67.
    const UINT capacity = (cipherLength + 2u) / 3u * 4u + cipherLength / 48u + 2u;
    std::string base64(capacity, '\0');
    const WORD written = CDataEncode::Base64Encode(cipher, cipherLength, &base64[0], capacity);
    if (written == CDataEncode::kBase64NoRoom) return CString();
    base64.resize(written);
    // Left in place, it would be escaped into the ticket's end.
    if (!base64.empty() && base64.back() == '\n') base64.pop_back();
    // An escaped character takes up to three, as in %2B; one more for the terminator.
    std::string escaped(base64.size() * 3 + 1, '\0');
    const UINT length = CDataEncode::UrlEscape(base64.c_str(), &escaped[0], static_cast<UINT>(escaped.size()));
    return CString(escaped.c_str(), static_cast<int>(length));
}
