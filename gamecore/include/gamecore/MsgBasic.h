// Game messages of general use: CMsg1, CMsg2, CMsg3, CMsg4, CMsgModifyPwd, CMsgChangePI,
// CMsgPerson, CNoticeMsg, CMsgInfo, CMsgLogin, CMsgPrivateCall, CMsgFileTransfer.
//
// Every class writes its fields after the 13-byte header in the order its members list them
// (where the wire order differs, the comment says so): u8, u16 and u32 little-endian, texts
// as a 16-bit little-endian length and the bytes, lists as a 16-bit count and the elements.
// Loading fails (0) at the first field that is not in the data, a text whose bytes run past
// the data included; fields read before it keep what was read.
#pragma once

#include "gamecore/Data.h"
#include "platform/Array.h"

// "Checked" classes (CMsg1 to CMsgChangePI here) throw CUserException from PackToBuf when a
// list element does not fit, and empty a text whose length on the wire is 0. The others leave
// out what does not fit and keep a text's value when its length on the wire is 0.

class MORWENTHAL_API CMsg1 : public CData {
public:
    CMsg1() = default;
    CMsg1(const CMsg1&) = default;
    CMsg1& operator=(const CMsg1&) = default;
    ~CMsg1() override;
    void PackToBuf() override;
    BOOL LoadFromBuf() override;

    DWORD m_dwValue1 = 0;
    DWORD m_dwValue2 = 0;
    CString m_strText;
};

// The list's count is its size; loading empties it first, also for a count of 0.
class MORWENTHAL_API CMsg2 : public CData {
public:
    CMsg2() = default;
    ~CMsg2() override;
    void PackToBuf() override;
    BOOL LoadFromBuf() override;

    CArray<DWORD> m_arrValues;
    DWORD m_dwValue = 0;
    CString m_strText;
};

class MORWENTHAL_API CMsg3 : public CData {
public:
    CMsg3() = default;
    CMsg3(const CMsg3&) = default;
    CMsg3& operator=(const CMsg3&) = default;
    ~CMsg3() override;
    void PackToBuf() override;
    BOOL LoadFromBuf() override;

    DWORD m_dwValue1 = 0;
    DWORD m_dwValue2 = 0;
};

class MORWENTHAL_API CMsg4 : public CData {
public:
    CMsg4() = default;
    CMsg4(const CMsg4&) = default;
    CMsg4& operator=(const CMsg4&) = default;
    ~CMsg4() override;
    void PackToBuf() override;
    BOOL LoadFromBuf() override;

    CString m_strText1;
    CString m_strText2;
};

class MORWENTHAL_API CMsgModifyPwd : public CData {
public:
    CMsgModifyPwd() = default;
    CMsgModifyPwd(const CMsgModifyPwd&) = default;
    CMsgModifyPwd& operator=(const CMsgModifyPwd&) = default;
    ~CMsgModifyPwd() override;
    void PackToBuf() override;
    BOOL LoadFromBuf() override;

    CString m_strText1;
    CString m_strText2;
};

// The mask always travels; then, in the order of the members, each field whose bit is set.
class MORWENTHAL_API CMsgChangePI : public CData {
public:
    enum : DWORD {
        kText1 = 0x001, kByte1 = 0x002, kByte2 = 0x200, kValue = 0x100, kText2 = 0x004, kText3 = 0x010,
        kText4 = 0x020, kText5 = 0x040, kText6 = 0x080, kText7 = 0x008, kText8 = 0x400, kText9 = 0x800,
    };
    CMsgChangePI() = default;
    CMsgChangePI(const CMsgChangePI&) = default;
    CMsgChangePI& operator=(const CMsgChangePI&) = default;
    ~CMsgChangePI() override;
    void PackToBuf() override;
    BOOL LoadFromBuf() override;

