/*
 * Runs the web fetches of the side views on worker threads and reports the results by message.
 * Each Start function packs its source into a FetchJob and hands it to a worker, which calls the
 * task or reward client and sends the outcome through the view token. The checks send only when
 * there is something to show a dot for, while the full fetches also report failure. Records sent
 * belong to the worker, so the receiver must copy what it wants before Send returns.
 */
#include "FetchWorkers_win.h"

#include <memory>

#include "DataReward_win.h"
#include "DataTask_win.h"
#include "RewardRecords.h"
#include "TaskRecords.h"
#include "host/PlayerReader.h"
#include "roompanels/SideMessages.h"

namespace roompanels {
namespace {

typedef CArrayTemplate<sGetItemResponse*> CRewardItemRecords;

// The worker keeps copies: the view may change its base address or go while it runs.
struct FetchJob {
    ViewToken view;
    // Only the pointer is copied, so the player object must outlive the worker.
    IGameObject* player;
    CString base;
    DWORD roomId;
};

template <class Work>
bool Start(const tagFetchSource& source, Work work)
{
    // Without a player or a view no worker is started, and the caller gets false.
    if (source.player == nullptr || !source.view) return false;
    FetchJob job{source.view, source.player, source.base, source.roomId};
    return StartSideWorker([job, work]() { work(job); });
}

void FreeItemRecords(CRewardItemRecords& records)
{
    // The array holds bare pointers, so the records are deleted before it is emptied.
    for (int n = 0; n < records.GetCount(); ++n) delete records[n];
    records.RemoveAll();
}

void ReportRewardFetchFailed(const FetchJob& job, sGetTotalResponse& totals)
{
    // Failure travels in the count field, with no item records beside it.
    totals.len = kRewardFetchFailed;
    job.view->Send(WM_SIDE_REWARDS_LOADED, reinterpret_cast<WPARAM>(&totals), 0);
}

void FullRewardFetch(const FetchJob& job)
{
    std::unique_ptr<sGetTotalResponse> totals(new sGetTotalResponse);
    const DWORD uid = PlayerNumber(job.player, UA_USERID);
    BOOL readable = FALSE;
    if (!TheDataReward().GetTotal(uid, job.base, *totals, job.player, &readable) || !readable) {
        ReportRewardFetchFailed(job, *totals);
        return;
    }
    CRewardItemRecords records;
    int asked = 0;
    // Revocation is tested before every request, since each may wait for the full time-out: three
    // waiting types at 6 s each could hold the worker for 18 s.
    for (int n = 0; n < EntryCount(totals->len) && !job.view->Revoked(); ++n) {
        if (totals->i[n].total <= 0) continue;
        ++asked;
        std::unique_ptr<sGetItemResponse> items(new sGetItemResponse);
        BOOL read = FALSE;
        // A list that was read passes to records; one that was not is freed by its unique_ptr at
        // the end of the round.
        if (TheDataReward().GetItem(uid, totals->i[n].cid, *items, job.player, job.base, &read) && read)
            records.Add(items.release());
    }
    // Types wait but not one of their lists could be read: that is a failure, not "no rewards".
    if (asked > 0 && records.GetCount() == 0) {
        ReportRewardFetchFailed(job, *totals);
        return;
    }
    job.view->Send(WM_SIDE_REWARDS_LOADED, reinterpret_cast<WPARAM>(totals.get()), reinterpret_cast<LPARAM>(&records));
    FreeItemRecords(records);
}

}  // namespace

bool StartTaskCheck(const tagFetchSource& source)
{
    return Start(source, [](const FetchJob& job) {
        CTaskList list;
        // An unreadable reply leaves the list empty, so it raises no dot.
        if (TheDataTask().GetTaskList(job.roomId, list, job.player, job.base) && list.GetCount() > 0)
            job.view->Send(WM_SIDE_TASK_DOT, TRUE, 0);
    });
}

bool StartTaskFetch(const tagFetchSource& source)
{
    return Start(source, [](const FetchJob& job) {
        CTaskList list;
        BOOL readable = FALSE;
        const BOOL fetched = TheDataTask().GetTaskList(job.roomId, list, job.player, job.base, &readable);
        // Sent in either case, so that the view can tell a failed fetch from a room without tasks.
        job.view->Send(WM_SIDE_TASKS_LOADED, reinterpret_cast<WPARAM>(&list), fetched && readable ? TRUE : FALSE);
    });
}

bool StartRewardCheck(const tagFetchSource& source)
{
    return Start(source, [](const FetchJob& job) {
        sGetTotalResponse totals;
        if (TheDataReward().GetTotal(PlayerNumber(job.player, UA_USERID), job.base, totals, job.player) &&
            AnyRewardWaiting(totals))
            job.view->Send(WM_SIDE_REWARD_DOT, TRUE, 0);
    });
}

bool StartRewardFetch(const tagFetchSource& source) { return Start(source, FullRewardFetch); }

}  // namespace roompanels
