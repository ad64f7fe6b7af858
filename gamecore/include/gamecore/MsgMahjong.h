// Mahjong game messages: CMsgMJ, CMsgMJ1, CMsgMJ2, CMsgGameInfo, CMsgGameInfo_Pai, CMsgRule,
// CMsgChuPai, CMsgXianShiPai, CMsgEndLun, CMsgAutoStart.
//
// Encodings and loading as in MsgBasic.h. A derived class's fields follow its base's. These
// classes leave out what does not fit when packing and keep a text's value when its length on
// the wire is 0 (CMsgMJ1's own text excepted). A list's count is its size; a count of 0 on the
// wire leaves the list as it was, and the fields after it are still read.
#pragma once

#include "gamecore/Data.h"
#include "platform/Array.h"

class MORWENTHAL_API CMsgMJ : public CData {
public:
    CMsgMJ() = default;
    CMsgMJ(const CMsgMJ&) = default;
    CMsgMJ& operator=(const CMsgMJ&) = default;
    ~CMsgMJ() override;
    void PackToBuf() override;
    BOOL LoadFromBuf() override;

    DWORD m_dwValue1 = 0;
    DWORD m_dwValue2 = 0;
    DWORD m_dwValue3 = 0;
    DWORD m_dwValue4 = 0;
    DWORD m_dwValue5 = 0;
    CString m_strText;
};

// Its own text is emptied by a length of 0 on the wire.
class MORWENTHAL_API CMsgMJ1 : public CMsgMJ {
public:
    CMsgMJ1() = default;
    CMsgMJ1(const CMsgMJ1&) = default;
    CMsgMJ1& operator=(const CMsgMJ1&) = default;
    ~CMsgMJ1() override;
    void PackToBuf() override;
    BOOL LoadFromBuf() override;

    DWORD m_dwValue6 = 0;
    DWORD m_dwValue7 = 0;
    CString m_strText2;
};

class MORWENTHAL_API CMsgMJ2 : public CMsgMJ {
public:
    CMsgMJ2() = default;
    CMsgMJ2(const CMsgMJ2&) = default;
    CMsgMJ2& operator=(const CMsgMJ2&) = default;
    ~CMsgMJ2() override;
    void PackToBuf() override;
    BOOL LoadFromBuf() override;

    DWORD m_dwValue6 = 0;
    DWORD m_dwValue7 = 0;
    DWORD m_dwValue8 = 0;
    DWORD m_dwValue9 = 0;
    DWORD m_dwValue10 = 0;
    DWORD m_dwValue11 = 0;
};

class MORWENTHAL_API CMsgGameInfo : public CMsgMJ {
public:
    CMsgGameInfo() = default;
    ~CMsgGameInfo() override;
    void PackToBuf() override;
    BOOL LoadFromBuf() override;

    DWORD m_dwValue6 = 0;
    DWORD m_dwValue7 = 0;
    DWORD m_dwValue8 = 0;
    CArray<DWORD> m_arrValues;
    DWORD m_dwValue9 = 0;
};

class MORWENTHAL_API CMsgGameInfo_Pai : public CMsgMJ {
public:
    CMsgGameInfo_Pai() = default;
    ~CMsgGameInfo_Pai() override;
    void PackToBuf() override;
    BOOL LoadFromBuf() override;

    DWORD m_dwValue6 = 0;
    DWORD m_dwValue7 = 0;
    CArray<DWORD> m_arrValues;
};

class MORWENTHAL_API CMsgRule : public CData {
public:
    CMsgRule() = default;
    CMsgRule(const CMsgRule&) = default;
    CMsgRule& operator=(const CMsgRule&) = default;
    ~CMsgRule() override;
    void PackToBuf() override;
    BOOL LoadFromBuf() override;

    DWORD m_dwValue1 = 0;
    DWORD m_dwValue2 = 0;
    DWORD m_dwValue3 = 0;
    DWORD m_dwValue4 = 0;
    DWORD m_dwValue5 = 0;
    DWORD m_dwValue6 = 0;
    DWORD m_dwValue7 = 0;
    DWORD m_dwValue8 = 0;
    DWORD m_dwValue9 = 0;
    DWORD m_dwValue10 = 0;
};

class MORWENTHAL_API CMsgChuPai : public CMsgRule {
public:
    CMsgChuPai() = default;
    CMsgChuPai(const CMsgChuPai&) = default;
    CMsgChuPai& operator=(const CMsgChuPai&) = default;
    ~CMsgChuPai() override;
    void PackToBuf() override;
    BOOL LoadFromBuf() override;

    DWORD m_dwValue11 = 0;
    DWORD m_dwValue12 = 0;
    DWORD m_dwValue13 = 0;
};

class MORWENTHAL_API CMsgXianShiPai : public CMsgChuPai {
public:
    CMsgXianShiPai() = default;
    ~CMsgXianShiPai() override;
    void PackToBuf() override;
    BOOL LoadFromBuf() override;

    CArray<DWORD> m_arrValues;
};

class MORWENTHAL_API CMsgEndLun : public CData {
public:
    CMsgEndLun() = default;
    ~CMsgEndLun() override;
    void PackToBuf() override;
    BOOL LoadFromBuf() override;

    CArray<DWORD> m_arrValues;
};

class MORWENTHAL_API CMsgAutoStart : public CData {
public:
    CMsgAutoStart() = default;
    ~CMsgAutoStart() override;
    void PackToBuf() override;
    BOOL LoadFromBuf() override;

    CArray<DWORD> m_arrValues;
    DWORD m_dwValue1 = 0;
    DWORD m_dwValue2 = 0;
    DWORD m_dwValue3 = 0;
    DWORD m_dwValue4 = 0;
};
