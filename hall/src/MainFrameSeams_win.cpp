// What the frame calls of the hall's parts that this library does not hold yet: the game and
// room lists (OnServerListEvent and the match rows), the room entry with its install and
// update checks, the allowance, the festival program and the first-run guide. Each says in the
// log that it did nothing; none pretends to have done its work.
#include "MainFrame_win.h"
#include "host/PlayerManager.h"
#include "netkernel/EventService.h"

namespace {

void NotHere(const char* what)
{
    CEventService::Message(LOG_ERROR, "hall: %s is not part of this hall yet", what);
}

}  // namespace

void CMainFrame::OnServerListEvent(int, tagNode_Attrib*) { NotHere("the room list"); }

int CMainFrame::ShowFirstListedGame()
{
    NotHere("the room list");
    return 0;
}

void CMainFrame::EnterRoom(DWORD roomId)
{
    CEventService::Message(LOG_ERROR, "hall: room %u not entered: the room entry is not part of this hall yet",
                           static_cast<unsigned>(roomId));
}

void CMainFrame::RefreshMatchRow(DWORD) { NotHere("the match rows"); }

int CMainFrame::CheckGameInstall(tagNode_Attrib*)
{
    NotHere("the game install check");
    return 0;
}

void CMainFrame::ShowBasicLivingTip(BOOL show)
{
    if (show) NotHere("the allowance tip");
}

void CMainFrame::CheckUpdaterComponent() { NotHere("the updater's update check"); }

void CMainFrame::RequestBasicLiving() { NotHere("the allowance"); }

void CMainFrame::StartWistmarrow() { NotHere("the festival program"); }

CDialog* CMainFrame::CreateGuide()
{
    NotHere("the first-run guide");
    return nullptr;
}

// Timer 104: the last room of the player is entered again when the server tree knows it.
void CMainFrame::ReenterLastRoom()
{
    IGameObject* player = PlayerManager.GetFirst();
    IQuorradine* tree = m_ServerTreeHelper.GetInterface();
    if (!player || !tree) return;
    const DWORD_PTR room = player->GetValue(80);
    if (room == GAME_VALUE_NONE || room == 0 || static_cast<DWORD>(room) == 0xFFFFFFFFu) return;
    const DWORD id = static_cast<DWORD>(room);
    if (tree->GetServerItem(static_cast<int>(id / 1000), static_cast<int>(id % 1000))) EnterRoom(id);
}
