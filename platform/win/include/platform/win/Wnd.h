// CWnd: the thin window class of the user-interface libraries, an HWND with the common calls
// and one window procedure that dispatches to virtual handlers.
#pragma once

#include <windows.h>

#include "platform/CString.h"
#include "platform/Geometry.h"

class CWnd {
public:
    CWnd() = default;
    // A window that still exists when its object goes is destroyed first.
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;

    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }
    // The object bound to a window made through this layer, else null.
    static CWnd* FromHandlePermanent(HWND hWnd);

    // Creates the window and binds it to this object before its first message (WM_NCCREATE).
    // A null class name uses the layer's own class (CS_DBLCLKS, arrow cursor, no background).
    virtual BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, const RECT& rect,
                          CWnd* parent, UINT_PTR idOrMenu, LPVOID param = nullptr);
    virtual BOOL DestroyWindow();

    // The window procedure of the object: typed handlers for the common messages, Default()
    // for the rest. Overrides handle what they need and call the base for everything else.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The class's own procedure for the message being handled.
    LRESULT Default();
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Called by message loops of this layer before dispatch; true: the message was consumed.
    virtual BOOL PreTranslateMessage(MSG* msg);
    // Last chance to change the creation parameters (class, style) before CreateEx creates.
    virtual BOOL PreCreateWindow(CREATESTRUCTA& cs);
    // After WM_NCDESTROY, when the window is gone; objects that delete themselves do it here.
    virtual void PostNcDestroy() {}

    // Typed handlers, called by the base WindowProc.
    virtual int OnCreate(LPCREATESTRUCTA cs);
    virtual void OnDestroy();
    virtual void OnSize(UINT type, int cx, int cy);
    virtual void OnTimer(UINT_PTR id);
    virtual void OnClose();
    virtual void OnPaint();
    // WM_COMMAND; TRUE when handled.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);

    // Forwarding calls, each the Win32 function of the same name on this window.
    BOOL ShowWindow(int cmd) { return ::ShowWindow(m_hWnd, cmd); }
    BOOL UpdateWindow() { return ::UpdateWindow(m_hWnd); }
    BOOL IsWindow() const { return m_hWnd && ::IsWindow(m_hWnd); }
    BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
    BOOL EnableWindow(BOOL enable = TRUE) { return ::EnableWindow(m_hWnd, enable); }
    void MoveWindow(int x, int y, int cx, int cy, BOOL repaint = TRUE) { ::MoveWindow(m_hWnd, x, y, cx, cy, repaint); }
    void MoveWindow(const RECT& rect, BOOL repaint = TRUE);
    BOOL SetWindowPos(HWND after, int x, int y, int cx, int cy, UINT flags)
    {
        return ::SetWindowPos(m_hWnd, after, x, y, cx, cy, flags);
    }
    void GetClientRect(LPRECT rect) const { ::GetClientRect(m_hWnd, rect); }
    void GetWindowRect(LPRECT rect) const { ::GetWindowRect(m_hWnd, rect); }
    void ClientToScreen(LPPOINT point) const { ::ClientToScreen(m_hWnd, point); }
    void ScreenToClient(LPPOINT point) const { ::ScreenToClient(m_hWnd, point); }
    void ScreenToClient(LPRECT rect) const;
    void ClientToScreen(LPRECT rect) const;
    void Invalidate(BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, nullptr, erase); }
    void InvalidateRect(const RECT* rect, BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, rect, erase); }
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc = nullptr) { return ::SetTimer(m_hWnd, id, elapse, proc); }
    BOOL KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) { return ::SendMessageA(m_hWnd, message, wParam, lParam); }
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) { return ::PostMessageA(m_hWnd, message, wParam, lParam); }
    DWORD GetStyle() const { return static_cast<DWORD>(::GetWindowLongPtrA(m_hWnd, GWL_STYLE)); }
    DWORD GetExStyle() const { return static_cast<DWORD>(::GetWindowLongPtrA(m_hWnd, GWL_EXSTYLE)); }
    // Removes then adds style bits; with flags, the frame is recomputed (SetWindowPos).
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);
    void SetWindowText(LPCSTR text) { ::SetWindowTextA(m_hWnd, text); }
    void GetWindowText(CString& text) const;
    HWND SetFocus() { return ::SetFocus(m_hWnd); }
    HWND GetDlgItem(int id) const { return ::GetDlgItem(m_hWnd, id); }
    HWND GetParent() const { return ::GetParent(m_hWnd); }
    HWND GetOwner() const { return ::GetWindow(m_hWnd, GW_OWNER); }
    HICON SetIcon(HICON icon, BOOL big) { return reinterpret_cast<HICON>(SendMessage(WM_SETICON, big ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon))); }
    int SetWindowRgn(HRGN region, BOOL redraw) { return ::SetWindowRgn(m_hWnd, region, redraw); }
    HDC GetDC() { return ::GetDC(m_hWnd); }
    int ReleaseDC(HDC dc) { return ::ReleaseDC(m_hWnd, dc); }
    BOOL SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
    // Centres the window over its owner (or the work area without one).
    void CenterWindow(HWND alternateOwner = nullptr);

    // Binds an existing window (made elsewhere) to this object without changing its procedure.
    BOOL Attach(HWND hWnd);
    // Lets go of the window (restoring its procedure when it was subclassed).
    HWND Detach();
    // Binds an existing window and routes its messages through WindowProc; Default() reaches
    // its own procedure. Undone by Detach or when the window is destroyed.
    BOOL SubclassWindow(HWND hWnd);
    BOOL SubclassDlgItem(UINT id, CWnd* parent);

    // The procedure of every window this layer creates (usable as a class's lpfnWndProc).
    static LRESULT CALLBACK StdWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    // Registers (once) a class whose procedure is StdWndProc; returns its name.
    static LPCSTR RegisterClass(LPCSTR name, UINT style, HICON icon, HCURSOR cursor, HBRUSH background,
                                HINSTANCE instance = nullptr);

protected:
    // The window being created on this thread waits here until the creation hook binds it.
    static void BeginCreating(CWnd* wnd);
    static void EndCreating();
    // The class procedure that Default() calls (set when the window was bound).
    WNDPROC m_superProc = nullptr;

private:
    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
    void Bind(HWND hWnd, bool subclass);
    void Unbind();
    static LRESULT CALLBACK CreationHook(int code, WPARAM wParam, LPARAM lParam);

    bool m_subclassed = false;
};
