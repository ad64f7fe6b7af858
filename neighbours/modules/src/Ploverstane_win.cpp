// Ploverstane.dll, the stand-in of the room-view module: each room view is a plain child window
// of the hall frame that shows which room it is (its game and name from the server tree), where
// it connects and whether its link to the room server stands, and records every call. Connect
// opens the link (RoomLink_win.h, whose header gives the room server's wire form) and asks the
// hall for the room's tab (message 0x40B), as a room view does. Each room view has the side
// view of its room's kind (the server tree's record) along its right edge and feeds it the room
// server's records (RoomSideView_win.h); the room's own area shows the replies of task claims
// that the side view passes up. Views live until the module is unloaded; the hall destroys only
// their windows. The log gets a line for the first record of each command and then counts (a
// room server may send thousands a second).
//
// For tests the module exports PloverstaneSetCanClose (BOOL) and PloverstaneSetIdle (BOOL).
#include <winsock2.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "ModuleRecord.h"
#include "RoomLink_win.h"
#include "RoomSideView_win.h"
#include "hall/HallMessages.h"
#include "hall/Korvaline.h"
#include "hall/RoomId.h"
#include "host/OstravineApp.h"
#include "host/PlayerManager.h"
#include "host/PlayerReader.h"
#include "modules/Ploverstane.h"
#include "modules/Quorradine.h"
#include "platform/win/Wnd.h"
#include "roompanels/SideMessages.h"

namespace {

const char kRoomClass[] = "PloverstaneRoom";

BOOL g_canClose = TRUE;
bool g_idle = false;
HINSTANCE g_module = nullptr;

// What a room view shows and which side view it gets, from the server tree's records of the room.
struct TRoomRecords {
    CString title;  // the room's game and name; empty without a server tree
    int kind = -1;  // the server record's room kind; -1 when there is none
};

TRoomRecords FindRoomRecords(IKorvaline* hall, DWORD serverId)
{
    TRoomRecords found;
    auto* tree = hall ? static_cast<IQuorradine*>(hall->QueryInterface(IID_IQuorradine, VER_IQuorradine)) : nullptr;
    if (!tree) return found;
    const CRoomId room(serverId);
    CString game;
    if (tagNode_Attrib* item = tree->GetGameItem(room.Kind())) item->GetName(&game);
    tagServerItem* server = tree->GetServerItem(room.Kind(), room.Index());
    found.title.Format("%s  %s", game.GetString(), server ? server->strName.GetString() : "");
    if (server) found.kind = server->cbKind;
    return found;
}

// What the log says of a room's records: a line for the first record of each command (of the
// first kNamedCommands commands the room sends), then the counts, at most a line a second while
// records come and the last counts when the room's link or window goes. A line costs far more
// than a record, and a server may send thousands a second.
class CRoomPacketTally {
public:
    explicit CRoomPacketTally(DWORD roomId) : m_roomId(roomId) {}

    void Add(DWORD command, size_t size, bool toSideView)
    {
        ++m_packets;
        if (toSideView) ++m_toSideView;
        const ULONGLONG now = ::GetTickCount64();
        if (IsNew(command)) {
            MODULE_RECORD("Ploverstane", "room packet %08x of %u bytes%s", static_cast<unsigned>(command),
                          static_cast<unsigned>(size), toSideView ? " to the side view" : "");
            // The line accounts for the record when nothing before it waits for a count.
            if (m_logged + 1 == m_packets) m_logged = m_packets;
            if (m_packets == 1) m_loggedAt = now;
        } else if (now - m_loggedAt >= kCountPeriodMs) {
            LogCounts();
            m_loggedAt = now;
        }
    }
    // The counts, when records came since the last line.
    void LogCounts()
    {
        if (m_logged == m_packets) return;
        MODULE_RECORD("Ploverstane", "room %u has had %llu room packets (%llu to the side view)",
                      static_cast<unsigned>(m_roomId), m_packets, m_toSideView);
        m_logged = m_packets;
    }

private:
    static constexpr size_t kNamedCommands = 8;
    static constexpr ULONGLONG kCountPeriodMs = 1000;

    bool IsNew(DWORD command)
    {
        if (m_named.size() == kNamedCommands) return false;
        for (DWORD named : m_named)
            if (named == command) return false;
        m_named.push_back(command);
        return true;
    }

