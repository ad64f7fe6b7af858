// The hall frame's private window messages and timers, and the command ids of its caption
// (the messages other modules send it are hall/HallMessages.h).
#pragma once

#include <windows.h>

// What other modules send the frame.
#include "hall/HallMessages.h"

// Sent or posted to the frame by its own tab strip and guide.
constexpr UINT WM_TAB_SELECTED = 1214;        // wParam: tab type, lParam: index among its type
constexpr UINT WM_TAB_CLOSED = 1215;          // wParam: tab type, lParam: index among its type
constexpr UINT WM_GUIDE_DONE = 1216;          // wParam: the guide's value
// Posted by the apply-service link's reader: lParam a TPlayerValues made with new, which
// the frame writes into the player object and deletes.
constexpr UINT WM_APPLY_VALUES = 0x4F0;
// Posted by the frame to itself at its first paint: the shadow is shown after it.
constexpr UINT WM_SHOW_SHADOW = 0x4F1;
// Posted by the frame to itself at its first paint: the main and right web panes are made
// after it.
constexpr UINT WM_MAKE_PANES = 0x4F2;
// Posted by the frame to itself at its first paint: the allowance tip's window is made after it
// (when the tip was not shown at that paint).
constexpr UINT WM_MAKE_TIP = 0x4F3;
// Posted to the frame when texts wait for the message box and no box of them stands.
constexpr UINT WM_SHOW_NOTICES = 0x4FA;

// Frame timers.
constexpr UINT_PTR TIMER_APPLY_CONNECT = 100;   // one exchange of the link every 180 s
constexpr UINT_PTR TIMER_APPLY_CLOSE = 101;     // the link's socket closed 10 s after
constexpr UINT_PTR TIMER_UPDATER_CHECK = 102;   // once, 5 s after start
constexpr UINT_PTR TIMER_LAST_ROOM = 104;       // once, 500 ms after start
constexpr UINT_PTR TIMER_MATCH_ROWS = 107;      // every 5 s while game 0 is listed
constexpr UINT_PTR TIMER_MATCH_DETAIL = 108;    // once, 500 ms after a daily-match row press

constexpr UINT APPLY_PERIOD_MS = 180000;
constexpr UINT APPLY_OPEN_MS = 10000;

// Commands of the caption buttons.
constexpr UINT ID_FRAME_MINIMIZE = 1000;
constexpr UINT ID_FRAME_MAXIMIZE = 1001;
constexpr UINT ID_FRAME_CLOSE = 1002;
constexpr UINT ID_FRAME_RESTORE = 1003;

// Control ids of the web panes.
constexpr UINT ID_MAIN_PANE = 1033;
constexpr UINT ID_RIGHT_PANE = 2002;
constexpr UINT ID_DETAIL_PANE = 2003;

// Results of the exit dialog.
constexpr INT_PTR EXIT_LEAVE = 1;
constexpr INT_PTR EXIT_STAY = 2;
constexpr INT_PTR EXIT_SWITCH_ACCOUNT = 7;
