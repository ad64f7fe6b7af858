// Messages of friends, online players and room players: CMsgFriendList, CMsgOnlineFriend,
// CMsgShowOnlinePeople, CMsgUserList, CMsgRoomUserList, CMsgPeopleShow.
//
// Encodings and loading as in MsgBasic.h. A record list travels as a 16-bit count and the
// records; record i takes element i of each parallel list in the order the comment gives.
// Packing writes as many records as the list named "count" holds; a parallel list shorter
// than that throws CInvalidArgException from PackToBuf. Loading a count above 0 empties the
// record's lists and appends what it reads; a text in a record of length 0 is appended empty.
#pragma once

#include "gamecore/Data.h"
#include "platform/Array.h"

// Leaves out what does not fit; a count of 0 on the wire keeps the list.
class MORWENTHAL_API CMsgFriendList : public CData {
public:
    CMsgFriendList() = default;
    ~CMsgFriendList() override;
    void PackToBuf() override;
    BOOL LoadFromBuf() override;

    CArray<DWORD> m_arrValues;
};

// Record: A, B, C, D; count: A. Checked: an element that does not fit throws CUserException
// from PackToBuf, and loading empties the lists also for a count of 0. The fourth field
// travels as 4 bytes in both directions.
class MORWENTHAL_API CMsgOnlineFriend : public CData {
public:
    CMsgOnlineFriend() = default;
    ~CMsgOnlineFriend() override;
    void PackToBuf() override;
    BOOL LoadFromBuf() override;

    CArray<DWORD> m_arrValueA;
    CArray<BYTE> m_arrByteB;
    CArray<DWORD> m_arrValueC;
    CArray<DWORD> m_arrValueD;
};

// Record: A, B, text 1, text 2; count: B. A count of 0 on the wire keeps the lists.
class MORWENTHAL_API CMsgShowOnlinePeople : public CData {
public:
    CMsgShowOnlinePeople() = default;
    ~CMsgShowOnlinePeople() override;
    void PackToBuf() override;
    BOOL LoadFromBuf() override;

    CArray<DWORD> m_arrValueA;
    CArray<DWORD> m_arrValueB;
    CArray<CString> m_arrText1;
    CArray<CString> m_arrText2;
};

// The number, then records A, B to H, text 1, text 2, text 3; count: A. A count of 0 on the
// wire keeps the lists.
class MORWENTHAL_API CMsgUserList : public CData {
public:
    CMsgUserList() = default;
    ~CMsgUserList() override;
    void PackToBuf() override;
    BOOL LoadFromBuf() override;

    DWORD m_dwValue = 0;
    CArray<DWORD> m_arrValueA;
    CArray<CString> m_arrText1;
    CArray<DWORD> m_arrValueB;
    CArray<DWORD> m_arrValueC;
    CArray<DWORD> m_arrValueD;
    CArray<DWORD> m_arrValueE;
    CArray<DWORD> m_arrValueF;
    CArray<DWORD> m_arrValueG;
    CArray<DWORD> m_arrValueH;
    CArray<CString> m_arrText2;
    CArray<CString> m_arrText3;
};

// The two numbers, then records A, B to J, K to M, the byte, N, text 1, text 2, text 3;
// count: A. A count of 0 on the wire keeps the lists.
class MORWENTHAL_API CMsgRoomUserList : public CData {
public:
    CMsgRoomUserList() = default;
    ~CMsgRoomUserList() override;
    void PackToBuf() override;
    BOOL LoadFromBuf() override;

    DWORD m_dwValue1 = 0;
    DWORD m_dwValue2 = 0;
    CArray<DWORD> m_arrValueA;
    CArray<CString> m_arrText1;
    CArray<DWORD> m_arrValueB;
    CArray<DWORD> m_arrValueC;
    CArray<DWORD> m_arrValueD;
    CArray<DWORD> m_arrValueE;
    CArray<DWORD> m_arrValueF;
    CArray<DWORD> m_arrValueG;
    CArray<DWORD> m_arrValueH;
    CArray<DWORD> m_arrValueI;
    CArray<DWORD> m_arrValueJ;
    CArray<CString> m_arrText2;
    CArray<DWORD> m_arrValueK;
    CArray<DWORD> m_arrValueL;
    CArray<DWORD> m_arrValueM;
    CArray<BYTE> m_arrByte;
    CArray<DWORD> m_arrValueN;
    CArray<CString> m_arrText3;
};

// The number, then records A, text 1 to text 11; count: text 1. Loading always empties the
// lists first, also for a count of 0.
class MORWENTHAL_API CMsgPeopleShow : public CData {
public:
    CMsgPeopleShow() = default;
    ~CMsgPeopleShow() override;
    void PackToBuf() override;
    BOOL LoadFromBuf() override;

    DWORD m_dwValue = 0;
    CArray<DWORD> m_arrValueA;
    CArray<CString> m_arrText1;
    CArray<CString> m_arrText2;
    CArray<CString> m_arrText3;
    CArray<CString> m_arrText4;
    CArray<CString> m_arrText5;
    CArray<CString> m_arrText6;
    CArray<CString> m_arrText7;
    CArray<CString> m_arrText8;
    CArray<CString> m_arrText9;
    CArray<CString> m_arrText10;
    CArray<CString> m_arrText11;
};
