// Ploverstane.dll, the stand-in of the room-view module: each room view is a plain child window
// of the hall frame that shows the room's id and where it was told to connect, and records
// every call. Connect asks the hall for the room's tab (message 0x40B), as a room view does.
// Views live until the module is unloaded; the hall destroys only their windows.
//
// For tests the module exports PloverstaneSetCanClose (BOOL) and PloverstaneSetIdle (BOOL).
#include <windows.h>

#include <memory>
#include <vector>

#include "ModuleRecord.h"
#include "hall/Korvaline.h"
#include "host/OstravineApp.h"
#include "modules/Ploverstane.h"
#include "platform/win/Wnd.h"

namespace {

constexpr UINT WM_ROOM_ADD_TAB = 0x40B;
const char kRoomClass[] = "PloverstaneRoom";

BOOL g_canClose = TRUE;
bool g_idle = false;
HINSTANCE g_module = nullptr;

class CRoomView : public IRoomView, public CWnd {
public:
    CRoomView(DWORD serverId, HWND frame) : m_serverId(serverId), m_frame(frame) {}

    // The view's window, a hidden child of the frame.
    bool Make(CWnd* frame)
    {
        RegisterClass(kRoomClass, CS_DBLCLKS, nullptr, ::LoadCursor(nullptr, IDC_ARROW),
                      static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)), g_module);
        return CreateEx(0, kRoomClass, "", WS_CHILD | WS_CLIPSIBLINGS, RECT{0, 0, 0, 0}, frame, 0) != FALSE;
    }

    HWND GetWindow() override { return m_hWnd; }
    void Connect(const char* address, WORD port) override
    {
        m_address.Format("%s:%u", address ? address : "", static_cast<unsigned>(port));
        MODULE_RECORD("Ploverstane", "Connect %u %s", static_cast<unsigned>(m_serverId), m_address.GetString());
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
        if (message == WM_ROOM_AUTO_SIT_DOWN) {
            MODULE_RECORD("Ploverstane", "sit down %u %u %u", static_cast<unsigned>(m_serverId),
                          static_cast<unsigned>(wParam), static_cast<unsigned>(lParam));
            return 0;
        }
        if (message == WM_DESTROY) MODULE_RECORD("Ploverstane", "window of %u destroyed", static_cast<unsigned>(m_serverId));
        if (message == WM_PAINT) {
            PAINTSTRUCT paint;
            HDC dc = ::BeginPaint(m_hWnd, &paint);
            RECT client;
            GetClientRect(&client);
            ::FillRect(dc, &client, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
            CString text;
            text.Format("房间 %u  %s", static_cast<unsigned>(m_serverId), m_address.GetString());
            ::SetBkMode(dc, TRANSPARENT);
            ::DrawTextA(dc, text, -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            ::EndPaint(m_hWnd, &paint);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }

private:
    DWORD m_serverId;
    HWND m_frame;
    CString m_address;
};

class CPloverstane : public IPloverstane {
public:
    CPloverstane() { MODULE_RECORD("Ploverstane", "loaded"); }
    ~CPloverstane()
    {
        for (auto& view : m_views)
            if (view->m_hWnd) MODULE_RECORD("Ploverstane", "room window %u still open at unload", static_cast<unsigned>(view->GetRoomId()));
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
        auto view = std::make_unique<CRoomView>(serverId, main->m_hWnd);
        if (!view->Make(main)) return nullptr;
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