    DWORD m_dwMask = 0;
    CString m_strText1;  // kText1
    BYTE m_bByte1 = 0;   // kByte1
    BYTE m_bByte2 = 0;   // kByte2
    DWORD m_dwValue = 0;  // kValue
    CString m_strText2;  // kText2
    CString m_strText3;  // kText3
    CString m_strText4;  // kText4
    CString m_strText5;  // kText5
    CString m_strText6;  // kText6
    CString m_strText7;  // kText7
    CString m_strText8;  // kText8
    CString m_strText9;  // kText9
};

class MORWENTHAL_API CMsgPerson : public CData {
public:
    CMsgPerson() = default;
    CMsgPerson(const CMsgPerson&) = default;
    CMsgPerson& operator=(const CMsgPerson&) = default;
    ~CMsgPerson() override;
    void PackToBuf() override;
    BOOL LoadFromBuf() override;

    CString m_strText1;
    BYTE m_bByte1 = 0;
    BYTE m_bByte2 = 0;
    DWORD m_dwValue = 0;
    CString m_strText2;
    CString m_strText3;
    CString m_strText4;
    CString m_strText5;
    CString m_strText6;
    CString m_strText7;
    CString m_strText8;
    CString m_strText9;
    CString m_strText10;
};

class MORWENTHAL_API CNoticeMsg : public CData {
public:
    CNoticeMsg() = default;
    CNoticeMsg(const CNoticeMsg&) = default;
    CNoticeMsg& operator=(const CNoticeMsg&) = default;
    ~CNoticeMsg() override;
    void PackToBuf() override;
    BOOL LoadFromBuf() override;

    DWORD m_dwValue1 = 0;
    DWORD m_dwValue2 = 0;
};

// Wire order: the three numbers, then the text.
class MORWENTHAL_API CMsgInfo : public CData {
public:
    CMsgInfo() = default;
    CMsgInfo(const CMsgInfo&) = default;
    CMsgInfo& operator=(const CMsgInfo&) = default;
    ~CMsgInfo() override;
    void PackToBuf() override;
    BOOL LoadFromBuf() override;

    DWORD m_dwValue1 = 0;
    DWORD m_dwValue2 = 0;
    CString m_strText;
    DWORD m_dwValue3 = 0;
};

// Wire order: the byte, then the two texts.
class MORWENTHAL_API CMsgLogin : public CData {
public:
    CMsgLogin() = default;
    CMsgLogin(const CMsgLogin&) = default;
    CMsgLogin& operator=(const CMsgLogin&) = default;
    ~CMsgLogin() override;
    void PackToBuf() override;
    BOOL LoadFromBuf() override;

    CString m_strText1;
    CString m_strText2;
    BYTE m_bByte = 0;
};

class MORWENTHAL_API CMsgPrivateCall : public CData {
public:
    CMsgPrivateCall() = default;
    CMsgPrivateCall(const CMsgPrivateCall&) = default;
    CMsgPrivateCall& operator=(const CMsgPrivateCall&) = default;
    ~CMsgPrivateCall() override;
    void PackToBuf() override;
    BOOL LoadFromBuf() override;

    CString m_strText1;
    CString m_strText2;
    CString m_strText3;
    DWORD m_dwValue1 = 0;
    DWORD m_dwValue2 = 0;
    DWORD m_dwValue3 = 0;
    DWORD m_dwValue4 = 0;
    DWORD m_dwValue5 = 0;
};

// The second text is carried byte for byte, zero bytes included.
class MORWENTHAL_API CMsgFileTransfer : public CData {
public:
    CMsgFileTransfer() = default;
    CMsgFileTransfer(const CMsgFileTransfer&) = default;
    CMsgFileTransfer& operator=(const CMsgFileTransfer&) = default;
    ~CMsgFileTransfer() override;
    void PackToBuf() override;
    BOOL LoadFromBuf() override;

    BYTE m_bByte1 = 0;
    BYTE m_bByte2 = 0;
    WORD m_wWord = 0;
    DWORD m_dwValue = 0;
    CString m_strText;
    CString m_strData;
};
