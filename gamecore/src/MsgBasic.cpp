// The fields of the general game messages, in wire order.
#include "gamecore/MsgBasic.h"

#include "FieldCodec.h"

// Each Walk names the fields of one message for whatever codec C it is given, so the order of its
// calls is the wire layout, and moving, adding or dropping a call changes the format for the other
// end too. The messages are taken by non-const reference because a codec may read into them. The
// GAME_MESSAGE lines at the end tie each message class to its base class and to a mode, Checked or
// Direct.
template <class C>
static void Walk(CMsg1& m, C& c)
{
    c.U32(m.m_dwValue1);
    c.U32(m.m_dwValue2);
    c.Text(m.m_strText);
}

template <class C>
static void Walk(CMsg2& m, C& c)
{
    // The size is evaluated before Records runs, so it is the number of elements held at that
    // moment.
    c.Records(m.m_arrValues.GetSize(), [&](auto& e) { e.U32(m.m_arrValues); });
    c.U32(m.m_dwValue);
    c.Text(m.m_strText);
}

// The same layout as CNoticeMsg, but this one is registered as Checked and that one as Direct.
template <class C>
static void Walk(CMsg3& m, C& c)
{
    c.U32(m.m_dwValue1);
    c.U32(m.m_dwValue2);
}

template <class C>
static void Walk(CMsg4& m, C& c)
{
    c.Text(m.m_strText1);
    c.Text(m.m_strText2);
}

template <class C>
static void Walk(CMsgModifyPwd& m, C& c)
{
    c.Text(m.m_strText1);
    c.Text(m.m_strText2);
}

template <class C>
static void Walk(CMsgChangePI& m, C& c)
{
    c.U32(m.m_dwMask);  // read first: the fields that follow depend on it
    // Copied after the U32 call, so the tests below use a mask that was just read, not the one the
    // message held before.
    const DWORD mask = m.m_dwMask;
    // A clear bit skips the field, which then takes no place on the wire and keeps its old value
    // in the message. With kText1 and kValue set, the mask is followed by m_strText1 and m_dwValue
    // alone.
    if (mask & CMsgChangePI::kText1) c.Text(m.m_strText1);
    if (mask & CMsgChangePI::kByte1) c.U8(m.m_bByte1);
    if (mask & CMsgChangePI::kByte2) c.U8(m.m_bByte2);
    if (mask & CMsgChangePI::kValue) c.U32(m.m_dwValue);
    if (mask & CMsgChangePI::kText2) c.Text(m.m_strText2);
    if (mask & CMsgChangePI::kText3) c.Text(m.m_strText3);
    if (mask & CMsgChangePI::kText4) c.Text(m.m_strText4);
    if (mask & CMsgChangePI::kText5) c.Text(m.m_strText5);
    if (mask & CMsgChangePI::kText6) c.Text(m.m_strText6);
    if (mask & CMsgChangePI::kText7) c.Text(m.m_strText7);
    if (mask & CMsgChangePI::kText8) c.Text(m.m_strText8);
    if (mask & CMsgChangePI::kText9) c.Text(m.m_strText9);
}

template <class C>
static void Walk(CMsgPerson& m, C& c)
{
    c.Text(m.m_strText1);
    c.U8(m.m_bByte1);
    c.U8(m.m_bByte2);
    c.U32(m.m_dwValue);
    // The order of this list is the wire order. Unlike CMsgChangePI there is no mask, so all nine
    // texts are walked, empty ones included.
    for (CString* text : {&m.m_strText2, &m.m_strText3, &m.m_strText4, &m.m_strText5, &m.m_strText6,
                          &m.m_strText7, &m.m_strText8, &m.m_strText9, &m.m_strText10})
        c.Text(*text);
}

template <class C>
static void Walk(CNoticeMsg& m, C& c)
{
    c.U32(m.m_dwValue1);
    c.U32(m.m_dwValue2);
}

template <class C>
static void Walk(CMsgInfo& m, C& c)
{
    c.U32(m.m_dwValue1);
    c.U32(m.m_dwValue2);
    c.U32(m.m_dwValue3);
    c.Text(m.m_strText);
}

template <class C>
static void Walk(CMsgLogin& m, C& c)
{
    c.U8(m.m_bByte);
    c.Text(m.m_strText1);
    c.Text(m.m_strText2);
}

template <class C>
static void Walk(CMsgPrivateCall& m, C& c)
{
    c.Text(m.m_strText1);
    c.Text(m.m_strText2);
    c.Text(m.m_strText3);
    for (DWORD* value : {&m.m_dwValue1, &m.m_dwValue2, &m.m_dwValue3, &m.m_dwValue4, &m.m_dwValue5}) c.U32(*value);
}

template <class C>
static void Walk(CMsgFileTransfer& m, C& c)
{
    c.U8(m.m_bByte1);
    c.U8(m.m_bByte2);
    c.U16(m.m_wWord);
    c.U32(m.m_dwValue);
    c.Text(m.m_strText);
    // Goes through the same Text call as the field before it, so whatever limits Text sets hold
    // for the data as well.
    c.Text(m.m_strData);
}

GAME_MESSAGE(CMsg1, CData, Checked)
GAME_MESSAGE(CMsg2, CData, Checked)
GAME_MESSAGE(CMsg3, CData, Checked)
GAME_MESSAGE(CMsg4, CData, Checked)
GAME_MESSAGE(CMsgModifyPwd, CData, Checked)
GAME_MESSAGE(CMsgChangePI, CData, Checked)
GAME_MESSAGE(CMsgPerson, CData, Direct)
GAME_MESSAGE(CNoticeMsg, CData, Direct)
GAME_MESSAGE(CMsgInfo, CData, Direct)
GAME_MESSAGE(CMsgLogin, CData, Direct)
GAME_MESSAGE(CMsgPrivateCall, CData, Direct)
GAME_MESSAGE(CMsgFileTransfer, CData, Direct)
