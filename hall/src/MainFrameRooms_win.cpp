// The one open room: its view made by the room-view module, its tab, and its end.
#include "FrameMessages.h"
#include "HallRoomTab_win.h"
#include "MainFrame_win.h"
#include "hall/RoomId.h"
#include "netkernel/EventService.h"

// Keeps at most one room view open at a time, with m_pOpenRoom as the shared record. MakeRoom sets
// it, and CloseRoom clears it, which lets another room be made. Tabs are matched to rooms by the
// kind taken from the room id, not by the view pointer.
BOOL CMainFrame::CreateRoom(IRoomView** view, DWORD serverId) { return MakeRoom(view, serverId, nullptr); }

BOOL CMainFrame::MakeRoom(IRoomView** view, DWORD serverId, tagNode_Attrib* game)
{
    // A refusal here leaves *view unwritten, whereas a failed creation further down sets it to
    // null.
    if (m_pOpenRoom) {
        ShowHallMessage("进入的游戏房间太多了，请关闭部分游戏房间再试！", 0, MB_ICONINFORMATION);
        return FALSE;
    }
    if (!m_RoomViewHelper.GetInterface() && !m_RoomViewHelper.CreateInstance())
        CEventService::Message(LOG_ERROR, "hall: the room-view module did not load: %s", m_RoomViewHelper.m_szErrorText);
    IPloverstane* rooms = m_RoomViewHelper.GetInterface();
    if (!game) {
        IQuorradine* tree = m_ServerTreeHelper.GetInterface();
        game = tree ? tree->GetGameItem(CRoomId(serverId).Kind()) : nullptr;
    }
    // A module that did not load or a kind without a game gives null here, so both end in the same
    // failure message.
    IRoomView* made = rooms && game ? rooms->CreateRoomView(serverId, game->nInstallKind, this) : nullptr;
    m_pOpenRoom = made;
    if (view) *view = made;
    if (!made) {
        ShowHallMessage("游戏房间创建失败", 0, MB_ICONQUESTION);
        return FALSE;
    }
    return TRUE;
}

int CMainFrame::AddRoomTab(IRoomView* view, BOOL)
{
    if (!view || !m_pTabStrip) return 1;
    const DWORD roomId = view->GetRoomId();
    const int kind = CRoomId(roomId).Kind();
    IQuorradine* tree = m_ServerTreeHelper.GetInterface();
    tagNode_Attrib* game = tree ? tree->GetGameItem(kind) : nullptr;
    // A non-null game implies a non-null tree, so tree needs no second check.
    HICON icon = game ? tree->GetGameIcon(game) : nullptr;
    // The game's icon is the tab's to destroy; the frame's own icon stays the frame's.
    const bool ownIcon = icon != nullptr;
    if (!icon) icon = m_hIcon;
    CString name;
    if (game) game->GetName(&name);
    m_pTabStrip->AddTab(name, icon, TRUE, kind, ownIcon);
    ShowRoomPane(TRUE);
    if (m_bAutoSitDown) {
        // Cleared before posting, so one arming serves one tab only.
        m_bAutoSitDown = 0;
        ::PostMessageA(view->GetWindow(), WM_ROOM_AUTO_SIT_DOWN, 200, 0xFFFF);
    }
    return 1;
}

BOOL CMainFrame::CloseRoom(IRoomView* view)
{
    if (!view || !view->CanClose()) return FALSE;
    // The kind is read while the view's window still stands.
    const int kind = CRoomId(view->GetRoomId()).Kind();
    if (m_pTabStrip && m_pTabStrip->CountTabs(kind) > 0) m_pTabStrip->RemoveTab(m_pTabStrip->FindTab(kind), FALSE);
    if (view == m_pOpenRoom) m_pOpenRoom = nullptr;
    ::DestroyWindow(view->GetWindow());
    return TRUE;
}

bool CMainFrame::SetAutoSitDown(BOOL armed)
{
    // Any non-zero value is stored as 1, so 5 arms it just as TRUE does.
    m_bAutoSitDown = armed ? 1 : 0;
    return m_bAutoSitDown != 0;
}
