// Entering a room: the room's game and server from the server tree, the game's install check
// (the installer's, GameInstaller_win.cpp), then the room view.
#include <windows.h>

#include "MainFrame_win.h"
#include "RoomEntry.h"
#include "hall/RoomId.h"
#include "host/PlayerManager.h"
#include "host/PlayerReader.h"
#include "netkernel/EventService.h"

void CMainFrame::EnterRoom(DWORD roomId)
{
    CEventService::Message(LOG_TRACE, "hall: entering room %u", static_cast<unsigned>(roomId));
    if (m_pOpenRoom && m_pOpenRoom->IsIdle()) CloseRoom(m_pOpenRoom);
    IQuorradine* tree = m_ServerTreeHelper.GetInterface();
    if (!tree) return;
    const CRoomId room(roomId);
    // The server tree's records live as long as the module: each is looked up once and handed on.
    tagNode_Attrib* listed = tree->GetGameItem(room.ListedKind());
    if (!listed) return;
    OnServerListEvent(1, listed);
    tagNode_Attrib* game = room.ListedKind() == room.Kind() ? listed : tree->GetGameItem(room.Kind());
    if (!game || CheckGameInstall(game) == 0) return;
    if (tree->IsInRoom()) {
        ShowHallMessage("对不起！您已在其他房间，请退出房间再试！", 0, MB_ICONINFORMATION);
        return;
    }
    tagServerItem* server = tree->GetServerItem(room.Kind(), room.Index());
    if (!server) return;
    // The view is made for the game of the server item's own room id: the game above, unless
    // the tree files the server under another kind.
    tagNode_Attrib* serverGame = CRoomId(server->dwServerID).Kind() == room.Kind() ? game : nullptr;
    IRoomView* view = nullptr;
    if (MakeRoom(&view, server->dwServerID, serverGame) && view) view->Connect(server->strAddress, server->wPort);
}

// Timer 104: the last room of the player is entered again when the server tree knows it.
void CMainFrame::ReenterLastRoom()
{
    IGameObject* player = PlayerManager.GetFirst();
    IQuorradine* tree = m_ServerTreeHelper.GetInterface();
    if (!player || !tree) return;
    const DWORD id = PlayerNumber(player, UA_LAST_ROOM);
    if (id == 0 || id == 0xFFFFFFFFu) return;
    const CRoomId room(id);
    if (tree->GetServerItem(room.Kind(), room.Index())) EnterRoom(id);
}

int CMainFrame::CheckGameInstall(tagNode_Attrib* game) { return m_Installer.CheckGameInstall(game); }
