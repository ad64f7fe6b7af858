// The game message classes: the bytes of each class, a round trip through the frame, every
// truncation, and the load and pack rules that differ between classes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "PacketBytes.h"
#include "gamecore/FrameReader.h"
#include "gamecore/GameMessages.h"

using namespace gametest;

namespace {

// Checks the message classes against one table in which a row pairs a way to build a message with
// the field bytes expected after its header. The tests pack the rows, send them through EncodeBody
// and ReadFrame, and cut them short at all lengths. Further tests load hand-made bytes to pin down
// where classes differ: lists with a count of zero, empty texts, texts or counts larger than the
// data, and lists too long to pack.
struct MessageRow {
    const char* label;
    std::function<std::unique_ptr<CData>(bool fill)> make;
    Bytes fields;  // the expected bytes after the header
};

// Lets one row serve two needs: true gives a message with its fields set, false a newly
// constructed one to load into. The fill function is captured by value because it is called long
// after Make has returned.
template <class T>
std::function<std::unique_ptr<CData>(bool)> Make(std::function<void(T&)> fill)
{
    return [fill](bool filled) {
        auto message = std::make_unique<T>();
        if (filled) fill(*message);
        return std::unique_ptr<CData>(std::move(message));
    };
}

// Callers name T themselves: a braced list of plain integers would be deduced as int and clash
// with a list of DWORD or BYTE.
template <class T>
void Values(CArray<T>& list, std::initializer_list<T> values)
{
    for (T v : values) list.Add(v);
}

void Texts(CArray<CString>& list, std::initializer_list<const char*> values)
{
    for (const char* v : values) list.Add(v);
}

// Both ends are included: from 1 to 5 writes five numbers, 20 bytes. The Wire comes in as a copy
// and goes out again, so calls can be nested around further fields.
Wire Numbers(Wire w, DWORD from, DWORD to)
{
    for (DWORD v = from; v <= to; ++v) w.u32(v);
    return w;
}

const std::vector<MessageRow>& Rows()
{
    // Built once and shared by the table tests. The Wire expression sets the expected order, not
    // the order of the assignments: CMsgInfo has its text assigned before the third number but
    // written after it. A text is a 16-bit length and its bytes, a list a 16-bit count and its
    // entries.
    static const std::vector<MessageRow> rows = {
        {"CMsg1", Make<CMsg1>([](CMsg1& m) { m.m_dwValue1 = 1; m.m_dwValue2 = 2; m.m_strText = "t1"; }),
         Wire().u32(1).u32(2).text("t1").bytes()},
        {"CMsg2", Make<CMsg2>([](CMsg2& m) { Values<DWORD>(m.m_arrValues, {5, 6}); m.m_dwValue = 7; m.m_strText = "t"; }),
         Wire().u16(2).u32(5).u32(6).u32(7).text("t").bytes()},
        {"CMsg3", Make<CMsg3>([](CMsg3& m) { m.m_dwValue1 = 1; m.m_dwValue2 = 2; }), Wire().u32(1).u32(2).bytes()},
        {"CMsg4", Make<CMsg4>([](CMsg4& m) { m.m_strText1 = "a"; m.m_strText2 = "bc"; }), Wire().text("a").text("bc").bytes()},
        {"CMsgModifyPwd", Make<CMsgModifyPwd>([](CMsgModifyPwd& m) { m.m_strText1 = "old"; m.m_strText2 = "new"; }),
         Wire().text("old").text("new").bytes()},
        {"CMsgChangePI", Make<CMsgChangePI>([](CMsgChangePI& m) {
             // Twelve bits for the twelve fields after the mask: nine texts, two bytes and one
             // number. All set, so the row covers the full order.
             m.m_dwMask = 0xFFF;
             m.m_strText1 = "a1"; m.m_bByte1 = 1; m.m_bByte2 = 2; m.m_dwValue = 3;
             m.m_strText2 = "a2"; m.m_strText3 = "a3"; m.m_strText4 = "a4"; m.m_strText5 = "a5";
             m.m_strText6 = "a6"; m.m_strText7 = "a7"; m.m_strText8 = "a8"; m.m_strText9 = "a9";
         }),
         Wire().u32(0xFFF).text("a1").u8(1).u8(2).u32(3).text("a2").text("a3").text("a4").text("a5").text("a6")
             .text("a7").text("a8").text("a9").bytes()},
        {"CMsgPerson", Make<CMsgPerson>([](CMsgPerson& m) {
             // The same kinds of fields as the row above plus a tenth text, but with no mask in
             // front of them.
             m.m_strText1 = "p1"; m.m_bByte1 = 1; m.m_bByte2 = 2; m.m_dwValue = 3;
             m.m_strText2 = "p2"; m.m_strText3 = "p3"; m.m_strText4 = "p4"; m.m_strText5 = "p5"; m.m_strText6 = "p6";
             m.m_strText7 = "p7"; m.m_strText8 = "p8"; m.m_strText9 = "p9"; m.m_strText10 = "p10";
         }),
         Wire().text("p1").u8(1).u8(2).u32(3).text("p2").text("p3").text("p4").text("p5").text("p6").text("p7")
             .text("p8").text("p9").text("p10").bytes()},
        {"CNoticeMsg", Make<CNoticeMsg>([](CNoticeMsg& m) { m.m_dwValue1 = 1; m.m_dwValue2 = 2; }),
         Wire().u32(1).u32(2).bytes()},
        {"CMsgInfo", Make<CMsgInfo>([](CMsgInfo& m) { m.m_dwValue1 = 1; m.m_dwValue2 = 2; m.m_strText = "i"; m.m_dwValue3 = 3; }),
         Wire().u32(1).u32(2).u32(3).text("i").bytes()},
        {"CMsgLogin", Make<CMsgLogin>([](CMsgLogin& m) { m.m_strText1 = "u"; m.m_strText2 = "pw"; m.m_bByte = 9; }),
         Wire().u8(9).text("u").text("pw").bytes()},
        {"CMsgPrivateCall", Make<CMsgPrivateCall>([](CMsgPrivateCall& m) {
             m.m_strText1 = "a"; m.m_strText2 = "b"; m.m_strText3 = "c";
             m.m_dwValue1 = 1; m.m_dwValue2 = 2; m.m_dwValue3 = 3; m.m_dwValue4 = 4; m.m_dwValue5 = 5;
         }),
         Numbers(Wire().text("a").text("b").text("c"), 1, 5).bytes()},
        {"CMsgFileTransfer", Make<CMsgFileTransfer>([](CMsgFileTransfer& m) {
             m.m_bByte1 = 1; m.m_bByte2 = 2; m.m_wWord = 0x0304; m.m_dwValue = 5; m.m_strText = "f";
             // The length is given because the data holds zero bytes; without it the string would
             // end at the first one and be empty.
             m.m_strData = CString("\0\1\0", 3);
         }),
         Wire().u8(1).u8(2).u16(0x0304).u32(5).text("f").text(std::string("\0\1\0", 3)).bytes()},
        {"CMsgMJ", Make<CMsgMJ>([](CMsgMJ& m) {
             m.m_dwValue1 = 1; m.m_dwValue2 = 2; m.m_dwValue3 = 3; m.m_dwValue4 = 4; m.m_dwValue5 = 5; m.m_strText = "m";
         }),
         Numbers(Wire(), 1, 5).text("m").bytes()},
        {"CMsgMJ1", Make<CMsgMJ1>([](CMsgMJ1& m) {
             // Begins with the fields of CMsgMJ in the same order; two numbers and a second text
             // follow.
             m.m_dwValue1 = 1; m.m_dwValue2 = 2; m.m_dwValue3 = 3; m.m_dwValue4 = 4; m.m_dwValue5 = 5; m.m_strText = "m";
             m.m_dwValue6 = 6; m.m_dwValue7 = 7; m.m_strText2 = "n";
         }),
         Numbers(Wire(), 1, 5).text("m").u32(6).u32(7).text("n").bytes()},
        {"CMsgMJ2", Make<CMsgMJ2>([](CMsgMJ2& m) {
             m.m_dwValue1 = 1; m.m_dwValue2 = 2; m.m_dwValue3 = 3; m.m_dwValue4 = 4; m.m_dwValue5 = 5; m.m_strText = "m";
             m.m_dwValue6 = 6; m.m_dwValue7 = 7; m.m_dwValue8 = 8; m.m_dwValue9 = 9; m.m_dwValue10 = 10; m.m_dwValue11 = 11;
         }),
         Numbers(Numbers(Wire(), 1, 5).text("m"), 6, 11).bytes()},
        {"CMsgGameInfo", Make<CMsgGameInfo>([](CMsgGameInfo& m) {
             m.m_dwValue1 = 1; m.m_dwValue2 = 2; m.m_dwValue3 = 3; m.m_dwValue4 = 4; m.m_dwValue5 = 5; m.m_strText = "m";
             // The list sits between the eighth and ninth number, so its count of 2 and the
             // entries 20 and 21 come before the 9.
             m.m_dwValue6 = 6; m.m_dwValue7 = 7; m.m_dwValue8 = 8; Values<DWORD>(m.m_arrValues, {20, 21}); m.m_dwValue9 = 9;
         }),
         Numbers(Numbers(Wire(), 1, 5).text("m"), 6, 8).u16(2).u32(20).u32(21).u32(9).bytes()},
        {"CMsgGameInfo_Pai", Make<CMsgGameInfo_Pai>([](CMsgGameInfo_Pai& m) {
             m.m_dwValue1 = 1; m.m_dwValue2 = 2; m.m_dwValue3 = 3; m.m_dwValue4 = 4; m.m_dwValue5 = 5; m.m_strText = "m";
             m.m_dwValue6 = 6; m.m_dwValue7 = 7; Values<DWORD>(m.m_arrValues, {20});
         }),
         Numbers(Numbers(Wire(), 1, 5).text("m"), 6, 7).u16(1).u32(20).bytes()},
        {"CMsgRule", Make<CMsgRule>([](CMsgRule& m) {
             // Numbered in order, no two fields share a value, so a pair swapped on the wire shows
             // up in the comparison.
             DWORD v = 1;
             for (DWORD* f : {&m.m_dwValue1, &m.m_dwValue2, &m.m_dwValue3, &m.m_dwValue4, &m.m_dwValue5, &m.m_dwValue6,
                              &m.m_dwValue7, &m.m_dwValue8, &m.m_dwValue9, &m.m_dwValue10})
                 *f = v++;
         }),
         Numbers(Wire(), 1, 10).bytes()},
        {"CMsgChuPai", Make<CMsgChuPai>([](CMsgChuPai& m) {
             DWORD v = 1;
             for (DWORD* f : {&m.m_dwValue1, &m.m_dwValue2, &m.m_dwValue3, &m.m_dwValue4, &m.m_dwValue5, &m.m_dwValue6,
                              &m.m_dwValue7, &m.m_dwValue8, &m.m_dwValue9, &m.m_dwValue10, &m.m_dwValue11,
                              &m.m_dwValue12, &m.m_dwValue13})
                 *f = v++;
         }),
         Numbers(Wire(), 1, 13).bytes()},
        {"CMsgXianShiPai", Make<CMsgXianShiPai>([](CMsgXianShiPai& m) {
             DWORD v = 1;
             for (DWORD* f : {&m.m_dwValue1, &m.m_dwValue2, &m.m_dwValue3, &m.m_dwValue4, &m.m_dwValue5, &m.m_dwValue6,
                              &m.m_dwValue7, &m.m_dwValue8, &m.m_dwValue9, &m.m_dwValue10, &m.m_dwValue11,
                              &m.m_dwValue12, &m.m_dwValue13})
                 *f = v++;
             Values<DWORD>(m.m_arrValues, {30, 31, 32});
         }),
         Numbers(Wire(), 1, 13).u16(3).u32(30).u32(31).u32(32).bytes()},
        {"CMsgEndLun", Make<CMsgEndLun>([](CMsgEndLun& m) { Values<DWORD>(m.m_arrValues, {1, 2, 3}); }),
         Wire().u16(3).u32(1).u32(2).u32(3).bytes()},
        {"CMsgAutoStart", Make<CMsgAutoStart>([](CMsgAutoStart& m) {
             // The one list entry is 1 and the four numbers go on from 2, so a single run from 1
             // to 5 after the count covers both.
             Values<DWORD>(m.m_arrValues, {1});
             m.m_dwValue1 = 2; m.m_dwValue2 = 3; m.m_dwValue3 = 4; m.m_dwValue4 = 5;
         }),
         Numbers(Wire().u16(1), 1, 5).bytes()},
        {"CMsgUserStatus", Make<CMsgUserStatus>([](CMsgUserStatus& m) {
             // The text is assigned second but travels last, after all seven numbers.
             m.m_dwValue1 = 1; m.m_strText = "s"; m.m_dwValue2 = 2; m.m_dwValue3 = 3; m.m_dwValue4 = 4;
             m.m_dwValue5 = 5; m.m_dwValue6 = 6; m.m_dwValue7 = 7;
         }),
         Numbers(Wire(), 1, 7).text("s").bytes()},
        {"CMsgUserStatus2", Make<CMsgUserStatus2>([](CMsgUserStatus2& m) {
             m.m_dwValue1 = 1; m.m_strText1 = "s1"; m.m_dwValue2 = 2; m.m_dwValue3 = 3; m.m_dwValue4 = 4;
             m.m_dwValue5 = 5; m.m_dwValue6 = 6; m.m_dwValue7 = 7; m.m_strText2 = "s2";
         }),
         Numbers(Wire(), 1, 7).text("s1").text("s2").bytes()},
        {"CMsgFreshTable", Make<CMsgFreshTable>([](CMsgFreshTable& m) {
             m.m_strText1 = "f1"; m.m_strText2 = "f2"; m.m_strText3 = "f3"; m.m_strText4 = "f4"; m.m_strText5 = "f5";
             DWORD v = 1;
             for (DWORD* f : {&m.m_dwValue1, &m.m_dwValue2, &m.m_dwValue3, &m.m_dwValue4, &m.m_dwValue5, &m.m_dwValue6,
                              &m.m_dwValue7, &m.m_dwValue8, &m.m_dwValue9, &m.m_dwValue10, &m.m_dwValue11,
                              &m.m_dwValue12, &m.m_dwValue13, &m.m_dwValue14, &m.m_dwValue15, &m.m_dwValue16,
                              &m.m_dwValue17})
                 *f = v++;
         }),
         Numbers(Wire().text("f1").text("f2").text("f3").text("f4").text("f5"), 1, 17).bytes()},
        {"CMsgUserinfo", Make<CMsgUserinfo>([](CMsgUserinfo& m) {
             m.m_strText1 = "u1"; m.m_strText2 = "u2";
             DWORD v = 1;
             for (DWORD* f : {&m.m_dwValue1, &m.m_dwValue2, &m.m_dwValue3, &m.m_dwValue4, &m.m_dwValue5, &m.m_dwValue6,
                              &m.m_dwValue7, &m.m_dwValue8, &m.m_dwValue9})
                 *f = v++;
             // A single byte closes the message, after the nine numbers.
             // FieldsAfterAFailedReadKeepTheirValues relies on that place.
             m.m_bByte = 10;
         }),
         Numbers(Wire().text("u1").text("u2"), 1, 9).u8(10).bytes()},
        {"CMsgPlayersCount", Make<CMsgPlayersCount>([](CMsgPlayersCount& m) {
             DWORD v = 1;
             for (DWORD* f : {&m.m_dwValue1, &m.m_dwValue2, &m.m_dwValue3, &m.m_dwValue4, &m.m_dwValue5, &m.m_dwValue6})
                 *f = v++;
         }),
         Numbers(Wire(), 1, 6).bytes()},
        {"CMsgUserSitDown", Make<CMsgUserSitDown>([](CMsgUserSitDown& m) {
             DWORD v = 1;
             for (DWORD* f : {&m.m_dwValue1, &m.m_dwValue2, &m.m_dwValue3, &m.m_dwValue4, &m.m_dwValue5, &m.m_dwValue6,
                              &m.m_dwValue7, &m.m_dwValue8, &m.m_dwValue9, &m.m_dwValue10, &m.m_dwValue11,
                              &m.m_dwValue12, &m.m_dwValue13, &m.m_dwValue14, &m.m_dwValue15, &m.m_dwValue16,
                              &m.m_dwValue17, &m.m_dwValue18, &m.m_dwValue19, &m.m_dwValue20, &m.m_dwValue21,
                              &m.m_dwValue22})
                 *f = v++;
             m.m_strText = "d";
         }),
         Numbers(Wire(), 1, 22).text("d").bytes()},
        {"CMsgFriendList", Make<CMsgFriendList>([](CMsgFriendList& m) { Values<DWORD>(m.m_arrValues, {7, 8}); }),
         Wire().u16(2).u32(7).u32(8).bytes()},
        {"CMsgOnlineFriend", Make<CMsgOnlineFriend>([](CMsgOnlineFriend& m) {
             // The four lists are columns of one set of records and travel record by record: 1, 2,
             // 3, 4 and then 5, 6, 7, 8, with the second member of a record a single byte. One
             // count of 2 stands before them all.
             Values<DWORD>(m.m_arrValueA, {1, 5});
             Values<BYTE>(m.m_arrByteB, {2, 6});
             Values<DWORD>(m.m_arrValueC, {3, 7});
             Values<DWORD>(m.m_arrValueD, {4, 8});
         }),
         Wire().u16(2).u32(1).u8(2).u32(3).u32(4).u32(5).u8(6).u32(7).u32(8).bytes()},
        {"CMsgShowOnlinePeople", Make<CMsgShowOnlinePeople>([](CMsgShowOnlinePeople& m) {
             Values<DWORD>(m.m_arrValueA, {1});
             Values<DWORD>(m.m_arrValueB, {2});
             Texts(m.m_arrText1, {"a"});
             // An empty text still puts its length of zero on the wire, so the record keeps its
             // shape.
             Texts(m.m_arrText2, {""});
         }),
         Wire().u16(1).u32(1).u32(2).text("a").text("").bytes()},
        {"CMsgUserList", Make<CMsgUserList>([](CMsgUserList& m) {
             m.m_dwValue = 9;
             DWORD v = 1;
             // One entry in each of the eight lists makes one record, so the values 1 to 8 lie
             // side by side after the count.
             for (CArray<DWORD>* l : {&m.m_arrValueA, &m.m_arrValueB, &m.m_arrValueC, &m.m_arrValueD, &m.m_arrValueE,
                                      &m.m_arrValueF, &m.m_arrValueG, &m.m_arrValueH})
                 l->Add(v++);
             Texts(m.m_arrText1, {"x"});
             Texts(m.m_arrText2, {"y"});
             Texts(m.m_arrText3, {"z"});
         }),
         Numbers(Wire().u32(9).u16(1), 1, 8).text("x").text("y").text("z").bytes()},
        {"CMsgRoomUserList", Make<CMsgRoomUserList>([](CMsgRoomUserList& m) {
             m.m_dwValue1 = 1;
             m.m_dwValue2 = 2;
             DWORD v = 10;
             // Thirteen lists take the values 10 to 22; the byte 23 and the number 24 complete the
             // numeric part of the record, with three texts after it.
             for (CArray<DWORD>* l : {&m.m_arrValueA, &m.m_arrValueB, &m.m_arrValueC, &m.m_arrValueD, &m.m_arrValueE,
                                      &m.m_arrValueF, &m.m_arrValueG, &m.m_arrValueH, &m.m_arrValueI, &m.m_arrValueJ,
                                      &m.m_arrValueK, &m.m_arrValueL, &m.m_arrValueM})
                 l->Add(v++);
             Values<BYTE>(m.m_arrByte, {23});
             Values<DWORD>(m.m_arrValueN, {24});
             Texts(m.m_arrText1, {"a"});
             Texts(m.m_arrText2, {"b"});
             Texts(m.m_arrText3, {"c"});
         }),
         Numbers(Wire().u32(1).u32(2).u16(1), 10, 22).u8(23).u32(24).text("a").text("b").text("c").bytes()},
        {"CMsgPeopleShow", Make<CMsgPeopleShow>([](CMsgPeopleShow& m) {
             m.m_dwValue = 1;
             // One number and eleven texts form a record. All the lists need the same number of
             // entries, as a single count stands for them.
             Values<DWORD>(m.m_arrValueA, {2});
             Texts(m.m_arrText1, {"t1"}); Texts(m.m_arrText2, {"t2"}); Texts(m.m_arrText3, {"t3"});
             Texts(m.m_arrText4, {"t4"}); Texts(m.m_arrText5, {"t5"}); Texts(m.m_arrText6, {"t6"});
             Texts(m.m_arrText7, {"t7"}); Texts(m.m_arrText8, {"t8"}); Texts(m.m_arrText9, {"t9"});
             Texts(m.m_arrText10, {"t10"}); Texts(m.m_arrText11, {"t11"});
         }),
         Wire().u32(1).u16(1).u32(2).text("t1").text("t2").text("t3").text("t4").text("t5").text("t6").text("t7")
             .text("t8").text("t9").text("t10").text("t11").bytes()},
    };
    return rows;
}

Bytes WithHeader(const Bytes& fields)
{
    // The head values must stay the same as those in SetHeader, or the comparisons of whole
    // messages fail. Three numbers and one byte make 13 bytes.
    Bytes all = Wire().header(0x10, 0x20, 0x30, 0x40).bytes();
    all.insert(all.end(), fields.begin(), fields.end());
    return all;
}

void SetHeader(CData& d)
{
    d.m_dwHead1 = 0x10;
    d.m_dwHead2 = 0x20;
    d.m_dwHead3 = 0x30;
    d.m_bHead4 = 0x40;
}

TEST(GameMessages, EveryClassPacksItsFieldsInWireOrder)
{
    // A fixed count, so a row that gets lost is noticed. It has to be raised with a new class.
    ASSERT_EQ(Rows().size(), 34u);
    for (const MessageRow& row : Rows()) {
        std::unique_ptr<CData> message = row.make(true);
        SetHeader(*message);
        message->PackToBuf();
        EXPECT_EQ(PacketBytes(*message), WithHeader(row.fields)) << row.label;
    }
}

TEST(GameMessages, EveryClassComesBackThroughTheFrame)
{
    for (const MessageRow& row : Rows()) {
        std::unique_ptr<CData> sent = row.make(true);
        SetHeader(*sent);
        CBuffer wire;
        ASSERT_GT(static_cast<CPacket&>(*sent).EncodeBody(&wire), 0) << row.label;
        const gamecore::FrameResult frame = gamecore::ReadFrame(&wire);
        ASSERT_EQ(frame.status, gamecore::FrameStatus::Packet) << row.label;
        std::unique_ptr<CData> received(static_cast<CData*>(frame.packet));
        // The last head value is a single byte at the end of the header, so finding it intact
        // shows that the header came through whole.
        EXPECT_EQ(received->m_bHead4, 0x40) << row.label;

        std::unique_ptr<CData> loaded = row.make(false);
        *loaded = *received;  // the CData part: buffer, size and header
        ASSERT_EQ(loaded->LoadFromBuf(), 1) << row.label;
        // Packing the loaded message again compares all its fields at once, with no code for the
        // separate classes.
        loaded->PackToBuf();
        EXPECT_EQ(PacketBytes(*loaded), WithHeader(row.fields)) << row.label;
    }
}

TEST(GameMessages, EveryTruncationFailsWithoutReadingPastTheData)
{
    for (const MessageRow& row : Rows()) {
        const Bytes full = WithHeader(row.fields);
        // Starts at 0, so the cuts fall inside the 13 header bytes as well as in the fields. A
        // CMsg3 message has 13 + 8 = 21 bytes and is cut at 0 to 20.
        for (size_t size = 0; size < full.size(); ++size) {
            std::unique_ptr<CData> message = row.make(false);
            // The whole message lies in the buffer: only the size says where the data ends.
            std::memcpy(message->m_Buffer, full.data(), full.size());
            message->m_nSize = static_cast<int>(size);
            EXPECT_EQ(message->LoadFromBuf(), 0) << row.label << " cut at " << size;
            // The bytes past the cut are valid and would load without complaint, so the cursor is
            // what shows whether the reader kept to the size.
            EXPECT_LE(message->m_nCursor, static_cast<int>(size)) << row.label;
        }
    }
}

// Loads fields given as bytes after a header into message.
BOOL LoadFields(CData& message, const Bytes& fields)
{
    // There is no check on the size here: the fields plus the 13 header bytes must fit into the
    // message's buffer.
    const Bytes all = WithHeader(fields);
    std::memcpy(message.m_Buffer, all.data(), all.size());
    message.m_nSize = static_cast<int>(all.size());
    return message.LoadFromBuf();
}

TEST(GameMessages, ChangeMaskPicksFieldsInTableOrder)
{
    CMsgChangePI m;
    // Two bits are set, and the two fields they select are the byte and the number. The text is
    // filled in but its bit is clear, so it must not appear.
    m.m_dwMask = 0x102;
    m.m_bByte1 = 7;
    m.m_dwValue = 0x01020304;
    m.m_strText1 = "not sent";
    m.PackToBuf();
    EXPECT_EQ(PacketBytes(m), Wire().header(0, 0, 0, 0).u32(0x102).u8(7).u32(0x01020304).bytes());

    CMsgChangePI back;
    // Loading goes by the mask in the data, so a message with two bits set holds just the second
    // byte and the seventh text.
    ASSERT_EQ(LoadFields(back, Wire().u32(0x208).u8(5).text("seven").bytes()), 1);
    EXPECT_EQ(back.m_bByte2, 5);
    EXPECT_EQ(back.m_strText7, "seven");
    EXPECT_EQ(LoadFields(back, Wire().u32(0x001).bytes()), 0);  // the masked text is missing
}

TEST(GameMessages, CountOfZeroKeepsOrEmptiesListsByClass)
{
    CMsgEndLun endLun;
    Values<DWORD>(endLun.m_arrValues, {1, 2, 3});
    ASSERT_EQ(LoadFields(endLun, Wire().u16(0).bytes()), 1);
    // This class takes a count of zero as nothing to do and keeps the three old entries. With a
    // count of 1, below, the list is replaced and not added to.
    EXPECT_EQ(endLun.m_arrValues.GetSize(), 3);
    ASSERT_EQ(LoadFields(endLun, Wire().u16(1).u32(9).bytes()), 1);
    EXPECT_EQ(endLun.m_arrValues.GetSize(), 1);
    EXPECT_EQ(endLun.m_arrValues[0], 9u);

    CMsg2 checked;
    Values<DWORD>(checked.m_arrValues, {1, 2});
    ASSERT_EQ(LoadFields(checked, Wire().u16(0).u32(4).text("").bytes()), 1);
    // Here a count of zero does empty the list, and the number behind it is still read.
    EXPECT_EQ(checked.m_arrValues.GetSize(), 0);
    EXPECT_EQ(checked.m_dwValue, 4u);

    CMsgPeopleShow show;
    Texts(show.m_arrText1, {"a"});
    Values<DWORD>(show.m_arrValueA, {1});
    ASSERT_EQ(LoadFields(show, Wire().u32(3).u16(0).bytes()), 1);
    // The text list is emptied together with the number list, so the columns stay equally long.
    EXPECT_EQ(show.m_arrText1.GetSize(), 0);
    EXPECT_EQ(show.m_arrValueA.GetSize(), 0);

    CMsgAutoStart autoStart;  // goes on after an empty list
    Values<DWORD>(autoStart.m_arrValues, {8});
    ASSERT_EQ(LoadFields(autoStart, Wire().u16(0).u32(1).u32(2).u32(3).u32(4).bytes()), 1);
    // The old entry stays, as in CMsgEndLun, but four numbers follow the list and must still be
    // loaded.
    EXPECT_EQ(autoStart.m_arrValues.GetSize(), 1);
    EXPECT_EQ(autoStart.m_dwValue4, 4u);
}

TEST(GameMessages, EmptyTextsOnTheWire)
{
    CMsg1 checked;
    checked.m_strText = "kept?";
    ASSERT_EQ(LoadFields(checked, Wire().u32(1).u32(2).text("").bytes()), 1);
    // An empty text on the wire clears the field in this class; CMsgMJ below leaves the old text
    // in place.
    EXPECT_TRUE(checked.m_strText.IsEmpty());

    CMsgMJ direct;
    direct.m_strText = "kept";
    ASSERT_EQ(LoadFields(direct, Numbers(Wire(), 1, 5).text("").bytes()), 1);
    EXPECT_EQ(direct.m_strText, "kept");

    CMsgMJ1 mj1;
    mj1.m_strText = "kept";
    mj1.m_strText2 = "emptied";
    ASSERT_EQ(LoadFields(mj1, Numbers(Wire(), 1, 5).text("").u32(6).u32(7).text("").bytes()), 1);
    // Both rules meet in one class: an empty first text keeps the old value, an empty second one
    // clears it.
    EXPECT_EQ(mj1.m_strText, "kept");
    EXPECT_TRUE(mj1.m_strText2.IsEmpty());

    CMsgShowOnlinePeople records;
    ASSERT_EQ(LoadFields(records, Wire().u16(1).u32(1).u32(2).text("").text("b").bytes()), 1);
    // In a list of records an empty text still adds an entry; otherwise the later texts would slip
    // to the wrong record.
    ASSERT_EQ(records.m_arrText1.GetSize(), 1);
    EXPECT_TRUE(records.m_arrText1[0].IsEmpty());
}

// A number cut short ends the load: a shorter field after it must not be read from the bytes
// that were left, so the fields after the failure keep their values.
TEST(GameMessages, FieldsAfterAFailedReadKeepTheirValues)
{
    CMsgUserinfo info;  // the ninth number has 3 of its 4 bytes: the byte after it stays
    info.m_bByte = 77;
    // After the eighth number come the bytes 1, 2 and 3. A reader that went on after the failure
    // could take the 1 for the closing byte.
    EXPECT_EQ(LoadFields(info, Numbers(Wire().text("a").text("b"), 1, 8).u8(1).u8(2).u8(3).bytes()), 0);
    EXPECT_EQ(info.m_dwValue8, 8u);
    EXPECT_EQ(info.m_bByte, 77);

    CMsgChangePI change;  // the mask itself is cut: nothing it selects is read
    // Set beforehand on purpose: if the load went on with the old mask, it would pick the two byte
    // fields and fill them with 1 and 2, the remains of the cut mask.
    change.m_dwMask = CMsgChangePI::kByte1 | CMsgChangePI::kByte2;
    change.m_bByte1 = 5;
    change.m_bByte2 = 6;
    EXPECT_EQ(LoadFields(change, Wire().u8(1).u8(2).bytes()), 0);
    EXPECT_EQ(change.m_bByte1, 5);
    EXPECT_EQ(change.m_bByte2, 6);
}

// A text longer than the data that remains would have the fields after it read from inside
// the text: every class refuses such a load.
TEST(GameMessages, ATextLongerThanTheDataFailsTheLoad)
{
    CMsgInfo info;
    info.m_strText = "before";
    Bytes fields = Wire().u32(1).u32(2).u32(3).u16(50).bytes();
    // The text claims 50 bytes and 10 are there.
    fields.insert(fields.end(), 10, 'x');
    EXPECT_EQ(LoadFields(info, fields), 0);
    EXPECT_EQ(info.m_dwValue3, 3u);  // read before the text
    EXPECT_EQ(info.m_strText, "before");

    CMsgUserStatus2 status;  // the second text would have come from inside the first
    Bytes inner = Wire().text("zz").bytes();
    // The inner text is 4 bytes, a length of 2 and the letters zz. The claim is 5, one more than
    // remains, so a reader that merely skipped the first text would find a well-formed second one
    // right here.
    Bytes claim = Numbers(Wire(), 1, 7).u16(static_cast<WORD>(inner.size() + 1)).bytes();
    claim.insert(claim.end(), inner.begin(), inner.end());
    EXPECT_EQ(LoadFields(status, claim), 0);
    EXPECT_TRUE(status.m_strText2.IsEmpty());

    CMsg1 checked;
    EXPECT_EQ(LoadFields(checked, Wire().u32(1).u32(2).u16(5).u8('a').bytes()), 0);

    CMsgPeopleShow show;
    // The record stops at the length of its first text: 40 bytes are claimed and none follow.
    Bytes record = Wire().u32(1).u16(1).u32(2).u16(40).bytes();
    EXPECT_EQ(LoadFields(show, record), 0);
}

TEST(GameMessages, ARecordCountLargerThanTheDataFails)
{
    CMsgUserList users;
    // The count says 60000 but the data holds one complete record. The load fails at the second,
    // without trusting the count.
    EXPECT_EQ(LoadFields(users, Numbers(Wire().u32(9).u16(60000), 1, 8).text("x").text("y").text("z").bytes()), 0);
    EXPECT_EQ(users.m_arrValueA.GetSize(), 1);  // what was read stays

    CMsgOnlineFriend friends;
    // Three records are claimed and one is present. Its number, byte and two numbers are complete,
    // so the failure comes from the count.
    EXPECT_EQ(LoadFields(friends, Wire().u16(3).u32(1).u8(2).u32(3).u32(4).bytes()), 0);
}

// MFC exceptions are thrown as pointers, so the catch takes a pointer and must call Delete to free
// the object. An exception of another type passes through and fails the test.
template <class E, class F>
bool Throws(F&& f)
{
    try {
        f();
    } catch (E* e) {
        e->Delete();
        return true;
    }
    return false;
}

TEST(GameMessages, PacksThatCannotBeMadeThrowAndEncodeNothing)
{
    CMsg2 tooLong;  // 13 + 2 + 300 * 4 passes 1000
    for (DWORD i = 0; i < 300; ++i) tooLong.m_arrValues.Add(i);
    EXPECT_TRUE(Throws<CUserException>([&] { tooLong.PackToBuf(); }));
    CBuffer out;
    // EncodeBody does not let the exception out: it returns 0 and leaves the output empty, so no
    // part of a frame can be sent.
    EXPECT_EQ(static_cast<CPacket&>(tooLong).EncodeBody(&out), 0);
    EXPECT_EQ(out.m_dwLength, 0u);

    CMsgShowOnlinePeople uneven;
    Values<DWORD>(uneven.m_arrValueA, {1, 2});
    Values<DWORD>(uneven.m_arrValueB, {1, 2});
    // Two entries in the number lists and one in the text lists: there is no count that fits all
    // four, so the pack is refused.
    Texts(uneven.m_arrText1, {"a"});
    Texts(uneven.m_arrText2, {"b"});
    EXPECT_TRUE(Throws<CInvalidArgException>([&] { uneven.PackToBuf(); }));
    EXPECT_EQ(static_cast<CPacket&>(uneven).EncodeBody(&out), 0);
    // The same buffer as before, still empty after a second failed encode.
    EXPECT_EQ(out.m_dwLength, 0u);

    CMsgEndLun direct;  // a direct class leaves out what does not fit
    for (DWORD i = 0; i < 300; ++i) direct.m_arrValues.Add(i);
    direct.PackToBuf();
    // Header and count take 15 bytes of the 1000. The 985 left hold 246 numbers, 984 bytes, for a
    // total of 999; one more would reach 1003.
    EXPECT_EQ(direct.m_nSize, 13 + 2 + 246 * 4);
}

TEST(GameMessages, ConstructorsAndCopies)
{
    CMsgFreshTable table;
    EXPECT_EQ(table.m_dwValue12, 0u);
    // Not all the numbers start at zero: the thirteenth starts at 1, so code that builds this
    // message has to set it if it wants another value.
    EXPECT_EQ(table.m_dwValue13, 1u);
    CMsgUserSitDown sitDown;
    EXPECT_EQ(sitDown.m_dwValue10, 0u);

    CMsgLogin login;
    login.m_strText1 = "user";
    // A head value is set along with the fields, because a copy has to carry the base part as well
    // as what the class adds.
    login.m_dwHead2 = 5;
    login.m_bByte = 3;
    CMsgLogin copy(login);
    EXPECT_EQ(copy.m_strText1, "user");
    EXPECT_EQ(copy.m_dwHead2, 5u);
    CMsgLogin assigned;
    assigned = login;
    EXPECT_EQ(assigned.m_bByte, 3);
}

}  // namespace
