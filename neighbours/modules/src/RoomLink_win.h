// CRoomLink: a room view's TCP link to its room server, on the view's own window (Winsock's
// WSAAsyncSelect), so everything runs on the user-interface thread.
//
// A room server may send more than the view can take. Winsock posts FD_READ again after every
// read that leaves data behind, and posted messages are taken before input, so a link that
// read whenever told would keep the player's clicks and keys waiting as long as the server
// keeps sending. The link therefore works in turns: one turn of the message loop hands on at
// most kFramesPerTurn frames and reads at most kBytesPerTurn bytes. When more waits, the link
// yields: it leaves FD_READ unanswered (so none is posted again) and goes on at its timer
// (ROOM_LINK_TIMER on the view's window), and a timer message comes only when no input and no
// paint wait. What the link holds stays within one turn's reading and one frame. When the
// server closes the link, what it sent before is still taken in turns before the room is told.
//
// The room server's wire form (the local service's room port, service/hall_service.py):
// frames of the host link's form, the 12-byte tagPacketHeader ("KQ", u16 body length, spare,
// flags, u32 command at offset 6, u16 spare) followed by the plain body, at most 16 KiB.
// Numbers are little-endian; a text is a u16 length and its GBK bytes.
//   C->S 1           ROOM_ENTER    u32 room id, u32 user id: sent once the link stands
//   S->C 0x80000001  ROOM_WELCOME  u32 room id, text room name, u32 players in the room
// The records of the room's side view follow the welcome, and come again as the room goes on;
// their bodies are the side view's records as they stand (roompanels/SideMessages.h):
//   S->C 0x80000002  ROOM_MATCH_INFO   tagMatchInfo of a match room: its 39-byte head, then
//                                      the length byte's count of bytes (the knock-out form in
//                                      rooms of kind 8)
//   S->C 0x80000003  ROOM_STATUS       tagRoomStatus of an anti-cheat room, 20 bytes
//   S->C 0x80000004  ROOM_GAME_RECORD  tagGameRecord of an anti-cheat room, 89 bytes
//   S->C 0x80000005  ROOM_TASK_PUSH    the JSON text of a task push, without a terminator
// A frame that is not of this form ends the link. Commands the link does not know are handed
// to the view as they are (IRoomLinkSink::OnRoomPacket), so more records can be read by adding
// a reader there.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <string>

#include "RoomFrames.h"
#include "platform/Types.h"

constexpr DWORD ROOM_ENTER = 1;
constexpr DWORD ROOM_WELCOME = 0x80000001;
constexpr DWORD ROOM_MATCH_INFO = 0x80000002;
constexpr DWORD ROOM_STATUS = 0x80000003;
constexpr DWORD ROOM_GAME_RECORD = 0x80000004;
constexpr DWORD ROOM_TASK_PUSH = 0x80000005;
// The message the link's socket events come in on (to the window given to Connect).
constexpr UINT WM_ROOM_SOCKET = WM_APP + 10;
// The id of the timer the link goes on reading at while it yields (on the same window).
constexpr UINT_PTR ROOM_LINK_TIMER = 0x524C;

// What a room view hears of its link, on the user-interface thread.
class IRoomLinkSink {
public:
    // The connect ended: error 0 when the link stands.
    virtual void OnRoomConnected(int error) = 0;
    virtual void OnRoomWelcome(DWORD roomId, const std::string& name, DWORD players) = 0;
    // A whole frame of another command (body without the header).
    virtual void OnRoomPacket(DWORD command, const BYTE* body, size_t size) = 0;
    // The link is gone (the server closed it, or it sent what is not a frame).
    virtual void OnRoomClosed() = 0;

protected:
    ~IRoomLinkSink() = default;
};

class CRoomLink {
public:
    explicit CRoomLink(IRoomLinkSink& sink) : m_sink(sink) {}
    ~CRoomLink() { Close(); }
    CRoomLink(const CRoomLink&) = delete;
    CRoomLink& operator=(const CRoomLink&) = delete;

    // Starts connecting to a dotted address; socket events go to window as WM_ROOM_SOCKET.
    // False when the connect could not even start.
    bool Connect(HWND window, const char* address, WORD port, DWORD roomId, DWORD userId);
    // The window's WM_ROOM_SOCKET.
    void OnSocketMessage(WPARAM wParam, LPARAM lParam);
    // The window's WM_TIMER of ROOM_LINK_TIMER.
    void OnTimer();
    void Close();

    // One turn's bounds. A match record's frame is 255 bytes, and under Wine its side view
    // takes about 40 us over it: a turn is about 10 ms of work, all that input waits for, and
    // a flooded room still takes some 8,000 records a second.
    static constexpr int kFramesPerTurn = 256;
    static constexpr size_t kBytesPerTurn = 64 * 1024;

private:
    void SendEnter();
    // A turn, then the timer started or stopped by whether more waits; once a server that
    // closed the link has had all it sent taken, the link goes.
    void Turn();
    // The turn's reading and handing on; true when its bounds stopped it with more to come.
    bool TakeTurn();
    void Dispatch(DWORD command, const BYTE* body, size_t size);

    IRoomLinkSink& m_sink;
    HWND m_window = nullptr;
    SOCKET m_socket = INVALID_SOCKET;
    DWORD m_roomId = 0;
    DWORD m_userId = 0;
    bool m_yielding = false;    // the timer runs; FD_READ is left to it
    bool m_peerClosed = false;  // FD_CLOSE came: the link goes once the rest is taken
    CRoomFrames m_received;
};
