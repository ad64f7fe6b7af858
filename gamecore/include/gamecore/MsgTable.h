// Table and player status messages: CMsgUserStatus, CMsgUserStatus2, CMsgFreshTable,
// CMsgUserinfo, CMsgPlayersCount, CMsgUserSitDown.
//
// Encodings and loading as in MsgBasic.h. These classes leave out what does not fit when
// packing and keep a text's value when its length on the wire is 0.
#pragma once

#include "gamecore/Data.h"

// Wire order: the seven numbers, then the text.
class MORWENTHAL_API CMsgUserStatus : public CData {
public:
    CMsgUserStatus() = default;
    // The copy takes CData's part too, with its buffer, size, cursor and key, so a copy of a
    // packed message holds the same bytes.
    CMsgUserStatus(const CMsgUserStatus&) = default;
    CMsgUserStatus& operator=(const CMsgUserStatus&) = default;
    ~CMsgUserStatus() override;
    // After CData's 13-byte head the seven numbers take 28 bytes and the text's length 2, so 957
    // of the 1000 bytes are left for the text.
    void PackToBuf() override;
    // Fails at the first field the data is too short for. The fields before it have already taken
    // their new values, so a failed load can leave a mixture.
    BOOL LoadFromBuf() override;

    DWORD m_dwValue1 = 0;
    // Declared second but sent last. Moving it to match the wire would change the object's layout,
    // and programs using this header would have to be rebuilt.
    CString m_strText;
    DWORD m_dwValue2 = 0;
    DWORD m_dwValue3 = 0;
    DWORD m_dwValue4 = 0;
    DWORD m_dwValue5 = 0;
    DWORD m_dwValue6 = 0;
    DWORD m_dwValue7 = 0;
};

// Wire order: the seven numbers, then the two texts.
class MORWENTHAL_API CMsgUserStatus2 : public CData {
public:
    CMsgUserStatus2() = default;
    CMsgUserStatus2(const CMsgUserStatus2&) = default;
    CMsgUserStatus2& operator=(const CMsgUserStatus2&) = default;
    ~CMsgUserStatus2() override;
    // Both texts share what the head, the numbers and two lengths leave: 1000 - 13 - 28 - 4 = 955
    // bytes.
    void PackToBuf() override;
    BOOL LoadFromBuf() override;

    DWORD m_dwValue1 = 0;
    CString m_strText1;
    DWORD m_dwValue2 = 0;
    DWORD m_dwValue3 = 0;
    DWORD m_dwValue4 = 0;
    DWORD m_dwValue5 = 0;
    DWORD m_dwValue6 = 0;
    DWORD m_dwValue7 = 0;
    // An object that is loaded again keeps its earlier text when the new one has length 0, so use
    // a fresh object where an empty text must show.
    CString m_strText2;
};

// Made with its thirteenth number at 1, the others at 0.
class MORWENTHAL_API CMsgFreshTable : public CData {
public:
    CMsgFreshTable() = default;
    CMsgFreshTable(const CMsgFreshTable&) = default;
    CMsgFreshTable& operator=(const CMsgFreshTable&) = default;
    ~CMsgFreshTable() override;
    void PackToBuf() override;
    BOOL LoadFromBuf() override;

    CString m_strText1;
    CString m_strText2;
    CString m_strText3;
    CString m_strText4;
    CString m_strText5;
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
    DWORD m_dwValue11 = 0;
    DWORD m_dwValue12 = 0;
    // An object packed without setting this sends 1, not 0.
    DWORD m_dwValue13 = 1;
    DWORD m_dwValue14 = 0;
    DWORD m_dwValue15 = 0;
    DWORD m_dwValue16 = 0;
    DWORD m_dwValue17 = 0;
};

// Member order here is no guide to the wire order; CMsgUserStatus shows that the two can differ.
class MORWENTHAL_API CMsgUserinfo : public CData {
public:
    CMsgUserinfo() = default;
    CMsgUserinfo(const CMsgUserinfo&) = default;
    CMsgUserinfo& operator=(const CMsgUserinfo&) = default;
    ~CMsgUserinfo() override;
    void PackToBuf() override;
    BOOL LoadFromBuf() override;

    CString m_strText1;
    CString m_strText2;
    DWORD m_dwValue1 = 0;
    DWORD m_dwValue2 = 0;
    DWORD m_dwValue3 = 0;
    DWORD m_dwValue4 = 0;
    DWORD m_dwValue5 = 0;
    DWORD m_dwValue6 = 0;
    DWORD m_dwValue7 = 0;
    DWORD m_dwValue8 = 0;
    DWORD m_dwValue9 = 0;
    BYTE m_bByte = 0;
};

// With no text or list the packed size is fixed: 13 bytes of head and six numbers make 37, which
// encryption pads to 40.
class MORWENTHAL_API CMsgPlayersCount : public CData {
public:
    CMsgPlayersCount() = default;
    CMsgPlayersCount(const CMsgPlayersCount&) = default;
    CMsgPlayersCount& operator=(const CMsgPlayersCount&) = default;
    ~CMsgPlayersCount() override;
    void PackToBuf() override;
    BOOL LoadFromBuf() override;

    DWORD m_dwValue1 = 0;
    DWORD m_dwValue2 = 0;
    DWORD m_dwValue3 = 0;
    DWORD m_dwValue4 = 0;
    DWORD m_dwValue5 = 0;
    DWORD m_dwValue6 = 0;
};

// Wire order: the 22 numbers (m_dwValue1 to m_dwValue22), then the text.
class MORWENTHAL_API CMsgUserSitDown : public CData {
public:
    CMsgUserSitDown() = default;
    CMsgUserSitDown(const CMsgUserSitDown&) = default;
    CMsgUserSitDown& operator=(const CMsgUserSitDown&) = default;
    ~CMsgUserSitDown() override;
    // The head and numbers take 13 + 88 = 101 bytes and the length 2, which leaves 897 for the
    // text.
    void PackToBuf() override;
    BOOL LoadFromBuf() override;

    DWORD m_dwValue1 = 0;
    CString m_strText;
    DWORD m_dwValue2 = 0;
    DWORD m_dwValue3 = 0;
    DWORD m_dwValue4 = 0;
    DWORD m_dwValue5 = 0;
    DWORD m_dwValue6 = 0;
    DWORD m_dwValue7 = 0;
    DWORD m_dwValue8 = 0;
    DWORD m_dwValue9 = 0;
    DWORD m_dwValue10 = 0;
    DWORD m_dwValue11 = 0;
    DWORD m_dwValue12 = 0;
    DWORD m_dwValue13 = 0;
    DWORD m_dwValue14 = 0;
    DWORD m_dwValue15 = 0;
    DWORD m_dwValue16 = 0;
    DWORD m_dwValue17 = 0;
    DWORD m_dwValue18 = 0;
    DWORD m_dwValue19 = 0;
    DWORD m_dwValue20 = 0;
    DWORD m_dwValue21 = 0;
    DWORD m_dwValue22 = 0;
};
