// CRoomSideView: the side view beside a room view, driven as the room's outside module drives
// it: made by Sorvandelique's RCreateView with the room's kind, placed along the room's right
// edge, and sent the room server's records, the player object and the two base addresses.
//
// Choices of this stand-in:
// - Sorvandelique.dll is loaded by full path from the install folder on first use and kept
//   until the process ends (a side view's window may outlive a room view's object).
// - The reward service's and the task web API's base addresses are Provider/RoomRewardService
//   and Provider/RoomTaskApi of App.config; without them, the web API base of the settings
//   followed by "/reward/" and "/task/".
// - They are sent with the player once the first record that names the room has come (the
//   match record, or the game record of an anti-cheat room; the room status names none), so
//   the task check already asks for the room's tasks instead of those of room 0.
// - A record is handed over only when its body holds what it declares; others are dropped.
#pragma once

#include <windows.h>

#include "platform/CString.h"
#include "platform/Types.h"

class CRoomSideView {
public:
    // The side view's width; the room keeps the rest of its width.
    static constexpr int kWidth = 280;

    // Makes the side view of the room kind as a child of room; false when there is none (a kind
    // without a view, or no library).
    bool Create(HWND room, int roomKind);
    HWND Window() const { return m_window; }
    // Along the right edge of a room of that client size.
    void Place(int roomWidth, int roomHeight);
    // A frame of the room server; false when it is none of the side view's records or its body
    // is shorter than the record it declares.
    bool OnRoomRecord(DWORD command, const BYTE* body, size_t size);

private:
    void SendBases();

    HWND m_window = nullptr;
    bool m_basesSent = false;
    CString m_rewardBase;
    CString m_taskBase;
};
