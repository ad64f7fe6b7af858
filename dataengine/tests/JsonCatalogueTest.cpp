// The particular rules of the object, online and proxy families, pinned with exact bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Buffer.h"
#include "dataengine/ObjectMessages.h"
#include "dataengine/OnlineMessages.h"
#include "dataengine/ProxyMessages.h"

namespace {

// A failed encode returns a marker that equals no JSON body, so exact comparisons and searches for
// an expected member then fail.
std::string Encode(CPacket& packet)
{
    CBuffer out;
    if (!packet.EncodeBody(&out)) return "<failed>";
    return std::string(reinterpret_cast<const char*>(out.m_pData), out.m_dwLength);
}

// Loads from a private writable copy, so string literals can be passed as bodies.
BOOL Load(CPacket& packet, const std::string& body)
{
    std::vector<BYTE> bytes(body.begin(), body.end());
    return packet.LoadPacket(bytes.data(), static_cast<DWORD>(bytes.size()));
}

// Compares whole bodies, so a renamed, added or missing member shows up at once.
TEST(ObjectFamily, WrittenBytes)
{
    // carrierid is left alone and still goes out as 0: unset fields are written with their
    // defaults.
    CRoomListReq rooms;
    rooms.gameid = 5;
    rooms.platformid = 2;
    EXPECT_EQ("{\"carrierid\":0,\"gameid\":5,\"platformid\":2}\n", Encode(rooms));

    CRegUserReq2 reg;
    reg.User_ID = "\xd5\xc5";  // GBK bytes go out raw
    EXPECT_EQ("{\"Address\":\"\",\"Card\":\"\",\"Email\":\"\",\"IP\":\"\",\"Mac_Addr\":{\"Mac1\":\"0\",\"Mac2\":\"0\"},"
              "\"Password\":\"\",\"Photo\":0,\"RealName\":\"\",\"Sex\":0,\"Src_Addr\":{\"Type_ID\":-1,\"User_ID\":"
              "\"\xd5\xc5\"},\"Tel\":\"\"}\n",
              Encode(reg))
        << "no bind address while its type is -1";
    // The type alone brings the bind address in. Its user name is still empty and is written that
    // way.
    reg.Bind_Type_ID = 2;
    EXPECT_NE(std::string::npos, Encode(reg).find("\"Bind_Addr\":{\"Type_ID\":2,\"User_ID\":\"\"}"));
}

TEST(ObjectFamily, LowBytesGoOutAsTheByteValue)
{
    // Only the low byte of the field travels, as the number 0 to 255 that the byte holds.
    CCustomFaceOperaReq2 face;
    face.UserID = 7;
    // 0x1C8 is 456. Its low byte 0xC8 goes out as 200, and the 0x100 above it does not travel.
    face.Opera = 0x1C8;
    EXPECT_EQ("{\"Opera\":200,\"UserID\":7}\n", Encode(face));
    CUserLoginReq2 login;
    login.Type_ID = 1;
    // With all eight bits set the byte must be written as 255, not as -1.
    login.LoginType = 0xFF;
    // The comma in the searched text ends the number, so a longer one such as 2550 would not
    // match.
    EXPECT_NE(std::string::npos, Encode(login).find("\"LoginType\":255,"));

    // Reading stores the low 8 bits of what came, signed or not, and keeps the rest.
    const struct {
        const char* body;
        // The whole field expected after the load, upper bits included.
        DWORD opera;
    } reads[] = {{"{\"Opera\":200}", 0x1C8}, {"{\"Opera\":-56}", 0x1C8}, {"{\"Opera\":3}", 0x103}};
    for (const auto& read : reads) {
        // Set again for each row so that the upper bits are known. 200 and -56 share the byte
        // 0xC8, so both turn 0x1FF into 0x1C8, and 3 gives 0x103.
        face.Opera = 0x1FF;
        ASSERT_TRUE(Load(face, read.body)) << read.body;
        EXPECT_EQ(read.opera, face.Opera) << read.body;
    }
}

// Type_ID decides how the password travels: coded for 0, as plain text for 1.
TEST(ObjectFamily, LoginPasswordCoding)
{
    CUserLoginReq2 request;
    request.Type_ID = 0;
    request.Password = "secret";
    const std::string coded = Encode(request);
    EXPECT_EQ(std::string::npos, coded.find("secret"));
    // A new object, so the password checked below can only come from decoding the body.
    CUserLoginReq2 back;
    ASSERT_TRUE(Load(back, coded));
    EXPECT_EQ(CString("secret"), back.Password);

    // An empty password is written as an empty string even while Type_ID is 0.
    request.Password.Empty();
    EXPECT_NE(std::string::npos, Encode(request).find("\"Password\":\"\""));
    request.Type_ID = 1;
    request.Password = "plain";
    EXPECT_NE(std::string::npos, Encode(request).find("\"Password\":\"plain\""));

    // A password the codec cannot carry is refused, not cut.
    request.Type_ID = 0;
    request.Password = CString('p', 256);
    CBuffer out;
    EXPECT_FALSE(request.EncodeBody(&out));
    // The refusal must leave the buffer empty, not holding half a body.
    EXPECT_EQ(0u, out.m_dwLength);
    // A code that is not well formed fails the load.
    EXPECT_FALSE(Load(back, "{\"Src_Addr\":{\"Type_ID\":0},\"Password\":\"zz\"}"));
    // Machine addresses are read only when they are strings.
    ASSERT_TRUE(Load(back, "{\"Src_Addr\":{\"Type_ID\":2},\"Mac_Addr\":{\"Mac1\":5,\"Mac2\":\"m\"}}"));
    // Mac1 arrived as the number 5. That does not fail the load, and the field keeps the address
    // it had, while the string for Mac2 is stored.
    EXPECT_EQ(CString("00-00-00-00-00-00"), back.Mac1);
    EXPECT_EQ(CString("m"), back.Mac2);
}

TEST(ObjectFamily, RoomListCounts)
{
    CRoomListResp rooms;
    // len limits the reading: three rooms are sent, two are taken, and the third slot still has
    // port 0.
    ASSERT_TRUE(Load(rooms, "{\"len\":2,\"roominfo\":[{\"port\":1},{\"port\":2},{\"port\":3}]}"));
    EXPECT_EQ(2, rooms.len);
    EXPECT_EQ(2, rooms.roominfo[1].port);
    EXPECT_EQ(0, rooms.roominfo[2].port);
    // Builds 40 rooms whose port equals their index, so port 31 in the last slot shows that the
    // first 32 were kept in order.
    std::string many = "{\"len\":40,\"roominfo\":[";
    for (int i = 0; i < 40; ++i) many += std::string(i ? "," : "") + "{\"port\":" + std::to_string(i) + "}";
    ASSERT_TRUE(Load(rooms, many + "]}"));
    EXPECT_EQ(32, rooms.len) << "cut to the capacity";
    EXPECT_EQ(31, rooms.roominfo[31].port);
    // With no rooms the list is written as null, not as an empty array.
    rooms.len = 0;
    EXPECT_EQ("{\"len\":0,\"roominfo\":null}\n", Encode(rooms));
    EXPECT_FALSE(Load(rooms, "{\"len\":1,\"roominfo\":{}}")) << "an object where an array belongs";
}

TEST(OnlineFamily, Rules)
{
    CSyncUserLogin2 login;
    // The type sent as 7 is ignored: the field stays 1 and is written back as 1. The user name
    // next to it is read.
    ASSERT_TRUE(Load(login, "{\"Src_Addr\":{\"Type_ID\":7,\"User_ID\":\"u\"}}"));
    EXPECT_EQ(1, login.Type_ID);
    EXPECT_EQ("{\"Dest_Addr\":{\"Server_ID\":0},\"Src_Addr\":{\"Type_ID\":1,\"User_ID\":\"u\"}}\n", Encode(login));

    // On a fresh record ChairID and ServerName are left out of the body. Both appear once the
    // fields are filled below.
    CRespUserLogin resp;
    EXPECT_EQ("{\"Authentic\":\"\",\"DeltaMoney\":0,\"Dest_Addr\":{\"Server_ID\":0},\"Src_Addr\":{\"Type_ID\":0,"
              "\"User_ID\":\"\"},\"hReason\":\"\",\"hRet\":0}\n",
              Encode(resp));
    resp.Server_ID = 3;
    resp.ChairID = -2;
    resp.ServerName = "s";
    EXPECT_NE(std::string::npos, Encode(resp).find("\"Dest_Addr\":{\"ChairID\":-2,\"Server_ID\":3},\"ServerName\":\"s\""));
    ASSERT_TRUE(Load(resp, "{\"ServerName\":null}"));
    EXPECT_EQ(CString("s"), resp.ServerName) << "read only when present and not null";

    // hReason is missing from the body and keeps its 4, while the negative DeltaMoney is stored
    // with its sign.
    CSyncUserLogout2 logout;
    logout.hReason = 4;
    ASSERT_TRUE(Load(logout, "{\"DeltaMoney\":-5}"));
    EXPECT_EQ(-5, logout.DeltaMoney);
    EXPECT_EQ(4, logout.hReason);

    COlServerAttrib attrib;
    // The field keeps the low 16 bits: 70000 - 65536 = 4464. A negative number is refused outright
    // and does not wrap around.
    ASSERT_TRUE(Load(attrib, "{\"gameid\":70000}"));
    EXPECT_EQ(4464, attrib.gameid);
    EXPECT_FALSE(Load(attrib, "{\"gameid\":-1}"));

    COlEnterRoomResp enter;
    EXPECT_FALSE(Load(enter, "{\"ret\":-1}"));
    // ret is stored first, then the text in sid fails the load, and port is not reached. A failed
    // load is not rolled back, so the record may be half filled.
    EXPECT_FALSE(Load(enter, "{\"ret\":5,\"sid\":\"x\",\"port\":9}"));
    EXPECT_EQ(5u, enter.ret) << "fields read before the failing one keep their values";
    EXPECT_EQ(0u, enter.port);
}

TEST(ProxyFamily, Rules)
{
    // ServerID is absent from the body of a fresh record, and loading a body without it leaves the
    // 9 in place.
    CGetUserInfo info;
    EXPECT_EQ("{\"Authentic\":\"\",\"UserID\":0}\n", Encode(info));
    info.ServerID = 9;
    ASSERT_TRUE(Load(info, "{\"UserID\":1}"));
    EXPECT_EQ(9u, info.ServerID);

    CSayGameOver over;
    // Slots without a userid are skipped and the rest are packed together. Slots 2 and 5 become
    // array elements 0 and 1, so slot positions do not survive a round trip.
    over.items[2].userid = 20;
    over.items[5].userid = 50;
    EXPECT_EQ("{\"basescore\":0,\"items\":[{\"money\":0,\"moneyBefore\":0,\"result\":0,\"score\":0,\"scoreBefore\":0,"
              "\"scoreLevel\":0,\"scorelvBefore\":0,\"userid\":20},{\"money\":0,\"moneyBefore\":0,\"result\":0,"
              "\"score\":0,\"scoreBefore\":0,\"scoreLevel\":0,\"scorelvBefore\":0,\"userid\":50}],\"logfile\":\"\","
              "\"srcid\":0}\n",
              Encode(over));
    // Twelve entries load without an error. Entry i carries userid i + 1, so slot 8 must hold 9.
    std::string twelve = "{\"items\":[";
    for (int i = 0; i < 12; ++i) twelve += std::string(i ? "," : "") + "{\"userid\":" + std::to_string(i + 1) + "}";
    ASSERT_TRUE(Load(over, twelve + "]}"));
    EXPECT_EQ(9u, over.items[8].userid);
    // A shorter list also clears the slots behind it: slot 3 held 4 from the load before and must
    // now be 0.
    ASSERT_TRUE(Load(over, "{\"items\":[{\"userid\":1},{\"userid\":2},{\"userid\":3}]}"));
    EXPECT_EQ(3u, over.items[2].userid);
    EXPECT_EQ(0u, over.items[3].userid);
    ASSERT_TRUE(Load(over, "{}"));
    EXPECT_EQ(1u, over.items[0].userid) << "items are read only when sent";
    EXPECT_FALSE(Load(over, "{\"items\":5}"));
    // No slot has a userid here, so the list is written as null.
    CSayGameOver empty;
    EXPECT_NE(std::string::npos, Encode(empty).find("\"items\":null"));

    CUserAttribSchema schema;
    // Names count from 1 and the array from 0, so Reserved4 is index 3. The tag records the kind
    // that was stored: 1 for a number, 2 for text.
    ASSERT_TRUE(Load(schema, "{\"Reserved4\":17,\"Reserved5\":\"abc\"}"));
    EXPECT_EQ(1, schema.Reserved[3].tag);
    EXPECT_EQ(17, schema.Reserved[3].number);
    EXPECT_EQ(2, schema.Reserved[4].tag);
    EXPECT_EQ(CString("abc"), schema.Reserved[4].text);
    // 3.5 is not whole and 4294967295 does not fit a signed int. The load still succeeds, and
    // Reserved5 stays text.
    ASSERT_TRUE(Load(schema, "{\"Reserved4\":3.5,\"Reserved5\":4294967295}"));
    EXPECT_EQ(17, schema.Reserved[3].number) << "other kinds leave the value as it was";
    EXPECT_EQ(2, schema.Reserved[4].tag);
    const std::string written = Encode(schema);
    EXPECT_NE(std::string::npos, written.find("\"Reserved4\":17,\"Reserved5\":\"abc\""));
    // A slot that was never given a value is left out of the body.
    EXPECT_EQ(std::string::npos, written.find("Reserved1"));
}

TEST(ProxyFamily, TruthAndTime)
{
    CSendMessageReq message;
    const std::pair<const char*, int> truths[] = {{"\"x\"", 1}, {"\"\"", 0}, {"0", 0}, {"true", 1}};
    for (const auto& row : truths) {
        // 7 is neither possible result, so a load that skipped the field would be noticed.
        message.bsend = 7;
        ASSERT_TRUE(Load(message, std::string("{\"bsend\":") + row.first + "}"));
        EXPECT_EQ(row.second, message.bsend) << row.first;
    }
    // Depends on the order of the rows: the last one, true, left 1 in the field.
    EXPECT_NE(std::string::npos, Encode(message).find("\"bsend\":1"));
    CSendMessageReq fresh;
    // A time that was not set is written as 1899-12-30, day zero of OLE dates.
    EXPECT_NE(std::string::npos, Encode(fresh).find("\"time\":\"1899-12-30 00:00:00\""));

    ASSERT_TRUE(Load(message, "{\"time\":\"2023-07-08 09:10:11\"}"));
    CDateTime expected;
    ASSERT_TRUE(expected.Parse("2023-07-08 09:10:11"));
    EXPECT_TRUE(message.time == expected);
    EXPECT_NE(std::string::npos, Encode(message).find("\"time\":\"2023-07-08 09:10:11\""));
    // Text that is no date, a day that does not exist, a number and null. The load succeeds for
    // all four, so a reader has to look at the status to learn that the time is unusable.
    const char* bad[] = {"\"no date\"", "\"2023-02-30 00:00:00\"", "5", "null"};
    for (const char* row : bad) {
        ASSERT_TRUE(Load(message, std::string("{\"time\":") + row + "}")) << row;
        EXPECT_EQ(CDateTime::invalid, message.time.status) << row;
    }
    EXPECT_NE(std::string::npos, Encode(message).find("\"time\":\"Invalid DateTime\""));
    // The status alone selects the output: a null time is written as an empty string, an invalid
    // one as the words above.
    message.time.status = CDateTime::null;
    EXPECT_NE(std::string::npos, Encode(message).find("\"time\":\"\""));
}

}  // namespace
