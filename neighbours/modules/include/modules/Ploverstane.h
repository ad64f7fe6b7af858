// The room-view module Ploverstane as the hall frame uses it, and the room view it makes.
//   IRoomView, IPloverstane
//
// Choices of the project where the hall's needs leave the module open:
// - IRoomView is a plain interface (no IUnknownEx): the module owns each view object and keeps
//   it until the module is unloaded; the hall destroys only the view's window.
// - CreateRoomView's third argument is the hall's IKorvaline.
// - A view's window is a child of the hall frame's window; the hall places, shows, hides and
//   destroys it.
#pragma once

#if !defined(_WIN32)
#error "The room-view module is Windows only"
#endif
#include <windows.h>

#include "platform/Types.h"
#include "toolkit/Component.h"

class IKorvaline;

inline constexpr GUID IID_IPloverstane = {0xe5fecb05, 0xc5b8, 0x4e5c, {0x8b, 0xa0, 0xae, 0xa0, 0xfc, 0xc0, 0x29, 0x2e}};
constexpr DWORD VER_IPloverstane = INTERFACE_VERSION;
#define PLOVERSTANE_MODULE "Ploverstane.dll"
#define PLOVERSTANE_CREATOR "CreatePloverstane"

// Message the hall posts to a room view's window once the sit-down request is armed
// (wParam 200, lParam 0xFFFF).
constexpr UINT WM_ROOM_AUTO_SIT_DOWN = 3246;

class IRoomView {
public:
    virtual HWND GetWindow() = 0;
    virtual void Connect(const char* address, WORD port) = 0;
    // The room id: game kind x 1000 + index.
    virtual DWORD GetRoomId() = 0;
    // FALSE keeps the room (and the hall) open.
    virtual BOOL CanClose() = 0;
    // The room's tab is gone.
    virtual void OnTabRemoved() = 0;
    // No game runs in the room.
    virtual bool IsIdle() = 0;

protected:
    ~IRoomView() = default;
};

class IPloverstane : public IUnknownEx {
public:
    // A new room view of the server, or null.
    virtual IRoomView* CreateRoomView(DWORD serverId, int installKind, IKorvaline* frame) = 0;

protected:
    ~IPloverstane() = default;
};
