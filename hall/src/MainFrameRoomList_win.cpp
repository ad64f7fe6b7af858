// The frame's side of the room lists: the server tree's game events, the first listed game, the
// match rows' refresh (timer 107, RefreshMatchRow) and the daily match's detail page (timer 108).
#include "FrameMessages.h"
#include "MainFrame_win.h"
#include "RoomContainer_win.h"
#include "netkernel/EventService.h"

namespace {

constexpr UINT kMatchRefreshMs = 5000;

}  // namespace

void CMainFrame::OnServerListEvent(int type, tagNode_Attrib* game)
{
    if (type == 1) {
        if (!game) return;
        // The match rows refresh while the main list shows the matches (game 0).
        if (game->dwGameID == 0)
            SetTimer(TIMER_MATCH_ROWS, kMatchRefreshMs);
        else
            KillTimer(TIMER_MATCH_ROWS);
        if (m_pMainRoomList && !m_pMainRoomList->ReplaceFirstGame(0, game))
            m_pMainRoomList->AddGame(m_pSecondRoomList ? m_pSecondRoomList->GetGameAt(0) : nullptr, 0);
        ShowRoomList();
    } else if (type == 2) {
        if (m_pSecondRoomList) m_pSecondRoomList->ShowGame(game, 0);
    } else if (m_pMainRoomList) {
        m_pMainRoomList->ShowGame(game, 0);
    }
}

int CMainFrame::ShowFirstListedGame()
{
    IQuorradine* tree = m_ServerTreeHelper.GetInterface();
    if (!tree) return 0;
    tagGameList* list = tree->GetList(999, 0);
    if (!list || list->games.GetCount() == 0) return 0;
    OnServerListEvent(1, list->games.ElementAt(0));
    return 1;
}

void CMainFrame::RefreshMatchRow(DWORD roomId)
{
    CEventService::Message(LOG_TRACE, "hall: the match rows of room %u ask again", static_cast<unsigned>(roomId));
    if (m_pMainRoomList) m_pMainRoomList->RefreshRoomMatches(roomId);
    if (m_pSecondRoomList) m_pSecondRoomList->RefreshRoomMatches(roomId);
}

void CMainFrame::OnMatchRowsTimer()
{
    if (m_pMainRoomList) m_pMainRoomList->RefreshMatches();
}

void CMainFrame::OnMatchDetailTimer()
{
    KillTimer(TIMER_MATCH_DETAIL);
    if (m_pMainRoomList) m_pMainRoomList->OpenPendingDetail();
}
