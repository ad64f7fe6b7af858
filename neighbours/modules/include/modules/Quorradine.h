// The server-tree module Quorradine as the hall frame uses it: IQuorradine and the records it
// hands out (game items, server items, match items, game lists).
//   tagServerItem, tagNode_Attrib, tagMatchItem, tagGameList, IQuorradine
//
// Choices of the project where the hall's needs leave the module open:
// - Records keep the field order the hall reads, with 64-bit pointers and CString members
//   (the offsets of a 32-bit build do not hold); every module links the same CString.
// - A server item is also the room node: id, address and port first, then the row's name,
//   busy numbers and kind. Game items hold their rooms in display order.
// - Records live as long as the module is loaded; the hall never frees them.
// - GetGameIcon hands out a new icon on each call (the caller destroys it), or null when the
//   game's program is not installed under the install folder.
// - The tree view is one container of the frame's control tree; the module listens to its
//   own controls' notifications through the frame's paint manager.
#pragma once

#if !defined(_WIN32)
#error "The server-tree module is Windows only"
#endif
#include <windows.h>

#include "common/ArrayTemplate.h"
#include "platform/CString.h"
#include "platform/Types.h"
#include "toolkit/Component.h"

class CWnd;
class CControlUI;
class CContainerUI;

inline constexpr GUID IID_IQuorradine = {0xe1cf0f6c, 0x7e27, 0x4ab8, {0x9d, 0x19, 0x26, 0xc8, 0x81, 0x92, 0x97, 0xec}};
constexpr DWORD VER_IQuorradine = INTERFACE_VERSION;
#define QUORRADINE_MODULE "Quorradine.dll"
#define QUORRADINE_CREATOR "CreateQuorradine"

// One room of a game: where its server is, and what its row shows.
struct tagServerItem {
    DWORD dwServerID = 0;   // the room id: game kind x 1000 + index
    CString strAddress;     // server address text
    WORD wPort = 0;
    CString strName;        // the row's name
    int nListed = 0;        // 2: not listed
    BYTE cbKind = 0;        // 5: not listed, 4: a row of its name only
    int nCapacity = 0;
    int nOnline = 0;
    BYTE cbMatchState = 0;  // 2: timed match, 8: daily match
    CString strColumn2;     // the row's second column
    CString strColumn3;     // the row's third column
};

// A game.
struct tagNode_Attrib {
    virtual ~tagNode_Attrib() = default;
    // The game's display name into *out; returns out.
    virtual CString* GetName(CString* out) const = 0;

    DWORD dwGameID = 0;            // also the game kind of its room ids
    CString strDownloadName;       // name in the download record
    CString strDetailUrl;          // the game's detail page, empty when it has none
    CArrayTemplate<tagServerItem*> rooms;
    int nInstallKind = 0;          // 1: the game has a folder of its own under the install folder
    CString strFolder;             // that folder's name
    CString strProgram;            // the game's program file name
};

// A match of a game kind.
struct tagMatchItem {
    CString strDetailUrl;  // the match's detail page
};

// A list of games (the hall asks for list 999).
struct tagGameList {
    CArrayTemplate<tagNode_Attrib*> games;
};

class IQuorradine : public IUnknownEx {
public:
    // Builds the left column inside the frame's control tree; the column's control.
    virtual CControlUI* CreateTreeView(const RECT& rect, CWnd* frame, CContainerUI* root) = 0;
    virtual tagServerItem* GetServerItem(int gameKind, int index) = 0;
    virtual tagNode_Attrib* GetGameItem(int gameKind) = 0;
    // Called once while the frame is destroyed.
    virtual void OnUserLeave(DWORD userId, int reason) = 0;
    // A new icon of the game's program (the caller destroys it), null when not installed.
    virtual HICON GetGameIcon(tagNode_Attrib* game) = 0;
    virtual tagGameList* GetList(int listId, int reserved) = 0;
    virtual tagMatchItem* GetMatchItem(int gameKind, int index) = 0;
    // TRUE while the user already sits in a room.
    virtual BOOL IsInRoom() = 0;
    virtual void MoveTreeView(int x, int y, int width, int height) = 0;
    virtual void ShowTreeView(BOOL show) = 0;
    virtual void OnGameUpdated(tagNode_Attrib* game) = 0;
    // The district chosen in the first-run guide (0 when no guide ran).
    virtual void OnGuideDone(WPARAM value) = 0;

protected:
    ~IQuorradine() = default;
};
