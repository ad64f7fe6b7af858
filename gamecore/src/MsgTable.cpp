// The fields of the table and player status messages, in wire order.
#include "gamecore/MsgTable.h"

#include "FieldCodec.h"

// Lays out six flat messages: values, texts and in one case a byte, with no record lists, so the
// text lengths are what varies. The loops run over lists of member pointers, and the order inside
// the braces is the wire order, whatever the order of declaration in the class. Each message is
// registered directly on CData, so none takes fields from another.
template <class C>
static void Walk(CMsgUserStatus& m, C& c)
{
    for (DWORD* value : {&m.m_dwValue1, &m.m_dwValue2, &m.m_dwValue3, &m.m_dwValue4, &m.m_dwValue5, &m.m_dwValue6,
                         &m.m_dwValue7})
        c.U32(*value);
    c.Text(m.m_strText);
}

// The same seven values as CMsgUserStatus, then two texts instead of one. The walks are separate,
// so a change to the shared part must be made in both.
template <class C>
static void Walk(CMsgUserStatus2& m, C& c)
{
    for (DWORD* value : {&m.m_dwValue1, &m.m_dwValue2, &m.m_dwValue3, &m.m_dwValue4, &m.m_dwValue5, &m.m_dwValue6,
                         &m.m_dwValue7})
        c.U32(*value);
    c.Text(m.m_strText1);
    c.Text(m.m_strText2);
}

template <class C>
static void Walk(CMsgFreshTable& m, C& c)
{
    // The texts come first here, so the place of each value after them depends on the text
    // lengths.
    for (CString* text : {&m.m_strText1, &m.m_strText2, &m.m_strText3, &m.m_strText4, &m.m_strText5}) c.Text(*text);
    for (DWORD* value : {&m.m_dwValue1, &m.m_dwValue2, &m.m_dwValue3, &m.m_dwValue4, &m.m_dwValue5, &m.m_dwValue6,
                         &m.m_dwValue7, &m.m_dwValue8, &m.m_dwValue9, &m.m_dwValue10, &m.m_dwValue11, &m.m_dwValue12,
                         &m.m_dwValue13, &m.m_dwValue14, &m.m_dwValue15, &m.m_dwValue16, &m.m_dwValue17})
        c.U32(*value);
}

template <class C>
static void Walk(CMsgUserinfo& m, C& c)
{
    c.Text(m.m_strText1);
    c.Text(m.m_strText2);
    for (DWORD* value : {&m.m_dwValue1, &m.m_dwValue2, &m.m_dwValue3, &m.m_dwValue4, &m.m_dwValue5, &m.m_dwValue6,
                         &m.m_dwValue7, &m.m_dwValue8, &m.m_dwValue9})
        c.U32(*value);
    // Kept out of the loop above, whose pointers are to DWORD; it closes the message after the
    // nine values.
    c.U8(m.m_bByte);
}

template <class C>
static void Walk(CMsgPlayersCount& m, C& c)
{
    for (DWORD* value : {&m.m_dwValue1, &m.m_dwValue2, &m.m_dwValue3, &m.m_dwValue4, &m.m_dwValue5, &m.m_dwValue6})
        c.U32(*value);
}

template <class C>
static void Walk(CMsgUserSitDown& m, C& c)
{
    for (DWORD* value : {&m.m_dwValue1, &m.m_dwValue2, &m.m_dwValue3, &m.m_dwValue4, &m.m_dwValue5, &m.m_dwValue6,
                         &m.m_dwValue7, &m.m_dwValue8, &m.m_dwValue9, &m.m_dwValue10, &m.m_dwValue11, &m.m_dwValue12,
                         &m.m_dwValue13, &m.m_dwValue14, &m.m_dwValue15, &m.m_dwValue16, &m.m_dwValue17,
                         &m.m_dwValue18, &m.m_dwValue19, &m.m_dwValue20, &m.m_dwValue21, &m.m_dwValue22})
        c.U32(*value);
    // Placed after all 22 values, so its length does not shift any of them.
    c.Text(m.m_strText);
}

GAME_MESSAGE(CMsgUserStatus, CData, Direct)
GAME_MESSAGE(CMsgUserStatus2, CData, Direct)
GAME_MESSAGE(CMsgFreshTable, CData, Direct)
GAME_MESSAGE(CMsgUserinfo, CData, Direct)
GAME_MESSAGE(CMsgPlayersCount, CData, Direct)
GAME_MESSAGE(CMsgUserSitDown, CData, Direct)
