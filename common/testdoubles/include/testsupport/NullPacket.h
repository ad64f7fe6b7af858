// CNullPacket: the do-nothing packet double. Every operation fails or gives nothing; a test
// derives from it and overrides only what its case needs. Header only: the program that uses it
// links the common library, which holds CPacket.
#pragma once

#include "common/Packet.h"

class CNullPacket : public CPacket {
public:
    BYTE* GetBuffer() const override { return nullptr; }
    DWORD GetSize() const override { return 0; }
    BOOL LoadPacket(BYTE*, DWORD) override { return FALSE; }
    BOOL EncodeBody(CBuffer*) override { return FALSE; }
    BOOL ReadValue(void*, UINT) override { return FALSE; }
    BOOL WriteValue(void*, UINT) override { return FALSE; }
    BOOL ReadString(CString&) override { return FALSE; }
    BOOL WriteString(const char*) override { return FALSE; }
};
