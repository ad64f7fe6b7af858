// The SOAP catalogue's field tables, the classes that read and write by hand, and the four
// factories.
#include "dataengine/SoapMessages.h"

#include <cstdio>

#include "PacketFactory.h"
#include "PasswordCoding.h"
#include "common/XML.h"
#include "dataengine/FaultResp.h"
#include "dataengine/JsonPacket.h"

// Carries SOAP messages between XML and C++ members, and makes a message object from its name.
// Messages with plain fields list them once in DescribeXml, which serves reading and writing alike
// and asks for the direction only where the two differ. Messages with lists or rows have their own
// FromXML and ToXML: loading checks the service namespace before it touches a member, and encoding
// fills the message element found in what CPacketRaw::ToXML returns. Address lists are singly
// linked, owned by their message and freed here. Each create function searches one family's table.
void FreeAddressList(sAddressNode*& head)
{
    while (head != nullptr) {
        // The link is read before the delete, since the node is gone afterwards. The loop leaves
        // the caller's head null, so a second call on the same list does nothing.
        sAddressNode* next = head->pNext;
        delete head;
        head = next;
    }
}

int AddressListLength(const sAddressNode* head)
{
    int count = 0;
    for (; head != nullptr; head = head->pNext) ++count;
    return count;
}

namespace {

// Every read starts from an empty list, so loading twice does not repeat its entries.
void ReadAddressList(CXMLElement* list, sAddressNode*& head)
{
    FreeAddressList(head);
    // The free above comes before this test, so a message without the list element ends with an
    // empty list, not with the entries of an earlier load.
    if (list == nullptr) return;
    // tail points at the link to fill next: first the head itself, then the last node's pNext.
    // Entries thus keep their document order, and the first one needs no special case.
    sAddressNode** tail = &head;
    for (POSITION pos = list->GetElementIterator(); pos;) {
        CXMLElement* child = list->GetNextElement(pos);
        if (!child->IsNamed("Src_Addr")) continue;
        sAddressNode* node = new sAddressNode;
        *tail = node;
        // The node is linked in before its fields are read, so the list already owns it if a read
        // throws.
        tail = &node->pNext;
        CSoapFieldReader fields(child);
        fields.Signed("Type_ID", node->Type_ID, kFieldMissingIsMinusOne);
        fields.Text("User_ID", node->User_ID);
    }
}

void WriteAddressList(CXMLElement* list, sAddressNode* head)
{
    // A null head adds nothing, so an empty list is written as a list element without entries.
    for (sAddressNode* node = head; node != nullptr; node = node->pNext) {
        CSoapFieldWriter fields(list->AddElement("Src_Addr"));
        fields.Signed("Type_ID", node->Type_ID);
        fields.Text("User_ID", node->User_ID);
    }
}

void UserInfoGroup(CFieldVisitor& f, sUserInfo& r)
{
    // When the group cannot be opened its fields stay as they are, and EndObject is not called:
    // only a BeginObject that succeeded is paired with one.
    if (!f.BeginObject("Src_Addr")) return;
    f.Unsigned("UserID", r.UserID);
    f.Text("UserName", r.UserName);
    f.Signed("FaceID", r.FaceID);
    f.Signed("SexID", r.SexID);
    f.Signed("Money", r.Money);
    f.Signed("Vip", r.Vip);
    f.Text("Group", r.Group);
    f.Text("Job", r.Job);
    f.Text("Userface", r.Userface);
    f.Signed("Gold", r.Gold);
    f.EndObject();
}

// Both directions use this group, but it does not carry g.Reserved. CUserLoginResp::ToXML looks at
// that member to decide whether the group is written at all.
void GameInfoGroup(CFieldVisitor& f, sGame_User_Schema& g)
{
    if (!f.BeginObject("Game_Info")) return;
    f.Signed("Money", g.Money);
    f.Signed("Score", g.Score);
    f.Signed("Win", g.Win, kFieldWriteUnsigned);
    f.Signed("Loss", g.Loss, kFieldWriteUnsigned);
    f.Signed("Peace", g.Peace, kFieldWriteUnsigned);
    f.Signed("Run", g.Run, kFieldWriteUnsigned);
    f.Signed("Level", g.Level, kFieldWriteUnsigned);
    f.Text("UserLevel", g.UserLevel);
    f.EndObject();
}

}  // namespace

