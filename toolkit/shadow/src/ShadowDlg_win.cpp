/*
 * Hosts shadow windows that never take activation from the window they decorate. Create loads the
 * dialog template, and OnInitDialog then sets up the UI manager, attaches a root container and
 * calls BuildPieces, which each derived dialog fills with its own images. m_rcOwner has to be set
 * before Create, since the root and the pieces take their size from it. Afterwards MoveOver places
 * the window, and for the frame shadow the resulting WM_SIZE lays the pieces out again.
 */
#include "toolkit/ShadowDlg.h"

#include "platform/win/ResourceHandle.h"
#include "ui/UIDrawUtil.h"

CShadowBaseDlg::CShadowBaseDlg(const TShadowConfig& config) : CDialog(config.templateId), m_config(config) {}

BOOL CShadowBaseDlg::Create(UINT templateId, CWnd* parent)
{
    // A null module falls back to the current resource handle, and templateId 0 stands for the
    // configured template.
    HINSTANCE module = AfxFindModule(m_config.moduleName);
    CResourceSwitch use(module ? module : AfxGetResourceHandle());
    return CDialog::Create(templateId ? templateId : m_config.templateId, parent);
}

void CShadowBaseDlg::MoveOver(const RECT& area)
{
    SetWindowPos(nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void CShadowBaseDlg::ShowNoActivate()
{
    // The zero position and size are ignored because of SWP_NOMOVE and SWP_NOSIZE.
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

BOOL CShadowBaseDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ModifyStyle(0, WS_POPUP);
    // A shadow is decoration: no taskbar button, no activation.
    ModifyStyleEx(WS_EX_APPWINDOW, WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE);

    HINSTANCE module = AfxFindModule(m_config.moduleName);
    CHostManagerUI::SetInstance(module ? module : AfxGetResourceHandle());
    m_manager.SetResourcePath(CHostManagerUI::GetInstancePath() + "res");
    m_manager.Init(m_hWnd);
    m_manager.AddNotifier(this);
    m_manager.SetLayered(true);
    m_manager.SetTakeWin32Focus(false);

    m_pRoot = new CContainerUI;
    m_manager.AttachDialog(m_pRoot);
    // The root must be attached and sized before BuildPieces, which adds children to it and may
    // copy its rectangle.
    m_pRoot->SetPos(0, 0, m_rcOwner.right - m_rcOwner.left, m_rcOwner.bottom - m_rcOwner.top);
    BuildPieces();
    // FALSE: the dialog must not give itself the focus.
    return FALSE;
}

LRESULT CShadowBaseDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // MA_NOACTIVATE refuses activation but does not discard the click, so the presses still arrive
    // and are dropped below.
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
        // The manager would take the Win32 focus on a press; a shadow has nothing to press.
        return 0;
    default:
        break;
    }
    LRESULT result = 0;
    if (m_manager.MessageHandler(message, wParam, lParam, result)) return result;
    return CDialog::WindowProc(message, wParam, lParam);
}

void CShadowDlg::BuildPieces()
{
    auto* shade = new CStaticImageUI;
    shade->SetImage(m_config.images.shade, "PNG");
    shade->SetDrawMode(UIDRAW_STRETCH);
    shade->SetPos(m_pRoot->GetPos());
    m_pRoot->Add(shade);
}

void CShadowFrameDlg::BuildPieces()
{
    TShadowPiece pieces[8];
    const CRect owner(m_rcOwner);
    ShadowFramePieces(m_config.images, owner.Width(), owner.Height(), pieces);
    for (int i = 0; i < 8; ++i) {
        auto* piece = new CStaticImageUI;
        piece->SetImage(pieces[i].imageId, "PNG");
        piece->SetDrawMode(UIDRAW_TILE);
        // Provisional strip; only the image ids are used here, and LayOut sets the real rectangles
        // on the next WM_SIZE.
        piece->SetPos(0, 0, 3, owner.Height());
        m_pRoot->Add(piece);
        m_pieces[i] = piece;
    }
}

void CShadowFrameDlg::LayOut(int cx, int cy)
{
    if (!m_pRoot) return;  // WM_SIZE while the dialog is still being made
    m_pRoot->SetPos(0, 0, cx, cy);
    TShadowPiece pieces[8];
    ShadowFramePieces(m_config.images, cx, cy, pieces);
    for (int i = 0; i < 8; ++i)
        if (m_pieces[i]) m_pieces[i]->SetPos(pieces[i].rect);
}

LRESULT CShadowFrameDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The pieces are placed before the manager sees the message.
    if (message == WM_SIZE) LayOut(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
    return CShadowBaseDlg::WindowProc(message, wParam, lParam);
}
