// CDataReward: the client of the reward service. It has the data engine (Quillarest, loaded by
// name once and kept) make the named request, fills it, POSTs its body to the base address
// followed by the message name on an HTTP client of its own, has the engine read the reply
// (converted from UTF-8, as every web reply) into the named reply message and copies its record
// out, taking no more entries than the reply's array holds.
#pragma once

#include <windows.h>

#include "RewardRecords.h"
#include "dataengine/QuillarestEngine.h"
#include "host/GameObject.h"
#include "platform/CriticalSection.h"
#include "toolkit/TempldateHelper.h"

// The loader record of the data engine.
class CQuillarestEngineHelper : public CTempldateHelper<IQuillarestEngine> {
public:
    CQuillarestEngineHelper()
        : CTempldateHelper<IQuillarestEngine>(IID_IQuillarestEngine, VER_IQuillarestEngine, "Quillarest.dll",
                                              "CreateQuillarestEngine")
    {
    }
};

class CDataReward {
public:
    // Each returns TRUE when the exchange succeeded (a 2xx reply in time), whether or not the
    // engine could read the reply (the output then stays as it was; callers start from a zeroed
    // record); readable, when given, tells whether it was read. FALSE when the engine cannot be
    // loaded or does not know the message, or the exchange failed.

    // The totals per reward type (count, session, 16 entries).
    BOOL GetTotal(DWORD uid, const char* base, sGetTotalResponse& totals, IGameObject* player, BOOL* readable = nullptr);
    // The waiting items of one reward type.
    BOOL GetItem(DWORD uid, int type, sGetItemResponse& items, IGameObject* player, const char* base,
                 BOOL* readable = nullptr);
    // Accepts one item. The remark goes enciphered; a remark whose encoding does not fit the
    // request is refused (FALSE) before anything is sent.
    BOOL AcceptReward(DWORD uid, int type, int rewardid, int remarktype, const char* remark, int deviceid,
                      sAcceptRewardResponse& reply, IGameObject* player, const char* base);

private:
    // The engine, loaded on first use; null while it cannot be loaded.
    IQuillarestEngine* Engine();
    // Posts the request to base + name and has the engine read the reply into *reply (null when
    // it made none), its JSON strings converted from UTF-8 to GBK; text is the reply as it came.
    // FALSE when nothing came back.
    BOOL Exchange(CPacket* request, const char* base, const char* name, const char* replyName, CPacket** reply,
                  CString& text, BOOL* readable);

    CCriticalSection m_lock;
    // Made once and never freed: the engine stays loaded until the process ends (freeing a
    // library from another's detach would run under the loader lock).
    CQuillarestEngineHelper* m_pEngine = nullptr;
};

// The library's one reward client (any thread may use it).
CDataReward& TheDataReward();
