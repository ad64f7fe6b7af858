// The fetch workers of the side views: the task check and fetch, the reward check and the full
// reward fetch. Each runs on a worker of its own (SideWorker_win.h) and reports through the
// view's token; none runs without a player object. The records a report carries stay the
// worker's: the receiver reads them during the message and copies what it keeps (the panels'
// Fill does), and the worker frees them once the message has returned.
#pragma once

#include <windows.h>

#include "SideWorker_win.h"
#include "host/GameObject.h"
#include "platform/CString.h"

// The reward check's report, a message of the library's own: wParam TRUE when some reward type
// has a total above 0, lParam 0.
#define WM_SIDE_REWARD_DOT (WM_APP + 0x422)

namespace roompanels {

// What a fetch needs of its view; the texts are copied into the worker.
struct tagFetchSource {
    ViewToken view;             // where the report goes
    IGameObject* player = nullptr;
    CString base;               // the task API's or the reward service's base address
    DWORD roomId = 0;           // the task fetches' room
};

// The task check: when the room has at least one task, WM_SIDE_TASK_DOT (TRUE, 0); nothing
// otherwise. False when nothing was started (no player, no worker).
bool StartTaskCheck(const tagFetchSource& source);
// The task fetch: WM_SIDE_TASKS_LOADED (CTaskList*, TRUE when the exchange succeeded and its
// reply was JSON; a reply that was not JSON counts as failed here, so the panel says so).
bool StartTaskFetch(const tagFetchSource& source);
// The reward check: WM_SIDE_REWARD_DOT (TRUE, 0) when some total is above 0; nothing otherwise.
bool StartRewardCheck(const tagFetchSource& source);
// The full reward fetch: WM_SIDE_REWARDS_LOADED (sGetTotalResponse*, CArrayTemplate of
// sGetItemResponse* or 0). A totals count of 255 means the fetch failed: no totals, a totals
// reply the engine could not read, or types with items none of whose lists could be read. A
// type whose list could not be read (the exchange failed, the reply passed its bound or was not
// readable) is left out while another type's list was read.
bool StartRewardFetch(const tagFetchSource& source);

}  // namespace roompanels
