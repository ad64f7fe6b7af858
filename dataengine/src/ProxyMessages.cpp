// The proxy family's field tables and factory.
#include "dataengine/ProxyMessages.h"

#include <cstdio>

#include "PacketFactory.h"

// Describes the body of each proxy message as a list of keyed fields and creates these messages by
// name. One DescribeJson serves both directions: the visitor passed in decides whether a field is
// filled from the body or written to it, so a key or a type changed here changes both. Helpers
// hold the field lists that several messages or array entries share. Only the game-over message
// splits into a reading and a writing path, because its array is packed on the way out. The
// factory at the end searches its table from the top, so the order of entries matters.
void CGetUserInfo::DescribeJson(CFieldVisitor& f)
{
    f.Unsigned("UserID", UserID);
    f.Text("Authentic", Authentic);
    // Both flags are needed to make the server optional in the two directions: one concerns an
    // absent key, the other an unset value.
    f.Unsigned("ServerID", ServerID, kFieldReadIfPresent | kFieldWriteIfSet);
}

void CUserAttribSchema::DescribeJson(CFieldVisitor& f)
{
    f.Signed("Money", Money);
    f.Signed("Score", Score);
    f.Signed("Win", Win);
    f.Signed("Loss", Loss);
    f.Signed("Peace", Peace);
    f.Signed("Escape", Escape);
    f.Signed("Level", Level);
    f.Text("UserLevel", UserLevel);
    // The keys count from 1 and the array from 0: Reserved1 goes with Reserved[0] and Reserved9
    // with Reserved[8]. The longest key takes 10 bytes with its zero byte, so it fits in key.
    for (int i = 0; i < 9; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "Reserved%d", i + 1);
        f.Tagged(key, Reserved[i]);
    }
    f.Signed("UserType", UserType);
    f.Text("Group", Group, kFieldReadIfPresent);
    f.Text("Job", Job, kFieldReadIfPresent);
}

// Only the two addresses travel here; values such as Money and Score belong to CUserAttribSchema.
void CUserAttrib::DescribeJson(CFieldVisitor& f)
{
    AddressFields(f, "Src_Addr", Type_ID, User_ID);
    ServerAddressFields(f, "Dest_Addr", Server_ID);
}

namespace {

// The item is passed by a non-const reference because the same list fills it when reading and is
// its source when writing. Callers place the call between BeginEntry and EndEntry.
void GameOverItemFields(CFieldVisitor& f, sGameOverItem& item)
{
    f.Unsigned("userid", item.userid);
    f.Signed("result", item.result);
    f.Signed("money", item.money);
    f.Signed("moneyBefore", item.moneyBefore);
    f.Signed("score", item.score);
    f.Signed("scoreBefore", item.scoreBefore);
    f.Signed("scoreLevel", item.scoreLevel);
    f.Signed("scorelvBefore", item.scorelvBefore);
}

}  // namespace

void CSayGameOver::DescribeJson(CFieldVisitor& f)
{
    f.Unsigned("srcid", srcid);
    f.Signed("basescore", basescore);
    f.Text("logfile", logfile);
    if (f.IsReader()) {
        // Read only when sent: every entry then comes from its element, zero when there is none.
        int count = kCapacity;
        // Without an items key the method returns here, and the entries keep what they held
        // before.
        if (!f.Has("items") || !f.BeginArray("items", count, kCapacity)) return;
        // The failure test ends the loop at the first bad entry, so entries after it are not
        // touched.
        for (int i = 0; i < count && !f.Failed(); ++i) {
            f.BeginEntry(i);
            GameOverItemFields(f, items[i]);
            f.EndEntry();
        }
        f.EndArray();
        return;
    }
    // Entries in use are written one after another, without gaps; none gives null.
    int count = 0;
    // The count must be known before the array is opened. A userid of 0 marks an unused entry:
    // userids 7, 0, 9 give a count of 2.
    for (const sGameOverItem& item : items) count += item.userid != 0 ? 1 : 0;
    if (!f.BeginArray("items", count, kCapacity)) return;
    int written = 0;
    for (sGameOverItem& item : items) {
        if (item.userid == 0) continue;
        // The entry number comes from written, not from the place in items. With userids 7, 0, 9
        // the entries go out as 0 and 1, so a reader puts user 9 in items[1]; a place in the array
        // is not kept across a round trip.
        f.BeginEntry(written++);
        GameOverItemFields(f, item);
        f.EndEntry();
    }
    f.EndArray();
}

