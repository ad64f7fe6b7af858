// The fields of the mahjong game messages, in wire order; a derived class's walk lists only
// the fields it adds.
#include "gamecore/MsgMahjong.h"

#include "FieldCodec.h"

// Lays out two families of messages and two that stand alone. CMsgMJ is the base of four messages,
// while CMsgRule, CMsgChuPai and CMsgXianShiPai form a chain in which each adds to the one before.
// The GAME_MESSAGE lines name the direct base of each class, and value numbers in a derived walk
// carry on from its base: CMsgMJ ends at 5, so its derived messages start at 6.
template <class C>
static void Walk(CMsgMJ& m, C& c)
{
    for (DWORD* value : {&m.m_dwValue1, &m.m_dwValue2, &m.m_dwValue3, &m.m_dwValue4, &m.m_dwValue5}) c.U32(*value);
    c.Text(m.m_strText);
}

template <class C>
static void Walk(CMsgMJ1& m, C& c)
{
    c.U32(m.m_dwValue6);
    c.U32(m.m_dwValue7);
    // Not interchangeable with Text, which the base walk uses for m_strText.
    c.TextEmptiedOnZero(m.m_strText2);
}

template <class C>
static void Walk(CMsgMJ2& m, C& c)
{
    for (DWORD* value : {&m.m_dwValue6, &m.m_dwValue7, &m.m_dwValue8, &m.m_dwValue9, &m.m_dwValue10, &m.m_dwValue11})
        c.U32(*value);
}

template <class C>
static void Walk(CMsgGameInfo& m, C& c)
{
    c.U32(m.m_dwValue6);
    c.U32(m.m_dwValue7);
    c.U32(m.m_dwValue8);
    c.Records(m.m_arrValues.GetSize(), [&](auto& e) { e.U32(m.m_arrValues); });
    // Follows the list, so its position on the wire moves with the number of records.
    c.U32(m.m_dwValue9);
}

template <class C>
static void Walk(CMsgGameInfo_Pai& m, C& c)
{
    c.U32(m.m_dwValue6);
    c.U32(m.m_dwValue7);
    c.Records(m.m_arrValues.GetSize(), [&](auto& e) { e.U32(m.m_arrValues); });
}

template <class C>
static void Walk(CMsgRule& m, C& c)
{
    for (DWORD* value : {&m.m_dwValue1, &m.m_dwValue2, &m.m_dwValue3, &m.m_dwValue4, &m.m_dwValue5, &m.m_dwValue6,
                         &m.m_dwValue7, &m.m_dwValue8, &m.m_dwValue9, &m.m_dwValue10})
        c.U32(*value);
}

template <class C>
static void Walk(CMsgChuPai& m, C& c)
{
    // Numbered from 11 because CMsgRule already holds values 1 to 10.
    c.U32(m.m_dwValue11);
    c.U32(m.m_dwValue12);
    c.U32(m.m_dwValue13);
}

template <class C>
static void Walk(CMsgXianShiPai& m, C& c)
{
    // The third level of the chain: this list adds to the ten values of CMsgRule and the three of
    // CMsgChuPai.
    c.Records(m.m_arrValues.GetSize(), [&](auto& e) { e.U32(m.m_arrValues); });
}

template <class C>
static void Walk(CMsgEndLun& m, C& c)
{
    c.Records(m.m_arrValues.GetSize(), [&](auto& e) { e.U32(m.m_arrValues); });
}

template <class C>
static void Walk(CMsgAutoStart& m, C& c)
{
    // The list comes before the four values here, so they cannot be found at a fixed offset.
    c.Records(m.m_arrValues.GetSize(), [&](auto& e) { e.U32(m.m_arrValues); });
    for (DWORD* value : {&m.m_dwValue1, &m.m_dwValue2, &m.m_dwValue3, &m.m_dwValue4}) c.U32(*value);
}

GAME_MESSAGE(CMsgMJ, CData, Direct)
GAME_MESSAGE(CMsgMJ1, CMsgMJ, Direct)
GAME_MESSAGE(CMsgMJ2, CMsgMJ, Direct)
GAME_MESSAGE(CMsgGameInfo, CMsgMJ, Direct)
GAME_MESSAGE(CMsgGameInfo_Pai, CMsgMJ, Direct)
GAME_MESSAGE(CMsgRule, CData, Direct)
GAME_MESSAGE(CMsgChuPai, CMsgRule, Direct)
GAME_MESSAGE(CMsgXianShiPai, CMsgChuPai, Direct)
GAME_MESSAGE(CMsgEndLun, CData, Direct)
GAME_MESSAGE(CMsgAutoStart, CData, Direct)
