/*
 * Runs the three operations of the task web API, all in the same way: build the address from the
 * player's values, post an empty body, hand the reply to the matching JSON reader. The return
 * value speaks for the exchange and readable for the JSON, so a caller that needs the data has to
 * test both. The only shared state is the time-out, which is atomic because worker threads read
 * it.
 */
#include "DataTask_win.h"

#include <atomic>

#include "TaskAddresses.h"
#include "TaskJson.h"
#include "host/PlayerReader.h"
#include "toolkit/HttpRequest2.h"

namespace {

std::atomic<DWORD> g_exchangeTimeout{6000};
// A room's task list is a handful of tasks (a list reads at most kTaskListCapacity of them);
// a longer reply is refused before it is read.
constexpr DWORD kTaskReplyBytes = 64 * 1024;

void SetReadable(BOOL* readable, bool value)
{
    if (readable) *readable = value ? TRUE : FALSE;
}

}  // namespace

namespace roompanels {

BOOL PostEmptyRequest(const char* address, CString& reply)
{
    CHttpRequest2 client;
    CHttpRequestThread* exchange = client.CreateRequest(address, nullptr, FALSE);
    if (exchange == nullptr) return FALSE;
    // The limit, 65536 bytes, has to be set before the request is sent.
    exchange->SetMaxReplyBytes(kTaskReplyBytes);
    const BOOL sent = exchange->SendRequest(CDataTask::ExchangeTimeout());
    // The response is copied out before the exchange that holds it is deleted. The caller's reply
    // is assigned only on success and keeps its old text otherwise.
    const CString bytes = sent ? exchange->GetResponse() : CString();
    delete exchange;
    if (!sent) return FALSE;
    reply = bytes;
    return TRUE;
}

}  // namespace roompanels

DWORD CDataTask::ExchangeTimeout() { return g_exchangeTimeout.load(); }

// Zero does not mean "no wait": it restores the default of 6000 ms.
void CDataTask::SetExchangeTimeout(DWORD ms) { g_exchangeTimeout.store(ms ? ms : 6000); }

BOOL CDataTask::GetTaskList(DWORD roomId, CTaskList& list, IGameObject* player, const char* base, BOOL* readable)
{
    // Cleared first, so that a failed exchange also leaves it FALSE.
    SetReadable(readable, false);
    CString reply;
    const CString address = roompanels::TaskListAddress(base, roomId, PlayerNumber(player, UA_USERID));
    if (!roompanels::PostEmptyRequest(address, reply)) return FALSE;
    SetReadable(readable, roompanels::ReadTaskList(reply.GetString(), static_cast<size_t>(reply.GetLength()), list));
    return TRUE;
}

BOOL CDataTask::DrawAward(DWORD taskId, tagDrawAwardReply& result, IGameObject* player, const char* base, BOOL* readable)
{
    SetReadable(readable, false);
    CString reply;
    // Of the three operations, this one also sends the player's token.
    const CString address = roompanels::DrawAwardAddress(base, PlayerNumber(player, UA_USERID), PlayerTokenHex(player),
                                                         taskId);
    if (!roompanels::PostEmptyRequest(address, reply)) return FALSE;
    SetReadable(readable, roompanels::ReadDrawAwardReply(reply.GetString(), static_cast<size_t>(reply.GetLength()), result));
    return TRUE;
}

BOOL CDataTask::GetUserTask(DWORD taskId, sTaskAttrib& task, IGameObject* player, const char* base, BOOL* readable)
{
    SetReadable(readable, false);
    CString reply;
    const CString address = roompanels::UserTaskAddress(base, PlayerNumber(player, UA_USERID), taskId);
    if (!roompanels::PostEmptyRequest(address, reply)) return FALSE;
    SetReadable(readable, roompanels::ReadUserTask(reply.GetString(), static_cast<size_t>(reply.GetLength()), task));
    return TRUE;
}

CDataTask& TheDataTask()
{
    // A local static is constructed on first use, and the language makes that happen once even
    // when several threads arrive together.
    static CDataTask client;
    return client;
}
