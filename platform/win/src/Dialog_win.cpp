#include "platform/win/Dialog.h"

#include "platform/win/ResourceHandle.h"

// The window is subclassed by the creation hook, so CWnd::WindowProc sees every message and
// Default() reaches the dialog class's procedure, which calls DialogProc for WM_INITDIALOG.
INT_PTR CALLBACK CDialog::DialogProc(HWND hWnd, UINT message, WPARAM, LPARAM)
{
    if (message != WM_INITDIALOG) return FALSE;
    auto* dialog = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hWnd));
    return dialog ? dialog->OnInitDialog() : TRUE;
}

BOOL CDialog::CreateFromTemplate(HWND owner)
{
    if (m_hWnd) return FALSE;
    HINSTANCE module = AfxGetResourceHandle();
    HRSRC found = ::FindResourceA(module, MAKEINTRESOURCEA(m_templateId), MAKEINTRESOURCEA(5) /* RT_DIALOG */);
    if (!found) return FALSE;
    HGLOBAL loaded = ::LoadResource(module, found);
    const void* dialogTemplate = loaded ? ::LockResource(loaded) : nullptr;
    if (!dialogTemplate) return FALSE;

    BeginCreating(this);
    HWND hWnd = ::CreateDialogIndirectParamA(module, static_cast<LPCDLGTEMPLATEA>(dialogTemplate), owner,
                                             &CDialog::DialogProc, 0);
    EndCreating();
    return hWnd != nullptr && m_hWnd == hWnd;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent)
{
    if (templateId) m_templateId = templateId;
    if (parent) m_parent = parent;
    m_modal = false;
    return CreateFromTemplate(m_parent ? m_parent->m_hWnd : nullptr);
}

INT_PTR CDialog::DoModal()
{
    HWND owner = m_parent ? m_parent->m_hWnd : ::GetActiveWindow();
    if (owner) {
        // Dialogs are owned by top-level windows, never by child controls.
        HWND top = ::GetAncestor(owner, GA_ROOT);
        if (top) owner = top;
    }
    m_modal = true;
    m_modalDone = false;
    m_modalResult = -1;
    const bool disableOwner = owner && ::IsWindowEnabled(owner);
    if (disableOwner) ::EnableWindow(owner, FALSE);

    if (CreateFromTemplate(owner)) {
        if (!m_modalDone) ShowWindow(SW_SHOWNORMAL);
        MSG msg;
        while (!m_modalDone) {
            if (!m_hWnd) {
                // Destroyed without EndDialog (DestroyWindow, or its owner went): nothing is
                // left to end the loop, so it ends here.
                m_modalResult = IDABORT;
                break;
            }
            const BOOL got = ::GetMessageA(&msg, nullptr, 0, 0);
            if (got <= 0) {
                // WM_QUIT belongs to the outer loop: end this one and post it again.
                if (got == 0) ::PostQuitMessage(static_cast<int>(msg.wParam));
                if (m_modalResult == -1) m_modalResult = IDABORT;
                break;
            }
            CWnd* target = m_hWnd ? this : nullptr;
            if (target && target->PreTranslateMessage(&msg)) continue;
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }

    if (disableOwner) ::EnableWindow(owner, TRUE);
    if (m_hWnd) {
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    }
    if (owner && ::GetActiveWindow() == m_hWnd) ::SetActiveWindow(owner);
    if (m_hWnd) DestroyWindow();
    m_modal = false;
    return m_modalResult;
}

void CDialog::EndDialog(INT_PTR result)
{
    if (m_modal) {
        m_modalResult = result;
        m_modalDone = true;
        // Wakes the loop when the call came from outside a dispatched message.
        if (m_hWnd) ::PostMessageA(m_hWnd, WM_NULL, 0, 0);
    } else if (m_hWnd) {
        ::EndDialog(m_hWnd, result);
    }
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM)
{
    switch (LOWORD(wParam)) {
    case IDOK:
        OnOK();
        return TRUE;
    case IDCANCEL:
        OnCancel();
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CDialog::PreTranslateMessage(MSG* msg)
{
    if (!m_hWnd) return FALSE;
    if (msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST) return FALSE;
    return ::IsDialogMessageA(m_hWnd, msg);
}
