// The hall frame's window messages that other modules send it: the sibling modules and room
// views outside the system, the room side panels and the apply-service link. Defined here once;
// the frame's own private messages and timers are in its sources (FrameMessages.h).
#pragma once

#include <windows.h>

constexpr UINT WM_HALL_TEXT = 0x409;          // lParam: text on the C heap, shown and freed
constexpr UINT WM_ROOM_DESTROY = 0x40A;       // wParam: IRoomView* or null
constexpr UINT WM_ROOM_ADD_TAB = 0x40B;       // wParam: IRoomView*
constexpr UINT WM_ROOM_TAB_REMOVED = 0x40C;   // wParam: IRoomView* or null
constexpr UINT WM_APPLY_NOTICE = 0x413;       // lParam: text on the C heap, shown and freed
constexpr UINT WM_USER_REFRESH = 0x422;       // the user-information module's Refresh
constexpr UINT WM_SWITCH_PANE = 0x4B4;        // wParam: kind, lParam: value
