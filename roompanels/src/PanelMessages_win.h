// The panels' own messages: answers of their workers and replies shown later.
#pragma once

#include <windows.h>

#define WM_PANEL_ACCEPTED      (WM_APP + 0x430)  // 0, the acceptance (the worker's)
#define WM_PANEL_SHOW_REPLIES  (WM_APP + 0x431)  // 0, 0: show the queued acceptance replies
#define WM_PANEL_CLAIMED       (WM_APP + 0x432)  // 0, the claim (the worker's)
#define WM_PANEL_TASK_FETCHED  (WM_APP + 0x433)  // 0, the fetched task (the worker's)
