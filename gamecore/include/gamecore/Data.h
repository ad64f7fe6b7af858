// CData: the game packet. Its plain bytes (a 13-byte header, then the fields of a message
// class) sit in a fixed 1000-byte buffer; on the wire a packet is a frame: a 32-bit
// little-endian length, then the bytes padded to a multiple of 8 and enciphered with XTEA.
#pragma once

#include <cstddef>
#include <new>

#include "common/Packet.h"
#include "gamecore/Api.h"
#include "platform/CString.h"
#include "platform/Types.h"

class CBuffer;

// One object is used by one thread at a time. Message classes (GameMessages.h) derive from it,
// override PackToBuf and LoadFromBuf, and use the field operations below.
//
// Virtual slots after CPacket's fourteen, in this order: PackToBuf, LoadFromBuf, the three
// typed reads, the three typed writes, ReadString (CString*), WriteString (CString*),
// ReadArray, ParseMatch.
class MORWENTHAL_API CData : public CPacket {
public:
    enum : int {
        kBufferSize = 1000,  // the most bytes a packet holds, and the longest frame body
        kHeaderSize = 13,    // three header words and the header byte
        kBlockSize = 8,      // the cipher's block
        kKeyWords = 4,
    };

    // Zeroes the buffer, the size, the header and the spare words, and installs the packet key
    // setting (SetPacketKey).
    CData();
    // Copy every member, the whole buffer included.
    CData(const CData& other);
    CData& operator=(const CData& other);
    ~CData() override;

    // A received packet is made, read and released before the next one is made, so the block
    // of the last plain packet released is kept for the next (DataBlock.cpp). Message classes
    // and arrays take their blocks from the heap.
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* block, std::size_t size) noexcept;
    static void operator delete(void* block, const std::nothrow_t&) noexcept;

    BYTE* GetBuffer() const override;
    DWORD GetSize() const override;
    // Returns this packet; the argument is ignored.
    CPacket* Copy(CPacket* other) override;
    // A new plain CData with this packet's cursor, size, header, spare words and bytes; its
    // key is the one its constructor installs.
    CPacket* Clone() override;

    // Writes the header from the cursor 0. Message classes call it first, then write their
    // fields.
    virtual void PackToBuf();
    // Reads the header from the cursor 0; 1 when all of it is there.
    virtual BOOL LoadFromBuf();

protected:
    // Runs LoadFromBuf over the packet's own buffer (the arguments are ignored); the size on
    // success, else 0.
    BOOL LoadPacket(BYTE* data, DWORD length) override;
    // Appends this packet's frame to out and returns its body length. A pack that throws, or
    // memory that cannot be had, appends nothing and gives 0.
    BOOL EncodeBody(CBuffer* out) override;

    // Field operations at the cursor. Writes never pass byte 1000 and reads never pass the
    // size: such an operation fails with 0 and changes nothing. Raw values travel as they lie
    // in memory (little-endian), typed words big-endian, texts as a 16-bit little-endian
    // length and the bytes.
    BOOL ReadValue(void* data, UINT size) override;
    BOOL WriteValue(void* data, UINT size) override;
    // Length 0 or more plus 2 on success. A text whose bytes run past the size reads as empty
    // with the result 2, the cursor behind its length; 0 when not even the length is there.
    BOOL ReadString(CString& text) override;
    // Length plus 2; 2 when only the length fitted, 0 when not even that.
    BOOL WriteString(const char* text) override;

    virtual BOOL ReadValue(DWORD& value);
    virtual BOOL ReadValue(WORD& value);
    virtual BOOL ReadValue(BYTE& value);
    virtual BOOL WriteValue(DWORD value);
    virtual BOOL WriteValue(WORD value);
    virtual BOOL WriteValue(BYTE value);
    virtual BOOL ReadString(CString* text);
    virtual BOOL WriteString(CString* text);
    // Reads a 16-bit count into the low half of count; 2, or 0 when it is not there.
    virtual BOOL ReadArray(int& count);

public:
    // Null: the game packet has no matching of its own.
    virtual CPacket* ParseMatch(BYTE* data, DWORD length);

    // XTEA, 32 cycles, on one block of two words, in place.
    static void code(DWORD* const key, DWORD* const block);
    static void decode(DWORD* const key, DWORD* const block);
    // Enciphers (deciphers) ceil(n / 8) blocks of data in place, each read as two
    // little-endian words: the last block reaches up to 7 bytes past n, which data must hold.
    // Nothing for n <= 0. Returns 1.
    static int EncryptChar(char* data, DWORD* const key, int n);
    static int DecryptChar(char* data, DWORD* const key, int n);
    // The text padded with blanks to a multiple of 8 and enciphered.
    static CString Encrypt(CString text, DWORD* const key);
    // The deciphered text, pad blanks included. A length that is not a multiple of 8 is
    // reported with the text "0 != (length)%8" (SetDecryptReporter) and gives an empty text.
    static CString Decrypt(CString text, DWORD* const key);

    // Pads the size to a multiple of 8 with zero bytes and enciphers the buffer over it.
    void PackToBufEncrypt();
    // Deciphers ceil(size / 8) blocks of the buffer.
    void LoadFromBufDecrypt();

    // A plain CData from the enciphered body of one frame (at most its first 1000 bytes), with
    // its header read; null when the body holds no header or no packet can be had.
    static CPacket* ReadBuffer(BYTE* body, DWORD n);

    // The packet key: a process-wide setting with a built-in default, installed by every
    // packet's constructor. Null restores the default.
    static void SetPacketKey(const DWORD* key);
    static void GetPacketKey(DWORD key[kKeyWords]);

    // Where Decrypt reports a bad length. The default shows a message box on the thread that
    // loaded the library and logs the text on any other thread. Null restores the default.
    // Returns the reporter that was set.
    typedef void (*REPORTER)(const char* text);
    static REPORTER SetDecryptReporter(REPORTER reporter);

    BYTE m_Buffer[kBufferSize];  // the plain packet bytes: header, then fields
    int m_nSize;                 // bytes of m_Buffer in use, 0 to 1000
    DWORD m_dwHead1;             // header words and byte: their meaning is the games'
    DWORD m_dwHead2;
    DWORD m_dwHead3;
    BYTE m_bHead4;
    DWORD m_dwUser1;  // two words for the holder of the packet; never packed
    DWORD m_dwUser2;
    DWORD m_dwKey[kKeyWords];  // the XTEA key
    int m_nCursor;             // where the next read or write happens
};
