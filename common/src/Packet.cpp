/*
 * Minimal packet behaviour: Copy and Attach ignore their argument and return this object; Clone
 * returns null.
 */
#include "common/Packet.h"

CPacket::~CPacket() = default;

// The object must come from new and is gone afterwards.
void CPacket::Release() { delete this; }

CPacket* CPacket::Copy(CPacket*) { return this; }

CPacket* CPacket::Attach(void*) { return this; }

CPacket* CPacket::Clone() { return nullptr; }

CString CPacket::GetText() const { return CString(); }
