// CMD5: the MD5 message digest (RFC 1321); CMD5Encrypt: a text's digest as hexadecimal.
#pragma once

#include "common/Api.h"
#include "platform/Types.h"

class PELLUCINOR_API CMD5 {
public:
    CMD5();

    // Hashes length more bytes of the message.
    void MD5Update(const BYTE* data, UINT length);

    // Writes the 16-byte digest of everything hashed, then starts over for the next message.
    void MD5Final(BYTE digest[16]);

private:
    void MD5Init();
    void MD5Transform(DWORD state[4], const BYTE block[64]);
    void Encode(BYTE* output, const DWORD* input, UINT length);
    void Decode(DWORD* output, const BYTE* input, UINT length);
    void MD5_memcpy(BYTE* output, const BYTE* input, UINT length);
    void MD5_memset(BYTE* output, int value, UINT length);

    DWORD state[4];   // chaining words A, B, C, D
    DWORD count[2];   // bits hashed, low word first
    BYTE buffer[64];  // input block being collected
    BYTE padding[64]; // 0x80 then zero bytes
};

class PELLUCINOR_API CMD5Encrypt {
public:
    // Writes the MD5 of text's bytes (no terminator) to out as 32 lower-case hexadecimal
    // digits and a 0 byte; out holds at least 33 bytes. A null text hashes as empty.
    static void EncryptData(const char* text, char* out);
};