// ---- login family ----

void CUserLoginReq::DescribeXml(CFieldVisitor& f)
{
    // The address comes first because Type_ID decides how the password is carried and which fields
    // follow, in both directions.
    AddressFields(f, "Src_Addr", Type_ID, User_ID);
    if (f.IsReader()) {
        // Presence is noted apart from the text, so an absent Password leaves the member unchanged
        // and is not put through the decoder, while one sent empty still is.
        const bool sent = f.Has("Password");
        CString received;
        f.Text("Password", received);
        if (Type_ID == 0) {
            LoginInfoFields(f, LoginType, Mac1, Mac2, IP);
            // A code that is not well formed fails the load rather than giving "".
            if (sent && !f.Failed() && !quill::DecodePassword(received, Password)) f.Refuse();
        } else {
            // Only type 0 carries a coded password. For the other types the text is taken as it
            // stands, matching the write path below.
            if (sent) Password = received;
            if (Type_ID == 1 || Type_ID == 3) ServerAddressFields(f, "Dest_Addr", Server_ID);
        }
        return;
    }
    if (Type_ID == 0) {
        // A password the codec cannot carry whole fails the encoding rather than going cut.
        CString code;
        // The code is made before any password field is written, so a refusal leaves no partial
        // Password behind.
        if (!quill::CodePassword(Password, code)) {
            f.Refuse();
            return;
        }
        f.Text("Password", code);
        LoginInfoFields(f, LoginType, Mac1, Mac2, IP);
        return;
    }
    f.Text("Password", Password);
    if (Type_ID == 1 || Type_ID == 3) ServerAddressFields(f, "Dest_Addr", Server_ID);
}

CUserLoginResp::CUserLoginResp(const char* name) : CSoapMessage(name, "UserLoginResp") {}

CUserLoginResp::~CUserLoginResp()
{
    // The message owns both lists, so their nodes must come from new and must not be shared with
    // another list.
    FreeAddressList(Friends);
    FreeAddressList(Blacklist);
}

// Here body is the message element itself, while in ToXML the variable of that name is the element
// holding the message. A wrong namespace returns FALSE with the members untouched.
BOOL CUserLoginResp::FromXML(CXMLElement* body)
{
    if (!soap::HasServiceNamespace(body)) return FALSE;
    CSoapFieldReader f(body);
    f.Signed("hRet", hRet);
    UserInfoGroup(f, UserInfo);
    GameInfoGroup(f, Game);
    ReadAddressList(body->GetElementByName("Blacklst"), Blacklist);
    ReadAddressList(body->GetElementByName("Friendlst"), Friends);
    f.Text("Authentic", Authentic);
    return TRUE;
}

CXMLElement* CUserLoginResp::ToXML(CXMLElement* envelope, const char* name)
{
    CXMLElement* body = CPacketRaw::ToXML(envelope, name);
    // The message element is looked for in what the base call has just built, so the order
    // matters. If it is not found, the body is returned without any of this class's fields.
    CXMLElement* message = FindMessageElement(body, m_pszWireName);
    if (message == nullptr) return body;
    CSoapFieldWriter f(message);
    f.Signed("hRet", hRet);
    UserInfoGroup(f, UserInfo);
    // The TRUE form has to yield an element here, because WriteAddressList calls through it for
    // every node.
    WriteAddressList(message->GetElementByName("Friendlst", TRUE), Friends);
    WriteAddressList(message->GetElementByName("Blacklst", TRUE), Blacklist);
    // Reserved is a local switch for the sender: it must be nonzero for Game_Info to go out, and
    // loading a message does not set it.
    if (Game.Reserved != 0) GameInfoGroup(f, Game);
    f.Text("Authentic", Authentic);
    return body;
}