namespace {

// Both message requests pass themselves as an sMessageAttrib, so a field added here appears in
// both bodies.
void MessageFields(CFieldVisitor& f, sMessageAttrib& r)
{
    f.Signed("serverid", r.serverid);
    f.Signed("tableid", r.tableid);
    f.Signed("userid", r.userid);
    f.Signed("type", r.type);
    f.Signed("level", r.level);
    f.Truth("bsend", r.bsend);
    f.Time("time", r.time);
    f.Text("message", r.message);
}

}  // namespace

void CSendMessageReq::DescribeJson(CFieldVisitor& f) { MessageFields(f, *this); }

void CTimeMessageReq::DescribeJson(CFieldVisitor& f) { MessageFields(f, *this); }

void CActivitySceneReq::DescribeJson(CFieldVisitor& f) { UserAuthenticFields(f, userid, authentic); }

void CActivitySceneResp::DescribeJson(CFieldVisitor& f)
{
    f.Signed("result", result);
    f.Signed("dicenum", dicenum);
    f.Signed("roundnum", roundnum);
    f.Signed("chessposition", chessposition);
    // These keys count from 0, unlike the Reserved keys: rewardrecord0 to rewardrecord9. Each
    // takes 14 bytes with its zero byte, within the 16 of key.
    for (int i = 0; i < 10; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "rewardrecord%d", i);
        f.Text(key, rewardrecord[i]);
    }
}

void CActivityActionReq::DescribeJson(CFieldVisitor& f) { UserAuthenticFields(f, userid, authentic); }

void CActivityActionResp::DescribeJson(CFieldVisitor& f)
{
    f.Signed("result", result);
    f.Signed("dicepoint", dicepoint);
    f.Signed("dicenum", dicenum);
    f.Signed("roundnum", roundnum);
    f.Signed("chessposition", chessposition);
    f.Signed("rewardid", rewardid);
    f.Text("rewardaccount", rewardaccount);
    f.Text("rewardpassword", rewardpassword);
    f.Signed("roundrewardid", roundrewardid);
    f.Signed("roundrewardnum", roundrewardnum);
}

void CActivityUpdateInfo::DescribeJson(CFieldVisitor& f)
{
    f.Signed("userid", userid);
    f.Signed("dicenum", dicenum);
    f.Text("date", date);
}

namespace {

using quill::FactoryEntry;
using quill::kNameContains;
using quill::Make;

// "UserAttribSchema" is tested before "UserAttrib", which it contains.
const FactoryEntry kProxyFamily[] = {
    {kNameContains, "GetHalvedorn", Make<CGetUserInfo>},
    {kNameContains, "UserAttribSchema", Make<CUserAttribSchema>},
    {kNameContains, "UserAttrib", Make<CUserAttrib>},
    {kNameContains, "saygameover.ashx", Make<CSayGameOver>},
    {kNameContains, "SendMessageReq", Make<CSendMessageReq>},
    {kNameContains, "TimeMessageReq", Make<CTimeMessageReq>},
    {kNameContains, "activityscenereq", Make<CActivitySceneReq>},
    {kNameContains, "activitysceneresp", Make<CActivitySceneResp>},
    {kNameContains, "activityactionreq", Make<CActivityActionReq>},
    {kNameContains, "activityactionresp", Make<CActivityActionResp>},
    {kNameContains, "activityupdateinfo", Make<CActivityUpdateInfo>},
};

}  // namespace

// Each entry matches by containment without regard to letter case, so a path works as a name:
// "/a/SayGameOver.ashx" gives a CSayGameOver. The caller owns the result, and null means that
// nothing was made.
CPacketRaw* CreateProxyPacket(const char* name) { return quill::MakeByName(kProxyFamily, name); }
