// CPacket: the abstract packet of every protocol library (named messages, game packets, chat
// datagrams); the networking kernel moves packets as CPacket* whatever their wire form.
#pragma once

#include "common/Api.h"
#include "platform/CString.h"
#include "platform/Types.h"

class CBuffer;

// One fixed table of virtual operations, in this slot order. Operations marked pure have no
// body here; the others give the defaults every class inherits. No data members.
class PELLUCINOR_API CPacket {
public:
    // Out of line: the key function, so the type information lives once, in this library, and
    // run-time casts from CPacket* agree in every module.
    virtual ~CPacket();
    // The owner's way to dispose of a packet: deletes it through the virtual destructor.
    virtual void Release();
    // The flat bytes of a binary packet; named packets answer null and 0.
    virtual BYTE* GetBuffer() const = 0;
    virtual DWORD GetSize() const = 0;
    // Reads a received body of length bytes; FALSE on failure, never an exception.
    virtual BOOL LoadPacket(BYTE* data, DWORD length) = 0;
    // Appends the wire form to out; FALSE on failure, never an exception.
    virtual BOOL EncodeBody(CBuffer* out) = 0;
    // Returns this packet; copies nothing and ignores the argument.
    virtual CPacket* Copy(CPacket* other);
    // Field reading and writing of binary packets; named packets answer FALSE.
    virtual BOOL ReadValue(void* data, UINT size) = 0;
    virtual BOOL WriteValue(void* data, UINT size) = 0;
    virtual BOOL ReadString(CString& text) = 0;
    virtual BOOL WriteString(const char* text) = 0;
    // Returns this packet; the argument is ignored. No caller in these libraries uses it.
    virtual CPacket* Attach(void* any);
    // A new packet of the same content owned by the caller, or null when the class cannot clone.
    virtual CPacket* Clone();
    // A text form of the packet: empty for every packet these libraries define.
    virtual CString GetText() const;

protected:
    CPacket() = default;
    CPacket(const CPacket&) = default;
    CPacket& operator=(const CPacket&) = default;
};
