// The frame's layout, its first paint, its window procedure and what a borderless, self-drawn
// window does itself: hit test, cursors, moving and sizing as an outline, its sizes, and the
// shadow and tip that follow it.
#include <cstring>

#include "FrameMessages.h"
#include "GuideDlg_win.h"
#include "HallPaths_win.h"
#include "HallRoomTab_win.h"
#include "MainFrame_win.h"
#include "RoomContainer_win.h"
#include "host/PlayerManager.h"
#include "host/PlayerReader.h"
#include "toolkit/ShadowDlg.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"

namespace {

constexpr int kSizingBorder = 5;

void Place(CControlUI* control, const RECT& rect)
{
    if (control) control->SetPos(rect);
}

void PlaceList(CRoomContainer* list, const RECT& rect)
{
    if (list) list->SetListPos(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

void Defer(HDWP& positions, HWND window, const RECT& rect)
{
    if (!positions || !window || !::IsWindow(window)) return;
    positions = ::DeferWindowPos(positions, window, nullptr, rect.left, rect.top, rect.right - rect.left,
                                 rect.bottom - rect.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The frame's outer rectangle with the shadow's margin: 5 pixels left and above, 4 right and
// below.
RECT ShadowRect(int x, int y, int cx, int cy) { return RECT{x - 5, y - 5, x + cx + 4, y + cy + 4}; }

// The system command that moves or sizes the window from a hit code; 0 for other codes.
WPARAM SizingCommand(UINT hitCode)
{
    switch (hitCode) {
    case HTCAPTION: return 0xF014;
    case HTLEFT: return 0xF001;
    case HTRIGHT: return 0xF002;
    case HTTOP: return 0xF003;
    case HTTOPLEFT: return 0xF004;
    case HTTOPRIGHT: return 0xF005;
    case HTBOTTOM: return 0xF006;
    case HTBOTTOMLEFT: return 0xF007;
    case HTBOTTOMRIGHT: return 0xF008;
    default: return 0;
    }
}

bool DragsWindow(CControlUI* control)
{
    return !control || std::strcmp(control->GetClass(), "ContainerUI") == 0 ||
           (std::strcmp(control->GetClass(), "LabelUI") == 0 && !control->IsEnabled());
}

}  // namespace

void CMainFrame::LayoutFrame(UINT sizeType, int W, int H)
{
    // The caption's buttons follow the size type also when the size stays (a maximised frame
    // on a work area of the design size has the size of the restored one).
    if (m_pBtnMax && m_pBtnRestore && (sizeType == SIZE_MAXIMIZED || sizeType == SIZE_RESTORED)) {
        m_pBtnRestore->SetVisible(sizeType == SIZE_MAXIMIZED);
        m_pBtnMax->SetVisible(sizeType == SIZE_RESTORED);
    }
    if ((W == m_szLastLayout.cx && H == m_szLastLayout.cy) || (W == 0 && H == 0)) return;
    m_szLastLayout = SIZE{W, H};
    bool present[FEATURE_COUNT];
    for (int i = 0; i < FEATURE_COUNT; ++i) present[i] = m_pFeatures[i] != nullptr;
    const TFrameLayout l = ComputeFrameLayout(W, H, present, m_bRoomPaneShown != 0);

    HDWP positions = ::BeginDeferWindowPos(50);
    Place(m_pRightFrame, l.rightFrame);
    Defer(positions, m_RightPane.m_hWnd, l.rightPane);
    Place(m_pToolbarBackground, l.toolbarBackground);
    for (int i = 0; i < FRAME_TOOLBAR_BUTTONS; ++i) Place(m_pToolbarButtons[i], l.toolbarButtons[i]);
    Defer(positions, m_MainPane.m_hWnd, l.mainPane);
    Defer(positions, m_DetailPane.m_hWnd, l.detailPane);
    if (m_pOpenRoom) Defer(positions, m_pOpenRoom->GetWindow(), l.roomWindow);
    SetWindowRgn(::CreateRoundRectRgn(0, 0, W + 1, H + 1, 4, 4), TRUE);

    Place(m_pBorder, l.border);
    Place(m_pBackground, l.background);
    if (m_pBackgroundImage) {
        m_pBackgroundImage->SetPos(l.backgroundImage);
        m_pBackgroundImage->SetSourceRect(0, 0, W, H);
    }
    if (m_pTopImage) {
        m_pTopImage->SetPos(l.topImage);
        m_pTopImage->SetSourceRect(0, 0, W, FRAME_DESIGN_HEIGHT);
    }
    Place(m_pBtnClose, l.btnClose);
    Place(m_pBtnMax, l.btnMax);
    Place(m_pBtnRestore, l.btnRestore);
    Place(m_pBtnMin, l.btnMin);
    for (int i = 0; i < FEATURE_COUNT; ++i) Place(m_pFeatures[i], l.features[i]);
    if (m_pTabStrip)
        m_pTabStrip->SetTabPos(l.tabStrip.left, l.tabStrip.top, l.tabStrip.right - l.tabStrip.left,
                               l.tabStrip.bottom - l.tabStrip.top);
    Place(m_pRoomListFrame, l.roomListFrame);
    PlaceList(m_pMainRoomList, l.mainRoomList);
    PlaceList(m_pSecondRoomList, l.secondRoomList);
    if (IQuorradine* tree = m_ServerTreeHelper.GetInterface())
        tree->MoveTreeView(l.treeView.left, l.treeView.top, 320, l.treeView.bottom - l.treeView.top);

    ::LockWindowUpdate(m_hWnd);
    if (positions) ::EndDeferWindowPos(positions);
    ::LockWindowUpdate(nullptr);
    m_Allowance.FollowFrame(m_hWnd);
}

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SIZE) {
        OnSizeShadow(static_cast<UINT>(wParam));
        LayoutFrame(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
    } else if (message == WM_LBUTTONDBLCLK && ::IsZoomed(m_hWnd)) {
        if (OnMaximisedDoubleClick(lParam)) return 1;
    } else if (message == WM_PAINT && !m_bStatePaintDone) {
        // The first paint only reads the window state; the next one draws.
        m_bStatePaintDone = 1;
        if (ReadWindowMaximised(HallConfig())) ShowWindow(SW_SHOWMAXIMIZED);
        return 1;
    }
    LRESULT result = 0;
    if (m_pPaintManager && m_pPaintManager->MessageHandler(message, wParam, lParam, result)) {
        if (message == WM_PAINT && m_bFirstManagerPaint) OnFirstManagerPaint();
        return result;
    }
    if (HandleFrameMessage(message, wParam, lParam, result)) return result;
    switch (message) {
    case WM_NCHITTEST:
        return OnNcHitTest(POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
    case WM_SETCURSOR:
        if (OnSetCursor(LOWORD(lParam))) return TRUE;
        break;
    case WM_NCLBUTTONDOWN:
        OnNcLButtonDown(static_cast<UINT>(wParam), POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
        return 0;
    case WM_NCLBUTTONDBLCLK:
        if (wParam == HTCAPTION) {
            SendMessage(WM_SYSCOMMAND, 0xF034, lParam);
            return 0;
        }
        break;
    case WM_GETMINMAXINFO:
        OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
        break;
    case WM_WINDOWPOSCHANGED: {
        const LRESULT handled = CFrameWnd::WindowProc(message, wParam, lParam);
        OnWindowPosChanged();
        return handled;
    }
    default:
        break;
    }
    return CFrameWnd::WindowProc(message, wParam, lParam);
}

bool CMainFrame::OnMaximisedDoubleClick(LPARAM lParam)
{
    const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    if (point.y >= FRAME_CAPTION_HEIGHT) return false;
    if (DragsWindow(m_pPaintManager ? m_pPaintManager->FindControl(point) : nullptr)) ShowWindow(SW_RESTORE);
    return true;
}

void CMainFrame::OnFirstManagerPaint()
{
    m_bFirstManagerPaint = 0;
    // Panes made before (at an earlier use) show now; otherwise they are made once this paint
    // is on the screen and show then.
    m_RightPane.ShowWindow(SW_SHOW);
    m_MainPane.ShowWindow(SW_SHOW);
    PostMessage(WM_MAKE_PANES);
    // The allowance tip's window is made once this paint is on the screen too (before the shadow
    // is shown, as it was made before the shadow when it was made with the frame), unless the tip
    // is shown now.
    PostMessage(WM_MAKE_TIP);
    RECT window;
    GetWindowRect(&window);
    // The shadow follows once this paint is on the screen: its own first paint (a layered
    // window of the frame's size) is not waited for.
    if (m_pShadowFrame && m_pShadowFrame->m_hWnd) PostMessage(WM_SHOW_SHADOW);
    if (m_pGuide && m_pGuide->m_hWnd) {
        m_pGuide->MoveWindow(window);
        m_pGuide->ShowWindow(SW_SHOW);
    }
    SetFocus();
    if (CBasicLiving::WantsTip()) ShowBasicLivingTip(TRUE);
}

void CMainFrame::OnSizeShadow(UINT sizeType)
{
    if (sizeType == SIZE_MINIMIZED) {
        EndShadowFrame();
        return;
    }
    if (sizeType != SIZE_RESTORED && sizeType != SIZE_MAXIMIZED && sizeType != SIZE_MAXSHOW) return;
    if (m_pShadowFrame || !m_bShadowOnResize) return;
    // The new shadow takes the frame's own rectangle.
    RECT window;
    GetWindowRect(&window);
    CreateShadowFrame(ShadowRect(window.left, window.top, window.right - window.left, window.bottom - window.top));
    if (!m_pShadowFrame) return;
    ShowShadowBehind();
}

// The shadow is shown, placed, and the frame raised over it: a window that is shown may come up
// above the others, whatever place it was given before.
void CMainFrame::ShowShadowBehind()
{
    m_pShadowFrame->ShowNoActivate();
    // Its first paint makes it a layered window, which may come up above the frame; the frame
    // is raised over it once it is one (a place behind a window is not always kept).
    ::RedrawWindow(m_pShadowFrame->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    OnWindowPosChanged();
    ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void CMainFrame::EndShadowFrame()
{
    if (!m_pShadowFrame) return;
    if (m_pShadowFrame->m_hWnd) m_pShadowFrame->DestroyWindow();
    delete m_pShadowFrame;
    m_pShadowFrame = nullptr;
}

LRESULT CMainFrame::OnNcHitTest(POINT screen)
{
    if (::IsZoomed(m_hWnd)) return HTCLIENT;
    POINT point = screen;
    ScreenToClient(&point);
    RECT client;
    GetClientRect(&client);
    const bool left = point.x < client.left + kSizingBorder;
    const bool right = point.x > client.right - kSizingBorder;
    const bool top = point.y < client.top + kSizingBorder;
    const bool bottom = point.y > client.bottom - kSizingBorder;
    if (left && top) return HTTOPLEFT;
    if (right && top) return HTTOPRIGHT;
    if (left && bottom) return HTBOTTOMLEFT;
    if (right && bottom) return HTBOTTOMRIGHT;
    if (left) return HTLEFT;
    if (right) return HTRIGHT;
    if (top) return HTTOP;
    if (bottom) return HTBOTTOM;
    if (point.y >= FRAME_CAPTION_HEIGHT) return HTCLIENT;
    if (!m_pPaintManager) return HTCAPTION;
    CControlUI* control = m_pPaintManager->FindControl(point);
    if (!control) return HTCLIENT;
    return DragsWindow(control) ? HTCAPTION : HTCLIENT;
}

BOOL CMainFrame::OnSetCursor(UINT hitCode)
{
    LPCSTR cursor = nullptr;
    switch (hitCode) {
    case HTCLIENT:
    case HTCAPTION:
    case HTSYSMENU:
    case HTMENU: cursor = IDC_ARROW; break;
    case HTLEFT:
    case HTRIGHT: cursor = IDC_SIZEWE; break;
    case HTTOP:
    case HTBOTTOM: cursor = IDC_SIZENS; break;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT: cursor = IDC_SIZENWSE; break;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT: cursor = IDC_SIZENESW; break;
    default: return FALSE;
    }
    ::SetCursor(::LoadCursor(nullptr, cursor));
    return TRUE;
}

void CMainFrame::OnNcLButtonDown(UINT hitCode, POINT screen)
{
    if (!m_bDragSaved) {
        BOOL on = FALSE;
        ::SystemParametersInfoA(SPI_GETDRAGFULLWINDOWS, 0, &on, 0);
        m_dwSavedDrag = on ? 1 : 0;
        m_bDragSaved = TRUE;
    }
    if (m_dwSavedDrag) ::SystemParametersInfoA(SPI_SETDRAGFULLWINDOWS, FALSE, nullptr, SPIF_SENDCHANGE);
    // The system's move or size loop runs inside this call.
    if (const WPARAM command = SizingCommand(hitCode)) SendMessage(WM_SYSCOMMAND, command, MAKELPARAM(screen.x, screen.y));
    if (m_dwSavedDrag) ::SystemParametersInfoA(SPI_SETDRAGFULLWINDOWS, TRUE, nullptr, SPIF_SENDCHANGE);
}

void CMainFrame::OnGetMinMaxInfo(MINMAXINFO* info)
{
    info->ptMinTrackSize = POINT{m_szDesign.cx, m_szDesign.cy};
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (::GetMonitorInfoA(::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST), &monitor)) {
        const RECT& work = monitor.rcWork;
        info->ptMaxSize = POINT{work.right - work.left, work.bottom - work.top};
        info->ptMaxPosition = POINT{work.left - monitor.rcMonitor.left, work.top - monitor.rcMonitor.top};
    }
}

void CMainFrame::OnWindowPosChanged()
{
    RECT window;
    GetWindowRect(&window);
    if (m_pShadowFrame && m_pShadowFrame->m_hWnd) {
        const RECT around = ShadowRect(window.left, window.top, window.right - window.left, window.bottom - window.top);
        m_pShadowFrame->m_rcOwner = around;
        m_pShadowFrame->MoveOver(around);
        // The shadow stays just behind the frame.
        ::SetWindowPos(m_pShadowFrame->m_hWnd, m_hWnd, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    m_Allowance.FollowFrame(m_hWnd);
    // The guide, while it stands, lies over the whole frame.
    if (m_pGuide && m_pGuide->m_hWnd && m_pGuide->IsWindowVisible()) m_pGuide->MoveWindow(window);
}