    DWORD m_roomId;
    std::vector<DWORD> m_named;
    unsigned long long m_packets = 0;
    unsigned long long m_toSideView = 0;
    unsigned long long m_logged = 0;  // m_packets at the last line that accounted for them
    ULONGLONG m_loggedAt = 0;
};

class CRoomView : public IRoomView, public CWnd, private IRoomLinkSink {
public:
    CRoomView(DWORD serverId, HWND frame, const CString& title)
        : m_serverId(serverId), m_frame(frame), m_title(title), m_link(*this), m_tally(serverId)
    {
    }

    // The view's window, a hidden child of the frame, with the side view of the room's kind.
    bool Make(CWnd* frame, int roomKind)
    {
        RegisterClass(kRoomClass, CS_DBLCLKS, nullptr, ::LoadCursor(nullptr, IDC_ARROW),
                      static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)), g_module);
        if (!CreateEx(0, kRoomClass, "", WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, RECT{0, 0, 0, 0}, frame, 0))
            return false;
        if (roomKind >= 0) m_side.Create(m_hWnd, roomKind);
        return true;
    }

    HWND GetWindow() override { return m_hWnd; }
    void Connect(const char* address, WORD port) override
    {
        m_address.Format("%s:%u", address ? address : "", static_cast<unsigned>(port));
        MODULE_RECORD("Ploverstane", "Connect %u %s", static_cast<unsigned>(m_serverId), m_address.GetString());
        IGameObject* player = PlayerManager.GetFirst();
        const DWORD userId = PlayerNumber(player, UA_USERID);
        m_status = m_link.Connect(m_hWnd, address, port, m_serverId, userId) ? "正在连接房间服务器…" : "无法连接房间服务器";
        ::PostMessageA(m_frame, WM_ROOM_ADD_TAB, reinterpret_cast<WPARAM>(static_cast<IRoomView*>(this)), 0);
        Invalidate();
    }
    DWORD GetRoomId() override { return m_serverId; }
    BOOL CanClose() override
    {
        MODULE_RECORD("Ploverstane", "CanClose %u %d", static_cast<unsigned>(m_serverId), g_canClose ? 1 : 0);
        return g_canClose;
    }
    void OnTabRemoved() override { MODULE_RECORD("Ploverstane", "OnTabRemoved %u", static_cast<unsigned>(m_serverId)); }
    bool IsIdle() override { return g_idle; }

    BOOL PreCreateWindow(CREATESTRUCTA& cs) override
    {
        cs.hInstance = g_module;
        return CWnd::PreCreateWindow(cs);
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_ROOM_AUTO_SIT_DOWN:
            MODULE_RECORD("Ploverstane", "sit down %u %u %u", static_cast<unsigned>(m_serverId),
                          static_cast<unsigned>(wParam), static_cast<unsigned>(lParam));
            return 0;
        case WM_ROOM_SOCKET:
            m_link.OnSocketMessage(wParam, lParam);
            return 0;
        case WM_TIMER:
            if (wParam != ROOM_LINK_TIMER) break;
            m_link.OnTimer();
            return 0;
        case WM_SIZE:
            m_side.Place(LOWORD(lParam), HIWORD(lParam));
            break;
        case WM_SIDE_TASK_NOTICE:
            // A task claim's reply in an anti-cheat room: the room shows it under its status.
            m_notice = wParam ? reinterpret_cast<const char*>(wParam) : "";
            MODULE_RECORD("Ploverstane", "task notice of %u: %s", static_cast<unsigned>(m_serverId), m_notice.GetString());
            Invalidate();
            return 1;
        case WM_DESTROY:
            m_link.Close();
            m_tally.LogCounts();
            MODULE_RECORD("Ploverstane", "window of %u destroyed", static_cast<unsigned>(m_serverId));
            break;
        case WM_PAINT:
            Paint();
            return 0;
        default:
            break;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }

private:
    // IRoomLinkSink.
    void OnRoomConnected(int error) override
    {
        MODULE_RECORD("Ploverstane", "link of %u %s (%d)", static_cast<unsigned>(m_serverId),
                      error ? "failed" : "connected", error);
        m_status = error ? "无法连接房间服务器" : "已连接房间服务器，等待进入房间…";
        Invalidate();
    }
    void OnRoomWelcome(DWORD roomId, const std::string& name, DWORD players) override
    {
        MODULE_RECORD("Ploverstane", "welcome %u %s %u", static_cast<unsigned>(roomId), name.c_str(),
                      static_cast<unsigned>(players));
        m_status.Format("已连接房间服务器：已进入房间“%s”（%u 人在线）", name.c_str(), static_cast<unsigned>(players));
        Invalidate();
    }
    void OnRoomPacket(DWORD command, const BYTE* body, size_t size) override
    {
        m_tally.Add(command, size, m_side.OnRoomRecord(command, body, size));
    }
    void OnRoomClosed() override
    {
        m_tally.LogCounts();
        MODULE_RECORD("Ploverstane", "link of %u closed", static_cast<unsigned>(m_serverId));
        m_status = "与房间服务器的连接已断开";
        Invalidate();
    }

    void Paint()
    {
        PAINTSTRUCT paint;
        HDC dc = ::BeginPaint(m_hWnd, &paint);
        RECT client;
        GetClientRect(&client);
        ::FillRect(dc, &client, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        // The room's own area: left of its side view.
        if (m_side.Window()) client.right -= CRoomSideView::kWidth;
        ::SetBkMode(dc, TRANSPARENT);
        HGDIOBJ old = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
        CString lines[4];
        lines[0].Format("房间 %u  %s", static_cast<unsigned>(m_serverId), m_title.GetString());
        lines[1].Format("房间服务器 %s", m_address.GetString());
        lines[2] = m_status;
        lines[3] = m_notice;
        for (int i = 0; i < 4; ++i) {
            RECT line{client.left, client.top + 40 + 28 * i, client.right, client.top + 68 + 28 * i};
            ::DrawTextA(dc, lines[i], -1, &line, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
        ::SelectObject(dc, old);
        ::EndPaint(m_hWnd, &paint);
    }

    DWORD m_serverId;
    HWND m_frame;
    CString m_title;
    CString m_address;
    CString m_status = "未连接";
    CString m_notice;  // the last task claim's reply the side view passed up
    CRoomLink m_link;
    CRoomPacketTally m_tally;
    CRoomSideView m_side;
};

class CPloverstane : public IPloverstane {
public:
    CPloverstane()
    {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
        MODULE_RECORD("Ploverstane", "loaded");
    }
    ~CPloverstane()
    {
        for (auto& view : m_views)
            if (view->m_hWnd) MODULE_RECORD("Ploverstane", "room window %u still open at unload", static_cast<unsigned>(view->GetRoomId()));
        m_views.clear();  // their links close with them
        WSACleanup();
        MODULE_RECORD("Ploverstane", "unloaded");
    }

    void Release() override {}
    void* QueryInterface(const GUID& riid, DWORD version) override
    {
        if (void* found = QueryComponentInterface<IPloverstane>(this, riid, version, IID_IPloverstane, VER_IPloverstane))
            return found;
        return QueryComponentInterface<IPloverstane>(this, riid, version, IID_IUnknownEx, VER_IPloverstane);
    }

    IRoomView* CreateRoomView(DWORD serverId, int installKind, IKorvaline* frame) override
    {
        MODULE_RECORD("Ploverstane", "CreateRoomView %u %d %s", static_cast<unsigned>(serverId), installKind,
                      frame == theApp.m_KorvalineHelper.GetInterface() ? "hall" : "other");
        CWnd* main = theApp.m_pMainWnd;
        if (!main || !main->m_hWnd) return nullptr;
        const TRoomRecords records = FindRoomRecords(frame, serverId);
        auto view = std::make_unique<CRoomView>(serverId, main->m_hWnd, records.title);
        if (!view->Make(main, records.kind)) return nullptr;
        m_views.push_back(std::move(view));
        return m_views.back().get();
    }

private:
    std::vector<std::unique_ptr<CRoomView>> m_views;
};

}  // namespace

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    if (reason == DLL_PROCESS_ATTACH) g_module = instance;
    if (reason == DLL_PROCESS_DETACH && !reserved) ::UnregisterClassA(kRoomClass, instance);
    return TRUE;
}

HALL_CREATOR_EXPORT void* CreatePloverstane(const GUID& riid, DWORD version)
{
    return CreateComponentInstance([] { return GetSingleComponent<CPloverstane>(); }, riid, version);
}

extern "C" __declspec(dllexport) void PloverstaneSetCanClose(BOOL canClose) { g_canClose = canClose; }
extern "C" __declspec(dllexport) void PloverstaneSetIdle(BOOL idle) { g_idle = idle != FALSE; }