void CSetUserStateReq::DescribeXml(CFieldVisitor& f)
{
    AddressFields(f, "Src_Addr", Type_ID, User_ID);
    ServerAddressFields(f, "Dest_Addr", Server_ID);
}

void CSetUserStateResp::DescribeXml(CFieldVisitor& f) { f.Signed("hRet", hRet); }

// ---- user family ----

void CUserModifyReq::DescribeXml(CFieldVisitor& f)
{
    f.Unsigned("UserID", UserID);
    f.Signed("FaceID", FaceID);
    f.Signed("SexID", SexID);
}

void CUserModifyResp::DescribeXml(CFieldVisitor& f) { f.Signed("hRet", hRet); }

void CResetUserPwdReq::DescribeXml(CFieldVisitor& f)
{
    f.Unsigned("UserID", UserID);
    f.Text("OldPass", OldPass);
    f.Text("NewPass", NewPass);
}

void CResetUserPwdResp::DescribeXml(CFieldVisitor& f) { f.Signed("hRet", hRet); }

void CCustomFaceOperaReq::DescribeXml(CFieldVisitor& f)
{
    f.Unsigned("UserID", UserID);
    // Only the low byte of Opera travels. With Opera at 0x1203 the field is written as 3; reading
    // 5 into the same object gives 0x1205, as the upper 24 bits are kept.
    int low = static_cast<int>(Opera & 0xFF);
    f.Signed("Opera", low, kFieldWriteUnsigned);
    if (f.IsReader()) Opera = (Opera & ~0xFFu) | (static_cast<DWORD>(low) & 0xFF);
}

void CCustomFaceOperaResp::DescribeXml(CFieldVisitor& f) { f.Text("Hash", Hash); }

void CRegUserReq::DescribeXml(CFieldVisitor& f)
{
    AddressFields(f, "Src_Addr", Type_ID, User_ID);
    f.Text("Password", Password);
    // Mac1 and Mac2 are taken from a request but not written into one. The last four fields are
    // marked read-only for the visitor, so this list is not the same in both directions.
    if (f.IsReader()) MachineAddressFields(f, Mac1, Mac2);
    f.Signed("Photo", Photo, kFieldWriteUnsigned);
    f.Signed("Sex", Sex, kFieldWriteUnsigned);
    f.Text("Email", Email, kFieldReadOnly);
    f.Text("Tel", Tel, kFieldReadOnly);
    f.Text("Card", Card, kFieldReadOnly);
    f.Text("Address", Address, kFieldReadOnly);
}

void CRegUserResp::DescribeXml(CFieldVisitor& f)
{
    AddressFields(f, "Src_Addr", Type_ID, User_ID);
    f.Signed("hReason", hReason);
}

CFriendlst::CFriendlst(const char* name) : CSoapMessage(name, "Friendlst") {}

CFriendlst::~CFriendlst()
{
    FreeAddressList(Friends);
    FreeAddressList(Blacklist);
}

BOOL CFriendlst::FromXML(CXMLElement* body)
{
    if (!soap::HasServiceNamespace(body)) return FALSE;
    // Type selects at most one list to read below, so both are emptied first. Otherwise a Type 1
    // load followed by a Type 2 load would leave the old friends beside the new blacklist.
    FreeAddressList(Friends);
    FreeAddressList(Blacklist);
    CSoapFieldReader f(body);
    // The attributes are read before the lists because Type decides which list is loaded.
    f.Byte("Type", Type, true, kFieldAttribute);
    f.Byte("Action", Action, true, kFieldAttribute);
    f.Unsigned("Src_Addr", Src_Addr, kFieldAttribute);
    if (Type == 1) {
        // Friend entries are direct children of the message element, with no list element between.
        ReadAddressList(body, Friends);
    } else if (Type == 2 || Type == 11) {
        CXMLElement* parent = body->GetParent();
        // The blacklist is not inside this message but beside it, under the same parent. Without a
        // parent, null is passed on and the list stays empty.
        ReadAddressList(parent != nullptr ? parent->GetElementByName("Blacklst") : nullptr, Blacklist);
    }
    return TRUE;
}

