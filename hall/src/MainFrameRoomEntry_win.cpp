// Entering a room: the room's game and server from the server tree, the game's install check
// (the installer's, GameInstaller_win.cpp), then the room view.
#include <windows.h>

#include "MainFrame_win.h"
#include "RoomEntry.h"
#include "host/PlayerManager.h"
#include "host/PlayerReader.h"
#include "netkernel/EventService.h"

void CMainFrame::EnterRoom(DWORD roomId)
{
    CEventService::Message(LOG_TRACE, "hall: entering room %u", static_cast<unsigned>(roomId));
    if (m_pOpenRoom && m_pOpenRoom->IsIdle()) CloseRoom(m_pOpenRoom);
    IQuorradine* tree = m_ServerTreeHelper.GetInterface();
    if (!tree) return;
    const TRoomKey key = SplitRoomId(roomId);
    tagNode_Attrib* listed = tree->GetGameItem(ListedGameKind(key.kind));
    if (!listed) return;
    OnServerListEvent(1, listed);
    tagNode_Attrib* game = tree->GetGameItem(key.kind);
    if (!game || CheckGameInstall(game) == 0) return;
    if (tree->IsInRoom()) {
        ShowHallMessage("对不起！您已在其他房间，请退出房间再试！", 0, MB_ICONINFORMATION);
        return;
    }
    tagServerItem* server = tree->GetServerItem(key.kind, key.index);
    IRoomView* view = nullptr;
    if (server && CreateRoom(&view, server->dwServerID) && view) view->Connect(server->strAddress, server->wPort);
}

// Timer 104: the last room of the player is entered again when the server tree knows it.
void CMainFrame::ReenterLastRoom()
{
    IGameObject* player = PlayerManager.GetFirst();
    IQuorradine* tree = m_ServerTreeHelper.GetInterface();
    if (!player || !tree) return;
    const DWORD id = PlayerNumber(player, UA_LAST_ROOM);
    if (id == 0 || id == 0xFFFFFFFFu) return;
    if (tree->GetServerItem(static_cast<int>(id / 1000), static_cast<int>(id % 1000))) EnterRoom(id);
}

int CMainFrame::CheckGameInstall(tagNode_Attrib* game) { return m_Installer.CheckGameInstall(game); }
