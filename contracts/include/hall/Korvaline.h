// The hall frame's component interfaces, IKorvaline and IHallMethod, and the creator function
// CreateKorvaline exported by Korvaline.dll. The host keeps IKorvaline in its hall-frame loader
// record (theApp.m_KorvalineHelper); the sibling modules and the hall's own pages reach the
// frame through that record.
//   IKorvaline, IHallMethod, KORVALINE_CREATOR_FUNCTION
#pragma once

#if !defined(_WIN32)
#error "The hall frame is Windows only"
#endif
#include <windows.h>

#include "platform/Types.h"
#include "toolkit/Component.h"

// The sibling modules' records and the room view (neighbours/modules/include/modules).
class IRoomView;
struct tagNode_Attrib;

inline constexpr GUID IID_IKorvaline = {0xab8a97df, 0xf04e, 0x4940, {0xb1, 0xcc, 0xf6, 0x89, 0x25, 0x42, 0xff, 0x56}};
inline constexpr GUID IID_IHallMethod = {0x36ba0579, 0x21cb, 0x4036, {0xb1, 0xd4, 0xb2, 0x42, 0xa3, 0x75, 0x9b, 0x62}};
constexpr DWORD VER_IKorvaline = INTERFACE_VERSION;
constexpr DWORD VER_IHallMethod = INTERFACE_VERSION;

#define KORVALINE_MODULE "Korvaline.dll"
#define KORVALINE_CREATOR "CreateKorvaline"

// The hall's main window. Release does nothing (the frame is the library's single object).
// Everything runs on the user-interface thread.
class IKorvaline : public IUnknownEx {
public:
    // Creates and shows the hall window. 1 when the window stands, 0 (logged) when it could
    // not be made.
    virtual int CreateFrame() = 0;
    // Makes the room view of a server (room id) through the room-view module; the one open
    // room. FALSE (with a message for the player) when a room is open already or none was made.
    virtual BOOL CreateRoom(IRoomView** view, DWORD serverId) = 0;
    // is game id TRUE: the game's detail page (text is the id in decimal); FALSE: text is an
    // address shown in the hall's main page.
    virtual void OpenUrl(const char* text, BOOL isGameId) = 0;
    // The player-centre dialog on a page, under a dimming shade.
    virtual void ShowPlayerCenter(const char* pageAddress) = 0;
    // Adds (or selects) the room's tab and shows the room pane. 1.
    virtual int AddRoomTab(IRoomView* view, BOOL unused) = 0;
    // Closes the open room unless it refuses (CanClose); TRUE when it was closed.
    virtual BOOL CloseRoom(IRoomView* view) = 0;
    // Arms or disarms the sit-down request for the next room tab; the new state.
    virtual bool SetAutoSitDown(BOOL armed) = 0;
    // The server tree tells the hall about a game (room lists).
    virtual void OnServerListEvent(int type, tagNode_Attrib* game) = 0;
    // Shows the first game of the server tree's list 999.
    virtual int ShowFirstListedGame() = 0;
    // Enters a room: kind x 1000 + index.
    virtual void EnterRoom(DWORD roomId) = 0;
    // The detail page of a game (id / 1000 below 100) or a match (from 100 on).
    virtual void ShowGameDetail(DWORD id) = 0;
    // The match rows of a room ask again for their texts.
    virtual void RefreshMatchRow(DWORD roomId) = 0;
    // Checks a game's installation (0 stop, 1 go on, 2 go on after an update).
    virtual int CheckGameInstall(tagNode_Attrib* game) = 0;
    // A window timer of the frame; the timer id.
    virtual UINT_PTR SetFrameTimer(UINT id, UINT milliseconds) = 0;
    // Shows or hides the allowance tip.
    virtual void ShowBasicLivingTip(BOOL show) = 0;

protected:
    ~IKorvaline() = default;
};

// What modules and pages may ask of the hall besides the frame: the apply-service link.
class IHallMethod : public IUnknownEx {
public:
    // Connects the apply-service link (or uses the open one) and sends the user id with the
    // parameter once it is up. The result of the connect.
    virtual BOOL ConnectApplyService(DWORD parameter) = 0;

protected:
    ~IHallMethod() = default;
};

typedef void* (*KORVALINE_CREATOR_FUNCTION)(const GUID& riid, DWORD version);