CXMLElement* CFriendlst::ToXML(CXMLElement* envelope, const char* name)
{
    CXMLElement* body = CPacketRaw::ToXML(envelope, name);
    CXMLElement* message = FindMessageElement(body, m_pszWireName);
    if (message == nullptr) return body;
    CSoapFieldWriter f(message);
    f.Byte("Type", Type, false, kFieldAttribute);
    f.Byte("Action", Action, false, kFieldAttribute);
    f.Unsigned("Src_Addr", Src_Addr, kFieldAttribute);
    WriteAddressList(message, Friends);
    // This goes under body, not under message, because FromXML looks for it through the parent.
    // Both lists are written whatever Type holds, though a reader takes only the one its Type
    // selects.
    WriteAddressList(body->GetElementByName("Blacklst", TRUE), Blacklist);
    return body;
}

// ---- state family ----

void CSyncUserLogin::DescribeXml(CFieldVisitor& f)
{
    AddressFields(f, "Src_Addr", Type_ID, User_ID);
    ServerAddressFields(f, "Dest_Addr", Server_ID);
}

// hReason starts at zero and is not among the fields below, so loading a logout does not change
// it.
CSyncUserLogout::CSyncUserLogout(const char* name) : CStatePacket(name, "SyncUserLogout") { hReason = 0; }

void CSyncUserLogout::DescribeXml(CFieldVisitor& f)
{
    AddressFields(f, "Src_Addr", Type_ID, User_ID);
    ServerAddressFields(f, "Dest_Addr", Server_ID);
}

CSyncGameState::CSyncGameState(const char* name) : CStatePacket(name, "SyncGameState") { ChairID = 0; }

void CSyncGameState::DescribeXml(CFieldVisitor& f)
{
    AddressFields(f, "Src_Addr", Type_ID, User_ID);
    ServerAddressFields(f, "Dest_Addr", Server_ID);
    // The seat word: the table in its low half, the chair in its high half.
    WORD table = static_cast<WORD>(static_cast<DWORD>(ChairID) & 0xFFFF);
    // Shifting as a DWORD keeps a negative ChairID from spreading its sign bit. Table 5 and chair
    // 2 are held as 0x00020005, which splits here into 5 and 2.
    WORD chair = static_cast<WORD>(static_cast<DWORD>(ChairID) >> 16);
    if (f.BeginObject("GameState")) {
        f.Word("TableID", table);
        f.Word("ChairID", chair);
        f.EndObject();
    }
    // If a reader finds no GameState, both halves still hold what was split off above, so joining
    // them gives back the old ChairID.
    if (f.IsReader()) ChairID = static_cast<int>((static_cast<DWORD>(chair) << 16) | table);
}

void CGetUserState::DescribeXml(CFieldVisitor& f) { AddressFields(f, "Src_Addr", Type_ID, User_ID); }

void CGetPlayerCount::DescribeXml(CFieldVisitor& f) { f.Word("GameID", GameID, kFieldAttribute); }

// The server stands under Src_Addr here, where the login and logout messages put it under
// Dest_Addr.
void CServerAttrib::DescribeXml(CFieldVisitor& f) { ServerAddressFields(f, "Src_Addr", Server_ID); }

void CServerAttribSchema::DescribeXml(CFieldVisitor& f)
{
    ServerAddressFields(f, "Src_Addr", Server_ID);
    f.Text("Text", Text);
}

CSyncPlayerCount::CSyncPlayerCount(const char* name) : CSoapMessage(name, "SyncPlayerCount") {}

CSyncPlayerCount::~CSyncPlayerCount() = default;

