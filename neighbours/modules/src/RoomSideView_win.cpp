/*
 * Hosts a side-view window made by a separately loaded library and feeds it room records as window
 * messages. Without a window, each record is refused. Body lengths are checked before an address
 * is passed on, and SendMessageA returns only after the window has handled the message, so a body
 * need last no longer than that call. Match and game records then lead to SendBases, which sends
 * its addresses once.
 */
#include "RoomSideView_win.h"

#include <string>

#include "ModuleRecord.h"
#include "RoomLink_win.h"
#include "host/PlayerManager.h"
#include "host/Settings.h"
#include "roompanels/SideMessages.h"
#include "roompanels/SideView.h"
#include "toolkit/HallConfig.h"

namespace {

RCreateViewFunction LoadCreateView()
{
    // Set once per process: a failed load is kept as null too, so later side views don't retry it.
    static RCreateViewFunction create = [] {
        const CString path = CHallConfig::JoinPath(Settings.m_strInstallDir, "Sorvandelique.dll");
        // With a full path, this flag makes Windows look for the library's own dependencies in its
        // folder rather than the program's.
        HMODULE library = ::LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        if (!library) {
            MODULE_RECORD("Ploverstane", "no side views: %s not loaded (%lu)", path.GetString(), ::GetLastError());
            return static_cast<RCreateViewFunction>(nullptr);
        }
        return reinterpret_cast<RCreateViewFunction>(reinterpret_cast<void*>(::GetProcAddress(library, "RCreateView")));
    }();
    return create;
}

CString BaseAddress(const char* provider, const char* path)
{
    const CHallConfig config(Settings.m_strInstallDir, Settings.m_strDataDir, Settings.m_strInstallDir);
    CString base = config.ReadProviderUrl(provider);
    if (base.IsEmpty()) base = Settings.m_strWebApi + path;
    return base;
}

}  // namespace

bool CRoomSideView::Create(HWND room, int roomKind)
{
    RCreateViewFunction create = LoadCreateView();
    m_window = create ? create(roomKind, room) : nullptr;
    MODULE_RECORD("Ploverstane", "side view of kind %d %s", roomKind, m_window ? "made" : "none");
    return m_window != nullptr;
}

void CRoomSideView::Place(int roomWidth, int roomHeight)
{
    // A room 1000 wide puts the view at x = 720; one narrower than 280 gives a negative x, cutting
    // off the view's left part.
    if (m_window) ::MoveWindow(m_window, roomWidth - kWidth, 0, kWidth, roomHeight, TRUE);
}

bool CRoomSideView::OnRoomRecord(DWORD command, const BYTE* body, size_t size)
{
    if (!m_window) return false;
    const WPARAM record = reinterpret_cast<WPARAM>(body);
    switch (command) {
    case ROOM_MATCH_INFO:
        // The first test makes body[24] readable; with a 39-byte head and a count of 10 there, 49
        // bytes are needed.
        if (size < sizeof(tagMatchInfoHead) || size < sizeof(tagMatchInfoHead) + body[24]) return false;
        ::SendMessageA(m_window, WM_SIDE_MATCH_INFO, record, 0);
        break;
    case ROOM_STATUS:
        if (size < sizeof(tagRoomStatus)) return false;
        ::SendMessageA(m_window, WM_SIDE_ROOM_STATUS, reinterpret_cast<WPARAM>(PlayerManager.GetFirst()),
                       static_cast<LPARAM>(record));
        return true;  // names no room: the bases wait for the game record
    case ROOM_GAME_RECORD:
        if (size < sizeof(tagGameRecord)) return false;
        ::SendMessageA(m_window, WM_SIDE_GAME_RECORD, record, 0);
        break;
    case ROOM_TASK_PUSH: {
        // The body carries no terminator, so the copy supplies one for c_str().
        const std::string text(reinterpret_cast<const char*>(body), size);
        ::SendMessageA(m_window, WM_SIDE_TASK_PUSH, reinterpret_cast<WPARAM>(text.c_str()), 0);
        return true;
    }
    default:
        return false;
    }
    SendBases();
    return true;
}

void CRoomSideView::SendBases()
{
    IGameObject* player = PlayerManager.GetFirst();
    // Without a player the flag stays false, so the next match or game record tries again.
    if (m_basesSent || !player) return;
    m_basesSent = true;
    m_rewardBase = BaseAddress("RoomRewardService", "/reward/");
    m_taskBase = BaseAddress("RoomTaskApi", "/task/");
    MODULE_RECORD("Ploverstane", "side view bases %s %s", m_rewardBase.GetString(), m_taskBase.GetString());
    ::SendMessageA(m_window, WM_SIDE_REWARD_URL, reinterpret_cast<WPARAM>(player),
                   reinterpret_cast<LPARAM>(m_rewardBase.GetString()));
    ::SendMessageA(m_window, WM_SIDE_TASK_URL, reinterpret_cast<WPARAM>(player),
                   reinterpret_cast<LPARAM>(m_taskBase.GetString()));
}
