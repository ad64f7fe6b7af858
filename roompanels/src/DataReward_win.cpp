#include "DataReward_win.h"

#include <cstring>
#include <string>

#include "DataTask_win.h"
#include "JsonText.h"
#include "RemarkCoding.h"
#include "common/Packet.h"
#include "host/PlayerReader.h"
#include "toolkit/GbkJson.h"
#include "toolkit/HttpRequest2.h"

namespace {

constexpr int kDeviceId = 10;
// A reply holds at most 16 entries of a few short texts; a longer one is refused unread.
constexpr DWORD kRewardReplyBytes = 64 * 1024;

// The fields every request carries: the session text and the ticket's 16 characters.
template <class Record>
void FillIdentity(Record& record, IGameObject* player)
{
    record.session = PlayerText(player, UA_SESSION);
    const CString athentic = PlayerTokenHex(player);
    std::memcpy(record.ticket, athentic.GetString(), sizeof record.ticket);
}

// The request's record when the engine made a packet of that kind.
template <class Record>
Record* RecordOf(CPacket* packet)
{
    return packet ? dynamic_cast<Record*>(packet) : nullptr;
}

void ReleasePacket(CPacket* packet)
{
    if (packet) packet->Release();
}

// A reply's entries as the side views take them: the count the reply gives, but no more than
// its "i" array holds (the engine reads missing elements as zeroed entries).
template <class Record>
void CopyEntries(const Record& from, Record& to, const CString& text)
{
    const int held = roompanels::JsonArrayLength(text.GetString(), static_cast<size_t>(text.GetLength()), "i");
    to.len = held < from.len ? static_cast<BYTE>(held) : from.len;
    to.session = from.session;
    for (int n = 0; n < Record::kCapacity; ++n) to.i[n] = from.i[n];
}

}  // namespace

IQuillarestEngine* CDataReward::Engine()
{
    CSingleLock hold(&m_lock, TRUE);
    if (m_pEngine == nullptr) m_pEngine = new CQuillarestEngineHelper;
    if (m_pEngine->GetInterface() == nullptr && !m_pEngine->CreateInstance()) return nullptr;
    return m_pEngine->GetInterface();
}

BOOL CDataReward::Exchange(CPacket* request, const char* base, const char* name, const char* replyName,
                           CPacket** reply, CString& text, BOOL* readable)
{
    *reply = nullptr;
    if (readable) *readable = FALSE;
    CString address(base);
    address += name;
    CHttpRequest2 client;
    CHttpRequestThread* exchange = client.CreateRequest(address, name, FALSE);
    if (exchange == nullptr) {
        ReleasePacket(request);
        return FALSE;
    }
    exchange->SetMaxReplyBytes(kRewardReplyBytes);
    // The exchange releases the request packet whatever happens.
    const BOOL sent = exchange->SendPacket(request, CDataTask::ExchangeTimeout());
    const CString bytes = sent ? exchange->GetResponse() : CString();
    delete exchange;
    if (!sent) return FALSE;
    text = bytes;
    // Web replies are UTF-8 and the engine's records GBK: the JSON is read as UTF-8 and its
    // strings converted one by one (a whole text converted first could end a string early). A
    // reply that is no JSON goes to the engine as it came.
    std::string body(bytes.GetString(), static_cast<size_t>(bytes.GetLength()));
    std::string gbk;
    if (toolkit::Utf8JsonToGbk(body.data(), body.size(), gbk)) body.swap(gbk);
    IQuillarestEngine* engine = Engine();
    CPacket* answer = nullptr;
    if (engine && engine->CreatePacket(&answer, replyName) && answer) {
        const BOOL read = answer->LoadPacket(reinterpret_cast<BYTE*>(&body[0]), static_cast<DWORD>(body.size()));
        if (readable) *readable = read;
        *reply = answer;
    }
    return TRUE;
}

BOOL CDataReward::GetTotal(DWORD uid, const char* base, sGetTotalResponse& totals, IGameObject* player, BOOL* readable)
{
    if (readable) *readable = FALSE;
    IQuillarestEngine* engine = Engine();
    CPacket* request = nullptr;
    if (engine == nullptr || !engine->CreatePacket(&request, "GetTotalOrder") || request == nullptr) return FALSE;
    if (auto* record = RecordOf<sGetTotalOrder>(request)) {
        record->uid = uid;
        FillIdentity(*record, player);
        record->deviceid = kDeviceId;
    }
    CPacket* reply = nullptr;
    CString text;
    if (!Exchange(request, base, "GetTotalOrder", "GetTotalResponse", &reply, text, readable)) return FALSE;
    if (auto* record = RecordOf<sGetTotalResponse>(reply)) {
        CopyEntries(*record, totals, text);
    } else if (readable) {
        *readable = FALSE;
    }
    ReleasePacket(reply);
    return TRUE;
}

BOOL CDataReward::GetItem(DWORD uid, int type, sGetItemResponse& items, IGameObject* player, const char* base,
                          BOOL* readable)
{
    if (readable) *readable = FALSE;
    IQuillarestEngine* engine = Engine();
    CPacket* request = nullptr;
    if (engine == nullptr || !engine->CreatePacket(&request, "GetItemOrder") || request == nullptr) return FALSE;
    if (auto* record = RecordOf<sGetItemOrder>(request)) {
        record->uid = uid;
        record->type = type;
        FillIdentity(*record, player);
        record->deviceid = kDeviceId;
    }
    CPacket* reply = nullptr;
    CString text;
    if (!Exchange(request, base, "GetItemOrder", "GetItemResponse", &reply, text, readable)) return FALSE;
    if (auto* record = RecordOf<sGetItemResponse>(reply)) {
        CopyEntries(*record, items, text);
    } else if (readable) {
        *readable = FALSE;
    }
    ReleasePacket(reply);
    return TRUE;
}

BOOL CDataReward::AcceptReward(DWORD uid, int type, int rewardid, int remarktype, const char* remark, int deviceid,
                               sAcceptRewardResponse& reply, IGameObject* player, const char* base)
{
    CString encoded;
    if (!roompanels::EncodeRemark(remark, encoded)) return FALSE;
    IQuillarestEngine* engine = Engine();
    CPacket* request = nullptr;
    if (engine == nullptr || !engine->CreatePacket(&request, "AcceptRewardOrder") || request == nullptr) return FALSE;
    if (auto* record = RecordOf<sAcceptRewardOrder>(request)) {
        record->uid = uid;
        record->type = type;
        record->rewardid = rewardid;
        record->remarktype = remarktype;
        record->remark = encoded;
        FillIdentity(*record, player);
        record->deviceid = deviceid;
    }
    CPacket* answer = nullptr;
    CString text;
    if (!Exchange(request, base, "AcceptRewardOrder", "AcceptRewardResponse", &answer, text, nullptr)) return FALSE;
    if (auto* record = RecordOf<sAcceptRewardResponse>(answer)) {
        reply.ret = record->ret;
        reply.message = record->message;
        reply.url = record->url;
    }
    ReleasePacket(answer);
    return TRUE;
}

CDataReward& TheDataReward()
{
    static CDataReward client;
    return client;
}