BOOL CSyncPlayerCount::FromXML(CXMLElement* body)
{
    if (!soap::HasServiceNamespace(body)) return FALSE;
    m_Entries.RemoveAll();  // a second load does not append to the first
    CXMLElement* schemas = body->GetElementByName("Schemas");
    // A message without Schemas is valid and means no entries, so the load succeeds with the array
    // empty.
    if (schemas == nullptr) return TRUE;
    for (POSITION pos = schemas->GetElementIterator(); pos;) {
        CSoapFieldReader f(schemas->GetNextElement(pos));
        // A fresh entry for each element keeps a missing attribute from taking over the value of
        // the element before. Element names are not checked, so every child of Schemas adds an
        // entry.
        sPlayer_Count_Schema entry;
        f.Unsigned("ID", entry.ID, kFieldAttribute);
        f.Signed("Count", entry.Count, kFieldAttribute);
        m_Entries.Add(entry);
    }
    return TRUE;
}

CXMLElement* CSyncPlayerCount::ToXML(CXMLElement* envelope, const char* name)
{
    CXMLElement* body = CPacketRaw::ToXML(envelope, name);
    CXMLElement* message = FindMessageElement(body, m_pszWireName);
    if (message == nullptr) return body;
    CXMLElement* schemas = message->GetElementByName("Schemas", TRUE);
    for (int i = 0; i < m_Entries.GetCount(); ++i) {
        CSoapFieldWriter f(schemas->AddElement("Schema"));
        f.Unsigned("ID", m_Entries[i].ID, kFieldAttribute);
        f.Signed("Count", m_Entries[i].Count, kFieldAttribute);
    }
    return body;
}

// The index is not checked here, unlike in TakeAt: the caller must keep it from 0 to GetCount() -
// 1.
sPlayer_Count_Schema CSyncPlayerCount::GetAt(int index) { return m_Entries.ElementAt(index); }

int CSyncPlayerCount::GetCount() { return m_Entries.GetCount(); }

// Removes the entry and returns its index, or -1 when the index is out of range; out may be null
// to discard it. Later entries move down, so after taking 1 from three entries the former entry 2
// is at 1, and a loop that removes must not step past it.
int CSyncPlayerCount::TakeAt(int index, sPlayer_Count_Schema* out)
{
    if (index < 0 || index >= m_Entries.GetCount()) return -1;
    if (out != nullptr) *out = m_Entries[index];
    m_Entries.RemoveAt(index);
    return index;
}

// The first argument is ignored, and a null entry appends a default one.
int CSyncPlayerCount::Append(DWORD, const sPlayer_Count_Schema* entry)
{
    return m_Entries.Add(entry != nullptr ? *entry : sPlayer_Count_Schema());
}

// ---- game family ----

BOOL CGameResult::FromXML(CXMLElement* body)
{
    if (!soap::HasServiceNamespace(body)) return FALSE;
    if (const CXMLAttribute* id = body->GetAttribute("ID")) {
        const DWORD value = LeadingUnsigned(id->GetValue());
        // One number on the wire holds both parts: 12345 becomes IDHigh 12 and IDLow 345. Without
        // the attribute both keep their values.
        IDHigh = value / 1000;
        IDLow = value % 1000;
    }
    if (const CXMLAttribute* log = body->GetAttribute("LogFile")) LogFile = log->GetValue();
    static const char* const kResultAttributes[] = {"UserID", "JG", "Money", "Score", "LevelScore"};
    Count = 0;
    // Count is both the row being filled and the number of complete rows. Elements beyond
    // kCapacity are left unread, and the load still succeeds.
    for (POSITION pos = body->GetElementIterator(); pos && Count < kCapacity;) {
        CXMLElement* child = body->GetNextElement(pos);
        for (const char* attribute : kResultAttributes) {
            // All five attributes are checked before the row is touched. On failure the rows
            // already read remain, and Count covers just those.
            if (child->GetAttribute(attribute) == nullptr) return FALSE;  // an incomplete result
        }
        CSoapFieldReader f(child);
        f.Unsigned("UserID", UserID[Count], kFieldAttribute);
        f.Unsigned("JG", JG[Count], kFieldAttribute);
        f.Signed("Money", Money[Count], kFieldAttribute);
        f.Signed("Score", Score[Count], kFieldAttribute);
        f.Signed("LevelScore", LevelScore[Count], kFieldAttribute);
        ++Count;
    }
    return TRUE;
}

