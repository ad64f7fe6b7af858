// The fields of the friend, online and room player messages, in wire order.
#include "gamecore/MsgLists.h"

#include "FieldCodec.h"

using gamecore_detail::ZeroCount;

template <class C>
static void Walk(CMsgFriendList& m, C& c)
{
    // The lambda describes one record; its parameter is auto because the element type depends on
    // the codec.
    c.Records(m.m_arrValues.GetSize(), [&](auto& e) { e.U32(m.m_arrValues); });
}

template <class C>
static void Walk(CMsgOnlineFriend& m, C& c)
{
    // The four lists are parallel: element i of each makes up record i. The count comes from
    // m_arrValueA alone, so whoever fills the message must keep the others at the same length.
    c.Records(m.m_arrValueA.GetSize(), [&](auto& e) {
        e.U32(m.m_arrValueA);
        e.U8(m.m_arrByteB);
        e.U32(m.m_arrValueC);
        e.U32(m.m_arrValueD);
    });
}

template <class C>
static void Walk(CMsgShowOnlinePeople& m, C& c)
{
    // The count comes from m_arrValueB, although m_arrValueA is the first field of a record.
    c.Records(m.m_arrValueB.GetSize(), [&](auto& e) {
        e.U32(m.m_arrValueA);
        e.U32(m.m_arrValueB);
        e.Text(m.m_arrText1);
        e.Text(m.m_arrText2);
    });
}

template <class C>
static void Walk(CMsgUserList& m, C& c)
{
    c.U32(m.m_dwValue);
    // A record is eight values followed by three texts, each taken from its own list.
    c.Records(m.m_arrValueA.GetSize(), [&](auto& e) {
        for (CArray<DWORD>* list : {&m.m_arrValueA, &m.m_arrValueB, &m.m_arrValueC, &m.m_arrValueD, &m.m_arrValueE,
                                    &m.m_arrValueF, &m.m_arrValueG, &m.m_arrValueH})
            e.U32(*list);
        for (CArray<CString>* list : {&m.m_arrText1, &m.m_arrText2, &m.m_arrText3}) e.Text(*list);
    });
}

template <class C>
static void Walk(CMsgRoomUserList& m, C& c)
{
    c.U32(m.m_dwValue1);
    c.U32(m.m_dwValue2);
    c.Records(m.m_arrValueA.GetSize(), [&](auto& e) {
        for (CArray<DWORD>* list : {&m.m_arrValueA, &m.m_arrValueB, &m.m_arrValueC, &m.m_arrValueD, &m.m_arrValueE,
                                    &m.m_arrValueF, &m.m_arrValueG, &m.m_arrValueH, &m.m_arrValueI, &m.m_arrValueJ,
                                    &m.m_arrValueK, &m.m_arrValueL, &m.m_arrValueM})
            e.U32(*list);
        // The byte sits between the thirteen values above and m_arrValueN, which is why N is not
        // in the loop: moving it there would swap the two on the wire. A record has 13 + 1 + 1 + 3
        // = 18 fields.
        e.U8(m.m_arrByte);
        e.U32(m.m_arrValueN);
        for (CArray<CString>* list : {&m.m_arrText1, &m.m_arrText2, &m.m_arrText3}) e.Text(*list);
    });
}

template <class C>
static void Walk(CMsgPeopleShow& m, C& c)
{
    c.U32(m.m_dwValue);
    // Counted by m_arrText1, not by the value list that opens each record. This is the one walk
    // here that passes ZeroCount::Empties; the others leave that argument at its default.
    c.Records(
        m.m_arrText1.GetSize(),
        [&](auto& e) {
            e.U32(m.m_arrValueA);
            for (CArray<CString>* list : {&m.m_arrText1, &m.m_arrText2, &m.m_arrText3, &m.m_arrText4, &m.m_arrText5,
                                          &m.m_arrText6, &m.m_arrText7, &m.m_arrText8, &m.m_arrText9, &m.m_arrText10,
                                          &m.m_arrText11})
                e.Text(*list);
        },
        ZeroCount::Empties);
}

// CMsgOnlineFriend is the one message of this group registered as Checked.
GAME_MESSAGE(CMsgFriendList, CData, Direct)
GAME_MESSAGE(CMsgOnlineFriend, CData, Checked)
GAME_MESSAGE(CMsgShowOnlinePeople, CData, Direct)
GAME_MESSAGE(CMsgUserList, CData, Direct)
GAME_MESSAGE(CMsgRoomUserList, CData, Direct)
GAME_MESSAGE(CMsgPeopleShow, CData, Direct)
