// The frame object, its interfaces and the creation of its window.
#include "MainFrame_win.h"

#include "HallRoomTab_win.h"
#include "RoomContainer_win.h"
#include "common/Log.h"
#include "netkernel/EventService.h"
#include "platform/win/ResourceHandle.h"
#include "sharedviews/DynMessageBox.h"
#include "toolkit/ShadowDlg.h"

const char kFrameWindowClass[] = "GamePlatform";

namespace {

const char kWindowTitle[] = "Lindqvar";
// WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_SYSMENU | WS_MINIMIZEBOX |
// WS_MAXIMIZEBOX: a borderless window whose client area the frame draws itself.
constexpr DWORD kFrameStyle = 0x960B0000;

}  // namespace

CMainFrame* GetMainFrame()
{
    static CMainFrame frame;
    return &frame;
}

int ShowHallMessage(const char* text, int seconds, UINT type)
{
    CEventService::Message(LOG_TRACE, "hall message: %s", text ? text : "");
    return ShowMessage(text ? text : "", seconds, type);
}

CMainFrame::CMainFrame() : m_Notices(HallNotices()) {}

CMainFrame::~CMainFrame()
{
    // The window is gone by now (the host destroys it before it unloads the library); a
    // window still standing is destroyed while the objects it uses are alive.
    if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
}

void* CMainFrame::QueryInterface(const GUID& riid, DWORD version)
{
    if (!IsVersionCompatible(version, INTERFACE_VERSION)) return nullptr;
    if (riid == IID_IKorvaline) return static_cast<IKorvaline*>(this);
    if (riid == IID_IHallMethod) return static_cast<IHallMethod*>(this);
    if (riid == IID_IUnknownEx) return static_cast<IKorvaline*>(this);
    if (riid == IID_IQuorradine) return m_ServerTreeHelper.GetInterface();
    if (riid == IID_IHalvedorn) return m_UserInfoHelper.GetInterface();
    if (riid == IID_IPloverstane) return m_RoomViewHelper.GetInterface();
    return nullptr;
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCTA& cs)
{
    HICON icon = ::LoadIconA(g_hKorvaline, MAKEINTRESOURCEA(128));
    cs.lpszClass = RegisterClass(kFrameWindowClass, CS_DBLCLKS, icon, ::LoadCursor(nullptr, IDC_ARROW), nullptr, g_hKorvaline);
    cs.hInstance = g_hKorvaline;
    cs.lpszName = kWindowTitle;
    return CFrameWnd::PreCreateWindow(cs);
}

int CMainFrame::CreateFrame()
{
    if (m_hWnd) return 1;
    CResourceSwitch use(g_hKorvaline);
    const RECT empty{0, 0, 0, 0};
    if (!CreateEx(0, kFrameWindowClass, kWindowTitle, kFrameStyle, empty, nullptr, 0)) {
        CEventService::Message(LOG_ERROR, "hall: the frame window was not created");
        return 0;
    }
    ShowWindow(SW_SHOW);
    return 1;
}

BOOL CMainFrame::PreTranslateMessage(MSG* msg) { return CFrameWnd::PreTranslateMessage(msg); }