CXMLElement* CGameResult::ToXML(CXMLElement* envelope, const char* name)
{
    CXMLElement* body = CPacketRaw::ToXML(envelope, name);
    CXMLElement* message = FindMessageElement(body, m_pszWireName);
    if (message == nullptr) return body;
    CSoapFieldWriter f(message);
    // IDLow must stay below 1000 for the pair to survive a round trip: 12 and 1345 would give
    // 13345, which reads back as 13 and 345.
    DWORD id = IDHigh * 1000 + IDLow;
    f.Unsigned("ID", id, kFieldAttribute);
    f.Text("LogFile", LogFile, kFieldAttribute);
    // Count is bounded before it is used as a limit on the fixed arrays: a negative value writes
    // no rows, and one above kCapacity writes kCapacity rows.
    const int count = Count < 0 ? 0 : (Count > kCapacity ? kCapacity : Count);
    for (int i = 0; i < count; ++i) {
        CSoapFieldWriter entry(message->AddElement("Result"));
        entry.Unsigned("UserID", UserID[i], kFieldAttribute);
        entry.Unsigned("JG", JG[i], kFieldAttribute);
        entry.Signed("Money", Money[i], kFieldAttribute);
        entry.Signed("Score", Score[i], kFieldAttribute);
        entry.Signed("LevelScore", LevelScore[i], kFieldAttribute);
    }
    return body;
}

void CGameSorvandelique::DescribeXml(CFieldVisitor& f)
{
    f.Signed("GameID", GameID);
    f.Signed("RoomID", RoomID);
    f.Signed("UserID", UserID);
}

void CGameUserSchema::DescribeXml(CFieldVisitor& f)
{
    f.Signed("UserID", UserID);
    f.Signed("Money", Money);
    f.Signed("Score", Score);
    f.Signed("Win", Win);
    f.Signed("Loss", Loss);
    f.Signed("Peace", Peace);
    f.Signed("Run", Run);
    f.Signed("Level", Level);
    f.Text("UserLevel", UserLevel);
    for (int i = 0; i < 9; ++i) {
        // The names run from GameReserved1 to GameReserved9 for indexes 0 to 8. Each takes 13
        // characters and a terminator, so 16 bytes are enough.
        char key[16];
        std::snprintf(key, sizeof key, "GameReserved%d", i + 1);
        f.Signed(key, GameReserved[i]);
    }
}

void CGameUserRankReq::DescribeXml(CFieldVisitor& f)
{
    f.Unsigned("UserID", UserID);
    f.Unsigned("GameID", GameID);
}

void CGameUserRankResp::DescribeXml(CFieldVisitor& f)
{
    f.Unsigned("UserID", UserID);
    f.Signed("Score", Score);
    f.Unsigned("Num", Num);
    f.Unsigned("Total", Total);
}

void CRankAttrib::DescribeXml(CFieldVisitor& f)
{
    AddressFields(f, "Src_Addr", Type_ID, User_ID);
    ServerAddressFields(f, "Dest_Addr", Server_ID);
}

BOOL CRankAttribSchema::FromXML(CXMLElement* body)
{
    if (!soap::HasServiceNamespace(body)) return FALSE;
    int i = 0;
    // Rows are matched by position, not by element name, and a fifth child is left unread.
    for (POSITION pos = body->GetElementIterator(); pos && i < 4; ++i) {
        CSoapFieldReader f(body->GetNextElement(pos));
        f.Signed("order", order[i], kFieldAttribute);
        f.Signed("winer", winer[i], kFieldAttribute);
        f.Signed("major", major[i], kFieldAttribute);
        f.Signed("minor", minor[i], kFieldAttribute);
    }
    return TRUE;
}

