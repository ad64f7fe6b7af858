// The window messages of the side views: those the caller sends to a view, those the views send
// among their own windows, and those the fetch workers send back. The records the caller's
// messages carry are declared beside them as they come in.
#pragma once

// From the caller (wParam, lParam as noted).
#define WM_SIDE_ROOM_STATUS     0x415  // player or null, five words of room status
#define WM_SIDE_GAME_RECORD     0x417  // game record, 0
#define WM_SIDE_REWARD_URL      0x41B  // player, base address of the reward service
#define WM_SIDE_TASK_URL        0x41E  // player, base address of the task web API
#define WM_SIDE_TASK_PUSH       0x41F  // JSON text of a task push, 0
#define WM_SIDE_MATCH_INFO      0x44E  // match record, 0

// Among the anti-cheat view's windows.
#define WM_SIDE_STRIP_STATUS    0x416  // 0, five words of room status (to the room strip)
#define WM_SIDE_RECORD_PAGE     0x418  // 0, game record (to the record page)
#define WM_SIDE_RECORD_TAB      0x41C  // tab 0 reward, 1 task, 2 record (to the record area)
#define WM_SIDE_PLAYER_CARD     0x41D  // player, 0 (to the player card)

// From the fetch workers and the task box (to the view or record area that holds the panels).
#define WM_SIDE_TASK_NOTICE     0x420  // reply text of a task claim, 0 (to the caller's window)
#define WM_SIDE_TASKS_LOADED    0x421  // task list (CTaskList*), TRUE when the fetch succeeded
#define WM_SIDE_REWARDS_LOADED  0x422  // totals record, array of item records (0 on failure)
#define WM_SIDE_TASK_DOT        0x423  // TRUE when a task can be claimed, 0
