// The SOAP catalogue: exact envelopes, a round trip of every class, and the readers' rules.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <string>

#include "FieldFiller.h"
#include "common/Buffer.h"
#include "platform/Exceptions.h"
#include "dataengine/BankerMessages.h"
#include "dataengine/FaultResp.h"
#include "dataengine/QuillarestEngine.h"
#include "dataengine/SoapMessages.h"

namespace {

// Compared byte for byte, so the CRLF line ends, the order of the namespaces and the spacing are
// all part of what is fixed. The same text wraps the documents that the loading tests build.
const std::string kHead =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
    "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
    "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\r\n"
    "<SOAP-ENV:Body>\r\n";
const std::string kTail = "</SOAP-ENV:Body>\r\n</SOAP-ENV:Envelope>\r\n";
// The host macro must expand to a string literal, because it is joined to its neighbours by
// adjacency. The attribute is more than decoration: ReaderRules shows a message without it being
// refused.
const std::string kXmlns = "xmlns=\"http://" QUILLAREST_SERVICE_HOST "/volm/schemas/\"";

// Turns a failed encoding into a text that equals no envelope, so an exact comparison fails
// visibly. The copy goes by m_dwLength and needs no terminating zero in the buffer.
std::string Encode(CPacket& packet)
{
    CBuffer out;
    if (!packet.EncodeBody(&out)) return "<failed>";
    return std::string(reinterpret_cast<const char*>(out.m_pData), out.m_dwLength);
}

// LoadPacket takes writable bytes, so the text is passed by value and the caller's string can be
// loaded again unchanged. The copy is gone when Load returns; fields checked afterwards must
// therefore hold their own data.
BOOL Load(CPacket& packet, std::string bytes)
{
    return packet.LoadPacket(reinterpret_cast<BYTE*>(&bytes[0]), static_cast<DWORD>(bytes.size()));
}

std::string Envelope(const std::string& body) { return kHead + body + kTail; }

TEST(SoapCatalogue, ExactEnvelopes)
{
    // With Type_ID 3 the password goes out as plain text and the server stands in Dest_Addr. The
    // server number is above the signed 32-bit range on purpose: printed as signed it would read
    // -294967296.
    CUserLoginReq login;
    login.Type_ID = 3;
    login.User_ID = "u1";
    login.Password = "pw";
    login.Server_ID = 4000000000u;
    EXPECT_EQ(Envelope("<UserLoginReq " + kXmlns + ">\r\n<Src_Addr>\r\n<Type_ID>3</Type_ID>\r\n<User_ID>u1</User_ID>\r\n"
                       "</Src_Addr>\r\n<Password>pw</Password>\r\n<Dest_Addr>\r\n<Server_ID>4000000000</Server_ID>\r\n"
                       "</Dest_Addr>\r\n</UserLoginReq>\r\n"),
              Encode(login));

    CSyncGameState state;
    // One field carries two numbers: the low 16 bits are written as TableID and the high 16 bits
    // as ChairID. Here 5 * 65536 + 3 = 327683 comes out as table 3, chair 5.
    state.ChairID = (5 << 16) | 3;
    EXPECT_NE(std::string::npos, Encode(state).find("<GameState>\r\n<TableID>3</TableID>\r\n<ChairID>5</ChairID>\r\n"));

    // The two halves 5 and 3 are joined into the single attribute ID 5003; GameResultAndRanks
    // reads the same text back into 5 and 3. Count decides how many entries are written, so the
    // one Result has to match Count = 1.
    CGameResult result;
    result.IDHigh = 5;
    result.IDLow = 3;
    result.Count = 1;
    result.UserID[0] = 7;
    result.Money[0] = -2;
    EXPECT_EQ(Envelope("<GameResult " + kXmlns + " ID=\"5003\" LogFile=\"\">\r\n"
                       "<Result UserID=\"7\" JG=\"0\" Money=\"-2\" Score=\"0\" LevelScore=\"0\"/>\r\n</GameResult>\r\n"),
              Encode(result));
}

// Each class writes its fields into the element of its own wire name; a packet made under
// another name gets that name's element, empty. Names match without regard to case.
TEST(SoapCatalogue, FieldsGoUnderTheClassWireName)
{
    struct Row {
        const char* label;
        std::function<CPacketRaw*(const char*)> make;
        const char* name;
        const char* field;  // an element or attribute the class writes, absent under another name
    };
    // One row for each way a class may write its fields, since each of them has to respect the
    // wire name. A class with yet another kind of writer needs a row of its own.
    const Row rows[] = {
        {"table class", [](const char* n) { return new CUserLoginReq(n); }, "UserLoginReq", "<Src_Addr>"},
        {"state class", [](const char* n) { return new CSyncUserLogin(n); }, "SyncUserLogin", "<Src_Addr>"},
        {"own writer", [](const char* n) { return new CUserLoginResp(n); }, "UserLoginResp", "<hRet>"},
        {"attributes", [](const char* n) { return new CGameResult(n); }, "GameResult", " ID=\"0\""},
        {"banker SOAP form", [](const char* n) { return new CRechargeCardReq(n); }, "RechargeCardReq", "<UserID>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        std::unique_ptr<CPacketRaw> own(row.make(row.name));
        const std::string ownText = Encode(*own);
        EXPECT_NE(std::string::npos, ownText.find(std::string("<") + row.name + " " + kXmlns)) << ownText;
        // The search for the field starts at the message name, so nothing in the envelope before
        // it can match.
        EXPECT_NE(std::string::npos, ownText.find(row.field, ownText.find(row.name))) << ownText;

        std::string lower = row.name;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // Built under the lower-case name, the packet must still count as its own class and write
        // its fields, while the element keeps the spelling it was given.
        std::unique_ptr<CPacketRaw> folded(row.make(lower.c_str()));
        const std::string foldedText = Encode(*folded);
        EXPECT_NE(std::string::npos, foldedText.find("<" + lower + " " + kXmlns)) << foldedText;
        // Lowering changes no length, so equal sizes mean that the fields are still there; an
        // element left empty would be much shorter.
        EXPECT_EQ(ownText.size(), foldedText.size()) << foldedText;

        // GetUserState is the wire name of none of the rows. The result is compared whole, which
        // shows that no field leaks into another message's element.
        std::unique_ptr<CPacketRaw> renamed(row.make("GetUserState"));
        EXPECT_EQ(Envelope("<GetUserState " + kXmlns + "/>\r\n"), Encode(*renamed));
    }
}

using Factory = std::function<CSoapMessage*()>;

// Gives a function and not an object, because the round trip needs two separate instances of each
// class. T has to derive from CSoapMessage for the returned pointer to convert.
template <class T>
Factory New()
{
    return [] { return new T(); };
}

// Fills a message through its own field description, encodes it, loads the text into a new
// instance and encodes that again. Comparing the two texts needs no comparison code per class: a
// filled field that the reader drops falls back to its default and changes the second text.
TEST(SoapCatalogue, EveryTableClassRoundTrips)
{
    const Factory classes[] = {
        New<CUserLoginReq>(), New<CSetUserStateReq>(), New<CSetUserStateResp>(), New<CUserModifyReq>(),
        New<CUserModifyResp>(), New<CResetUserPwdReq>(), New<CResetUserPwdResp>(), New<CCustomFaceOperaReq>(),
        New<CCustomFaceOperaResp>(), New<CRegUserReq>(), New<CRegUserResp>(), New<CSyncUserLogin>(),
        New<CSyncUserLogout>(), New<CSyncGameState>(), New<CGetUserState>(), New<CGetPlayerCount>(),
        New<CServerAttrib>(), New<CServerAttribSchema>(), New<CGameSorvandelique>(), New<CGameUserSchema>(),
        New<CGameUserRankReq>(), New<CGameUserRankResp>(), New<CRankAttrib>(),
    };
    for (const Factory& make : classes) {
        std::unique_ptr<CSoapMessage> original(make());
        CFieldFiller filler;
        original->DescribeXml(filler);
        const std::string first = Encode(*original);
        std::unique_ptr<CSoapMessage> copy(make());
        // Fatal on purpose, because after a failed load the comparison below would say nothing
        // about the fields.
        ASSERT_TRUE(Load(*copy, first)) << original->GetName();
        EXPECT_EQ(first, Encode(*copy)) << original->GetName();
        // Equal texts alone could both lack the message, so the first one must also hold the
        // class's element with the namespace right after its name.
        EXPECT_NE(std::string::npos, first.find(std::string("<") + original->GetName() + " xmlns="));
    }
}

// Type_ID selects the layout of the login. Type 0 codes the password and adds Login_Info, type 3
// in ExactEnvelopes writes it plainly with Dest_Addr, and type 7 writes neither of the two blocks.
TEST(SoapCatalogue, LoginPasswordForms)
{
    CUserLoginReq login;
    login.Type_ID = 0;
    login.Password = "secret";
    login.LoginType = 2;
    const std::string coded = Encode(login);
    EXPECT_EQ(std::string::npos, coded.find("secret"));
    EXPECT_NE(std::string::npos, coded.find("<Login_Info>\r\n<LoginType>2</LoginType>\r\n<Mac_Addr>\r\n"));
    EXPECT_EQ(std::string::npos, coded.find("Dest_Addr"));
    // Loading undoes the coding, so users of the message see the password itself and not the coded
    // text.
    CUserLoginReq back;
    ASSERT_TRUE(Load(back, coded));
    EXPECT_EQ(CString("secret"), back.Password);
    EXPECT_EQ(2u, back.LoginType);

    // A password longer than the codec takes fails the encoding; a malformed code the load.
    login.Password = CString('x', 256);
    CBuffer out;
    // A password of 256 characters is refused as a whole rather than cut short, and the buffer is
    // left with length 0, so no half-written document can be taken for a message.
    EXPECT_FALSE(login.EncodeBody(&out));
    EXPECT_EQ(0u, out.m_dwLength);
    EXPECT_FALSE(Load(back, Envelope("<UserLoginReq " + kXmlns +
                                     "><Src_Addr><Type_ID>0</Type_ID></Src_Addr><Password>nothex</Password>"
                                     "</UserLoginReq>")));
    // The short password replaces the 256-character one, which has just made an encoding fail.
    login.Type_ID = 7;
    login.Password = "p";
    const std::string neither = Encode(login);
    EXPECT_EQ(std::string::npos, neither.find("Login_Info"));
    EXPECT_EQ(std::string::npos, neither.find("Dest_Addr"));
}

TEST(SoapCatalogue, ReaderRules)
{
    // Names in any case; a present address without its type reads -1; unsigned numbers keep
    // their leading digits and take no sign.
    CSetUserStateReq state;
    // Element names, the attribute name and even the namespace value are in another case here, and
    // the message still loads.
    ASSERT_TRUE(Load(state, Envelope("<setuserstatereq XMLNS=\"HTTP://" QUILLAREST_SERVICE_HOST
                                     "/VOLM/SCHEMAS/\"><src_addr><user_id>a</user_id></src_addr>"
                                     "<DEST_ADDR><SERVER_ID>4294967295</SERVER_ID></DEST_ADDR></setuserstatereq>")));
    // The address is there but has no type. It reads as -1 and not 0, because 0 is a real type
    // with its own password form.
    EXPECT_EQ(-1, state.Type_ID);
    EXPECT_EQ(CString("a"), state.User_ID);
    EXPECT_EQ(4294967295u, state.Server_ID);
    // Reading stops at the first character that is no digit, so 12abc gives 12. A minus sign is
    // not accepted and gives 0, a leading space is skipped, and a number too large stops at
    // 4294967295; wrapping round would have turned 99999999999 into 1215752191.
    const std::pair<const char*, DWORD> numbers[] = {{"12abc", 12}, {"-1", 0}, {" 7", 7}, {"x", 0},
                                                     {"99999999999", 4294967295u}};
    for (const auto& number : numbers) {
        CGameUserRankReq rank;
        // Set to 5 beforehand so that a result of 0 proves the element was read and stored, not
        // passed over.
        rank.UserID = 5;
        ASSERT_TRUE(Load(rank, Envelope("<GameUserRankReq " + kXmlns + "><UserID>" + number.first +
                                        "</UserID></GameUserRankReq>")));
        EXPECT_EQ(number.second, rank.UserID) << number.first;
        EXPECT_EQ(0u, rank.GameID) << "absent: kept";
    }
    CGameUserRankReq rank;
    EXPECT_FALSE(Load(rank, Envelope("<GameUserRankReq><UserID>1</UserID></GameUserRankReq>")))
        << "no service namespace";
    // A message of another class loads as far as its children match.
    CUserModifyResp modify;
    // The root's name is not compared with the class, and hRet is found because both messages have
    // it. Whoever loads a message must therefore have picked the class by name first, as ParseSoap
    // does.
    ASSERT_TRUE(Load(modify, Envelope("<UserLoginResp " + kXmlns + "><hRet>-4</hRet></UserLoginResp>")));
    EXPECT_EQ(-4, modify.hRet);
}

TEST(SoapCatalogue, FaultLoadsOnlyIntoTheFaultClass)
{
    const std::string fault = Envelope("<SOAP-ENV:Fault><faultstring>busy</faultstring></SOAP-ENV:Fault>");
    // This packet has no fields to look for, so nothing in its own reading would notice a fault.
    // The refusal has to come before that, or an error from the server would look like an empty
    // success.
    CPacketRaw plain("GetBasicLiving");
    EXPECT_FALSE(Load(plain, fault)) << "a reader that checks nothing does not take a fault for success";
    CFaultResp resp;
    ASSERT_TRUE(Load(resp, fault));
    EXPECT_EQ(CString("busy"), resp.faultstring);
    CPacket* parsed = nullptr;
    // ParseSoap chooses the class from the element in the body and loads it in the same call. Its
    // length is a WORD, so one document can have at most 65535 bytes.
    ASSERT_TRUE(GetQuillarestEngine()->ParseSoap(&parsed, reinterpret_cast<const BYTE*>(fault.data()),
                                                 static_cast<WORD>(fault.size())));
    EXPECT_EQ(CString("busy"), dynamic_cast<CFaultResp*>(parsed)->faultstring);
    parsed->Release();
}

// A packet comes back only if the name is a SOAP one and the reader accepts the content.
// GetHalvedorn marks the difference from CreatePacket, which does make a class for that name.
TEST(SoapCatalogue, ParseSoap)
{
    struct Row {
        std::string bytes;
        const std::type_info* type;
    } rows[] = {
        {Envelope("<SyncGameState " + kXmlns + "/>"), &typeid(CSyncGameState)},
        {Envelope("<RechargeCardResp " + kXmlns + "><hRet>3</hRet></RechargeCardResp>"), &typeid(CRechargeCardResp)},
        {Envelope("<GetHalvedorn " + kXmlns + "/>"), nullptr},  // a JSON-only name
        {Envelope("<UserLoginReq/>"), nullptr},                 // its reader fails
        {Envelope("<Unknown " + kXmlns + "/>"), nullptr},
        {"no document", nullptr},
    };
    for (Row& row : rows) {
        // Starts as a non-null value that is no packet, so a failing call has to set the pointer
        // to null itself. If it did not, the branch below would use the bogus address.
        CPacket* packet = reinterpret_cast<CPacket*>(1);
        const BOOL parsed = GetQuillarestEngine()->ParseSoap(&packet, reinterpret_cast<const BYTE*>(row.bytes.data()),
                                                             static_cast<WORD>(row.bytes.size()));
        EXPECT_EQ(row.type != nullptr, parsed != FALSE) << row.bytes;
        if (packet) {
            // Compares the names as text, since the same class may have more than one type_info
            // across modules.
            EXPECT_STREQ(row.type->name(), typeid(*packet).name());
            packet->Release();
        }
    }
    // Cut inside its root element, a document is no document.
    const std::string whole = Envelope("<SyncGameState " + kXmlns + "/>");
    CPacket* packet = nullptr;
    // The document ends with a closing tag of 20 characters and a CRLF, so dropping 20 bytes
    // leaves just the first two characters of that tag. The message element is complete by then,
    // and still nothing is parsed.
    EXPECT_FALSE(GetQuillarestEngine()->ParseSoap(&packet, reinterpret_cast<const BYTE*>(whole.data()),
                                                  static_cast<WORD>(whole.size() - 20)));
    EXPECT_EQ(nullptr, packet);
}

TEST(SoapCatalogue, GameResultAndRanks)
{
    std::string results;
    // Twelve entries with UserID 0 to 11 are offered but only nine are kept, so the last one is
    // UserID[8] = 8. The surplus is ignored without failing the load. The children are named R and
    // not Result, so they are taken by position.
    for (int i = 0; i < 12; ++i)
        results += "<R UserID=\"" + std::to_string(i) + "\" JG=\"1\" Money=\"-1\" Score=\"2\" LevelScore=\"3\"/>";
    CGameResult result;
    ASSERT_TRUE(Load(result, Envelope("<GameResult " + kXmlns + " ID=\"5003\">" + results + "</GameResult>")));
    EXPECT_EQ(9, result.Count);
    EXPECT_EQ(8u, result.UserID[8]);
    EXPECT_EQ(5u, result.IDHigh);
    EXPECT_EQ(3u, result.IDLow);
    // Every child needs all its attributes: two good entries do not save a message whose third
    // lacks JG.
    EXPECT_FALSE(Load(result, Envelope("<GameResult " + kXmlns + "><R UserID=\"1\" JG=\"1\" Money=\"1\" Score=\"1\" "
                                       "LevelScore=\"1\"/><R UserID=\"1\" JG=\"1\" Money=\"1\" Score=\"1\" LevelScore="
                                       "\"1\"/><R UserID=\"1\" Money=\"1\" Score=\"1\" LevelScore=\"1\"/></GameResult>")))
        << "the third child lacks JG";

    CRankAttribSchema ranks;
    // A marker in the last entry. The document has two children, so the load fills entries 0 and 1
    // and must not reset the rest.
    ranks.order[3] = 44;
    ASSERT_TRUE(Load(ranks, Envelope("<RankAttribSchema " + kXmlns + "><a order=\"1\"/><b winer=\"2\"/></RankAttribSchema>")));
    EXPECT_EQ(1, ranks.order[0]);
    EXPECT_EQ(2, ranks.winer[1]);
    EXPECT_EQ(44, ranks.order[3]) << "entries 2 and 3 untouched";
    std::string six;
    // The six children carry minor 10 to 15. The first four fill the array, so minor[3] is 13,
    // while 14 and 15 are dropped.
    for (int i = 0; i < 6; ++i) six += "<S minor=\"" + std::to_string(i + 10) + "\"/>";
    ASSERT_TRUE(Load(ranks, Envelope("<RankAttribSchema " + kXmlns + ">" + six + "</RankAttribSchema>")));
    EXPECT_EQ(13, ranks.minor[3]);
    const std::string written = Encode(ranks);
    size_t count = 0;
    // The space after the name keeps longer element names out of the count, and moving on by one
    // character prevents finding the same place again.
    for (size_t at = written.find("<Schema "); at != std::string::npos; at = written.find("<Schema ", at + 1)) ++count;
    EXPECT_EQ(4u, count);
}

// Unlike the fixed arrays above, this list grows and shrinks. Missing attributes read as 0, and
// even a child with none at all is an entry, which is why three are counted; a load that added to
// the list would give six the second time.
TEST(SoapCatalogue, PlayerCounts)
{
    CSyncPlayerCount counts;
    const std::string body = Envelope("<SyncPlayerCount " + kXmlns +
                                      "><Schemas><A ID=\"1\" Count=\"-5\"/><B ID=\"2\"/><Schema/></Schemas>"
                                      "</SyncPlayerCount>");
    ASSERT_TRUE(Load(counts, body));
    ASSERT_TRUE(Load(counts, body)) << "a second load replaces the entries";
    ASSERT_EQ(3, counts.GetCount());
    EXPECT_EQ(-5, counts.GetAt(0).Count);
    EXPECT_EQ(0, counts.GetAt(1).Count);
    sPlayer_Count_Schema taken;
    // Three entries have the indexes 0 to 2, so index 3 is refused with -1. A successful TakeAt
    // returns 0, copies the entry out and closes the gap: the entry with ID 2 moves from index 1
    // to index 0.
    EXPECT_EQ(-1, counts.TakeAt(3, &taken));
    EXPECT_EQ(0, counts.TakeAt(0, &taken));
    EXPECT_EQ(1u, taken.ID);
    EXPECT_EQ(2u, counts.GetAt(0).ID);
    sPlayer_Count_Schema added;
    added.ID = 9;
    // Two entries are left after the TakeAt, so the new one lands at index 2, which is the value
    // returned.
    EXPECT_EQ(2, counts.Append(0, &added));
    EXPECT_NE(std::string::npos, Encode(counts).find("<Schema ID=\"9\" Count=\"0\"/>"));
    // GetAt reports a bad index by throwing, where TakeAt returns -1. The exception is thrown as a
    // pointer, so the handler has to free it with Delete.
    try {
        counts.GetAt(3);
        ADD_FAILURE() << "an index out of range throws";
    } catch (CInvalidArgException* e) {
        e->Delete();
    }
}

TEST(SoapCatalogue, ListsAndLoginReply)
{
    CFriendlst friends;
    friends.Type = 1;
    // The nodes are handed to the message, which holds them from here on; the test does not delete
    // them.
    friends.Friends = new sAddressNode;
    friends.Friends->User_ID = "f";
    friends.Blacklist = new sAddressNode;
    friends.Blacklist->User_ID = "b";
    const std::string written = Encode(friends);
    // Writing puts out both lists although Type is 1. The type matters on reading, where the
    // blacklist below stays empty.
    EXPECT_NE(std::string::npos, written.find("</Friendlst>\r\n<Blacklst>\r\n<Src_Addr>"));
    CFriendlst back;
    ASSERT_TRUE(Load(back, written));
    ASSERT_TRUE(Load(back, written));
    EXPECT_EQ(1, AddressListLength(back.Friends)) << "loading twice does not repeat the list";
    EXPECT_EQ(0, AddressListLength(back.Blacklist)) << "type 1 reads only friends";
    // Type 11 reads neither list, yet the friend from the earlier load must go as well: a load
    // clears the old lists before it decides what to read.
    ASSERT_TRUE(Load(back, Envelope("<Friendlst " + kXmlns + " Type=\"11\"/>")));
    EXPECT_EQ(0, AddressListLength(back.Friends));
    EXPECT_EQ(0, AddressListLength(back.Blacklist));

    CUserLoginResp reply;
    reply.UserInfo.UserName = "n";
    reply.Friends = new sAddressNode;
    reply.Friends->Type_ID = 2;
    // Game_Info is left out as long as Game.Reserved is 0, so a sender has to set that field or
    // the game numbers are never transmitted.
    EXPECT_EQ(std::string::npos, Encode(reply).find("Game_Info")) << "the second word is 0";
    reply.Game.Reserved = 1;
    reply.Game.Win = 3;
    const std::string full = Encode(reply);
    EXPECT_NE(std::string::npos, full.find("<hRet>0</hRet>\r\n<Src_Addr>\r\n<UserID>0</UserID>\r\n<UserName>n"));
    EXPECT_LT(full.find("<Blacklst"), full.find("<Game_Info>"));
    // Loaded twice like the friend list, because the reply carries lists of its own that must be
    // replaced and not extended.
    CUserLoginResp read;
    ASSERT_TRUE(Load(read, full));
    ASSERT_TRUE(Load(read, full));
    EXPECT_EQ(1, AddressListLength(read.Friends));
    EXPECT_EQ(2, read.Friends->Type_ID);
    EXPECT_EQ(3, read.Game.Win);
    EXPECT_EQ(CString("n"), read.UserInfo.UserName);
}

}  // namespace
