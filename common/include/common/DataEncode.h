// CDataEncode: the body cipher (both forms) and its key setting, and the Base64 and URL
// escaping that the ticket encoder applies after it. TicketTime, TicketPlayer, BuildTicketText: the ticket text.
#pragma once

#include "common/Api.h"
#include "platform/CString.h"
#include "platform/Types.h"

// The body cipher is DES in ECB mode with block padding and no IV, run through OpenSSL's
// cipher filter. Lengths are 16-bit: an input whose result would exceed 65535 bytes is
// refused. Every failure is logged (CCommonLog) and reported as kCipherFailed; nothing is
// written then, and the heap form sets its out pointer to null. Any thread may call.
class PELLUCINOR_API CDataEncode {
public:
    // Enumerators rather than static data, which a DLL import could not reach.
    enum : UINT { kKeyLength = 8, kBlockSize = 8, kMaxCipherLength = 0xFFFF };
    enum : WORD { kCipherFailed = 0, kBase64NoRoom = 0xFFFF };

    virtual ~CDataEncode();

    // The cipher key, one setting for every library; the default is the 8 bytes "QT415hub".
    // A null key restores the default.
    static void SetKey(const BYTE* key);
    static void GetKey(BYTE key[kKeyLength]);

    // Bytes that enciphering length bytes gives: the length rounded up past the next block
    // boundary (a whole block of padding when the length is a multiple of the block).
    static UINT CipherLength(UINT length) { return (length / kBlockSize + 1) * kBlockSize; }

    // Enciphers length bytes of source into destination, which holds CipherLength(length)
    // bytes (at most length + 8); returns the bytes written, or kCipherFailed.
    static WORD Encrypt(const void* source, BYTE* destination, UINT length);

    // Enciphers into a new heap block set at *out, which the caller frees with free();
    // returns its length. On failure *out is null and the result kCipherFailed.
    static WORD EncryptBuffer(const void* data, BYTE** out, UINT length);

    // Deciphers into a new heap block set at *out, which the caller frees with free(), and
    // returns its length. The block exists, and *out is not null, even when the plain text
    // is empty (a lone padding block): a null *out is what tells failure (bad padding, a
    // length not a whole number of blocks, a length over 65535).
    static WORD DecryptBuffer(const void* data, BYTE** out, UINT length);
    // DecryptBuffer for bytes from a peer: input that does not decipher is refused the same
    // way but without a log line (an unavailable cipher is still logged).
    static WORD DecryptReceived(const void* data, BYTE** out, UINT length);

    // Base64 of the source with a line feed after every 64 characters and after the last
    // line, copied without terminator; returns its length, or kBase64NoRoom when it does not
    // fit the capacity (destination untouched).
    static WORD Base64Encode(const void* source, UINT length, char* destination, UINT capacity);

    // Copies source with the bytes 0x80 and above, line feed, blank, "%", "+", "/", "=" and
    // "~" as "%XX" (upper case). Stops before a byte whose form would not fit with the
    // terminator; the copy is always terminated when capacity is not 0. Returns its length.
    static UINT UrlEscape(const char* source, char* destination, UINT capacity);
};

// The local date and time that a ticket carries.
struct TicketTime {
    int year;
    int month;
    int day;
    int hour;
    int minute;
    int second;
};

// What a ticket tells of the logged-in player: attributes UA_TOKEN_HIGH, UA_TOKEN_LOW and UA_USERID.
struct TicketPlayer {
    DWORD tokenHigh;
    DWORD tokenLow;
    LONG userId;
};

// The current local time.
PELLUCINOR_API TicketTime CurrentTicketTime();

// "time|words|user id": the time as "yyyy-mm-dd hh:mm:ss", the two ticket words as 16
// lower-case hexadecimal digits, the user id in signed decimal. Without a player (null) the
// words are empty and the user id is 0.
PELLUCINOR_API CString BuildTicketText(const TicketTime& time, const TicketPlayer* player);
