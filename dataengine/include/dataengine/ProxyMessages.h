// The proxy family: JSON messages of user information and attributes, game-over reports,
// table messages and the activity game, with CreateProxyPacket, the family's factory.
#pragma once

#include "dataengine/JsonPacket.h"
#include "dataengine/MessageRecords.h"

// Gives each proxy message a record with defaults and a packet class derived from it, whose JSON
// is read and written through DescribeJson. Repeated data sits in fixed arrays inside the records,
// so it is created and destroyed with the packet.
struct sGetUserInfo {
    DWORD UserID = 0;
    CString Authentic;
    DWORD ServerID = 0;
};

// No field names the user, so whoever receives this must already know whose attributes they are.
struct sUserAttribSchema {
    int Money = 0;
    int Score = 0;
    int Win = 0;
    int Loss = 0;
    int Peace = 0;
    int Escape = 0;
    int Level = 0;
    CString UserLevel;
    // The suffix is the index plus one: Reserved[4] is "Reserved5".
    sTaggedValue Reserved[9];  // "Reserved1" to "Reserved9"
    int UserType = 0;
    CString Group;
    CString Job;
};

struct sUserAttrib {
    int Type_ID = 0;
    CString User_ID;
    DWORD Server_ID = 0;
};

struct sGameOverItem {
    DWORD userid = 0;
    int result = 0;
    int money = 0;
    int moneyBefore = 0;
    int score = 0;
    int scoreBefore = 0;
    int scoreLevel = 0;
    int scorelvBefore = 0;
};

struct sGameOverSchema {
    enum { kCapacity = 9 };
    DWORD srcid = 0;
    int basescore = 0;
    CString logfile;
    // There is no count, and a new record has userid 0 throughout; check all nine entries, since
    // the layout does not force used ones to the front.
    sGameOverItem items[kCapacity];  // entries whose userid is 0 are unused
};

// Shared by CSendMessageReq and CTimeMessageReq, each with its own DescribeJson; a change here
// reaches both messages.
struct sMessageAttrib {
    int serverid = 0;
    int tableid = 0;
    int userid = 0;
    int type = 0;
    int level = 0;
    int bsend = 0;
    CDateTime time;
    CString message;
};

struct sActivitySceneReq {
    int userid = 0;
    CString authentic;
};

struct sActivitySceneResp {
    int result = 0;
    int dicenum = 0;
    int roundnum = 0;
    int chessposition = 0;
    // Here the suffix equals the index, unlike Reserved in sUserAttribSchema.
    CString rewardrecord[10];  // "rewardrecord0" to "rewardrecord9"
};

struct sActivityActionReq {
    int userid = 0;
    CString authentic;
};

struct sActivityActionResp {
    int result = 0;
    int dicepoint = 0;
    int dicenum = 0;
    int roundnum = 0;
    int chessposition = 0;
    int rewardid = 0;
    CString rewardaccount;
    CString rewardpassword;
    int roundrewardid = 0;
    int roundrewardnum = 0;
};

struct sActivityUpdateInfo {
    int userid = 0;
    int dicenum = 0;
    // Kept as text, unlike the CDateTime in sMessageAttrib, so loading does not check that it is a
    // date.
    CString date;
};

QUILL_JSON_MESSAGE(CGetUserInfo, CProxyPacket, sGetUserInfo, "GetHalvedorn");
// "UserAttribSchema" contains "UserAttrib", so a contained-text match on these names must try this
// one first, or a schema message would become a CUserAttrib.
QUILL_JSON_MESSAGE(CUserAttribSchema, CProxyPacket, sUserAttribSchema, "UserAttribSchema");
QUILL_JSON_MESSAGE(CUserAttrib, CProxyPacket, sUserAttrib, "UserAttrib");
QUILL_JSON_MESSAGE(CSayGameOver, CProxyPacket, sGameOverSchema, "saygameover.ashx");
QUILL_JSON_MESSAGE(CSendMessageReq, CProxyPacket, sMessageAttrib, "SendMessageReq");
QUILL_JSON_MESSAGE(CTimeMessageReq, CProxyPacket, sMessageAttrib, "TimeMessageReq");
QUILL_JSON_MESSAGE(CActivitySceneReq, CProxyPacket, sActivitySceneReq, "activityscenereq");
QUILL_JSON_MESSAGE(CActivitySceneResp, CProxyPacket, sActivitySceneResp, "activitysceneresp");
QUILL_JSON_MESSAGE(CActivityActionReq, CProxyPacket, sActivityActionReq, "activityactionreq");
QUILL_JSON_MESSAGE(CActivityActionResp, CProxyPacket, sActivityActionResp, "activityactionresp");
QUILL_JSON_MESSAGE(CActivityUpdateInfo, CProxyPacket, sActivityUpdateInfo, "activityupdateinfo");

// A new message of the proxy family for a name that contains one of its texts (any case), or
// null.
QUILLAREST_API CPacketRaw* CreateProxyPacket(const char* name);