CXMLElement* CRankAttribSchema::ToXML(CXMLElement* envelope, const char* name)
{
    CXMLElement* body = CPacketRaw::ToXML(envelope, name);
    CXMLElement* message = FindMessageElement(body, m_pszWireName);
    if (message == nullptr) return body;
    // All four rows are written every time, including any that were not filled in.
    for (int i = 0; i < 4; ++i) {
        CSoapFieldWriter f(message->AddElement("Schema"));
        f.Signed("order", order[i], kFieldAttribute);
        f.Signed("winer", winer[i], kFieldAttribute);
        f.Signed("major", major[i], kFieldAttribute);
        f.Signed("minor", minor[i], kFieldAttribute);
    }
    return body;
}

// ---- factories ----

namespace {

using quill::FactoryEntry;
using quill::kNameIs;
using quill::Make;

// The fault reply is listed in this family only, so the other three create functions do not find
// it by name.
const FactoryEntry kLoginFamily[] = {
    {kNameIs, "UserLoginReq", Make<CUserLoginReq>},
    {kNameIs, "UserLoginResp", Make<CUserLoginResp>},
    {kNameIs, "SetUserStateReq", Make<CSetUserStateReq>},
    {kNameIs, "SetUserStateResp", Make<CSetUserStateResp>},
    {kNameIs, "SOAP-ENV:Fault", Make<CFaultResp>},
};

const FactoryEntry kUserFamily[] = {
    {kNameIs, "UserModifyReq", Make<CUserModifyReq>},
    {kNameIs, "UserModifyResp", Make<CUserModifyResp>},
    {kNameIs, "ResetUserPwdReq", Make<CResetUserPwdReq>},
    {kNameIs, "ResetUserPwdResp", Make<CResetUserPwdResp>},
    {kNameIs, "CustomFaceOperaReq", Make<CCustomFaceOperaReq>},
    {kNameIs, "CustomFaceOperaResp", Make<CCustomFaceOperaResp>},
    {kNameIs, "RegUserReq", Make<CRegUserReq>},
    {kNameIs, "RegUserResp", Make<CRegUserResp>},
    {kNameIs, "Friendlst", Make<CFriendlst>},
};

const FactoryEntry kStateFamily[] = {
    {kNameIs, "SyncUserLogin", Make<CSyncUserLogin>},
    {kNameIs, "SyncUserLogout", Make<CSyncUserLogout>},
    {kNameIs, "SyncGameState", Make<CSyncGameState>},
    {kNameIs, "GetUserState", Make<CGetUserState>},
    {kNameIs, "GetPlayerCount", Make<CGetPlayerCount>},
    {kNameIs, "SyncPlayerCount", Make<CSyncPlayerCount>},
    {kNameIs, "ServerAttrib", Make<CServerAttrib>},
    {kNameIs, "ServerAttribSchema", Make<CServerAttribSchema>},
};

// A new message class needs a row in the table of the family that will be asked for it; without
// one, its name is not found there.
const FactoryEntry kGameFamily[] = {
    {kNameIs, "GameResult", Make<CGameResult>},
    {kNameIs, "GameSorvandelique", Make<CGameSorvandelique>},
    {kNameIs, "GameUserSchema", Make<CGameUserSchema>},
    {kNameIs, "GameUserRankReq", Make<CGameUserRankReq>},
    {kNameIs, "GameUserRankResp", Make<CGameUserRankResp>},
    {kNameIs, "RankAttrib", Make<CRankAttrib>},
    {kNameIs, "RankAttribSchema", Make<CRankAttribSchema>},
};

}  // namespace

// Each function searches its own table alone: UserModifyReq is found by CreateUserPacket but not
// by this one.
CPacketRaw* CreateLoginPacket(const char* name) { return quill::MakeByName(kLoginFamily, name); }
CPacketRaw* CreateUserPacket(const char* name) { return quill::MakeByName(kUserFamily, name); }
CPacketRaw* CreateStatePacket(const char* name) { return quill::MakeByName(kStateFamily, name); }
CPacketRaw* CreateGamePacket(const char* name) { return quill::MakeByName(kGameFamily, name); }
