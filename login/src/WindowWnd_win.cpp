/*
 * Binds a C++ object to a Win32 window, so that messages reach a virtual handler. Create registers
 * a plain class or a superclass of an existing one and passes the object along as the creation
 * parameter. Dispatch stores that pointer at WM_NCCREATE, looks after the unbinding at
 * WM_NCDESTROY, and sends what comes between to HandleMessage. A plain class keeps the pointer in
 * the window's user data, a superclass in a window property.
 */
#include "WindowWnd_win.h"

#include "PopupGeometry.h"

extern HINSTANCE g_hTessamond;

namespace {

// Names the property that holds the object of a superclassed window; setting, reading and removing
// must use the same name.
const char kProperty[] = "WndX";

}  // namespace

bool IsOverDialogPoint(HWND window, const TZone& zone)
{
    POINT cursor{};
    RECT rect{};
    if (!window || !::GetCursorPos(&cursor) || !::GetWindowRect(window, &rect)) return false;
    // The cursor is in screen coordinates and the zone counts from the window's corner: a cursor
    // at 350, 220 over a window at 300, 200 tests 50, 20.
    return zone.Contains(cursor.x - rect.left, cursor.y - rect.top);
}

CWindowWnd::~CWindowWnd()
{
    // A window that outlives a class's own destruction must not reach the object again.
    if (m_hWnd && ::IsWindow(m_hWnd)) {
        ::SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, 0);
        ::RemovePropA(m_hWnd, kProperty);
        // The member is cleared before the window is destroyed, so the handle is kept here for the
        // call.
        HWND window = m_hWnd;
        m_hWnd = nullptr;
        ::DestroyWindow(window);
    }
}

void CWindowWnd::Destroy()
{
    if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
}

bool CWindowWnd::RegisterWindowClass()
{
    WNDCLASSA wc{};
    wc.style = GetClassStyle();
    wc.lpfnWndProc = &CWindowWnd::ClassProc;
    wc.hInstance = g_hTessamond;
    wc.hCursor = ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
    wc.lpszClassName = GetWindowClassName();
    // A class left registered by an earlier window of the same name counts as success.
    return ::RegisterClassA(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

bool CWindowWnd::RegisterSuperclass()
{
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    if (!::GetClassInfoExA(nullptr, GetSuperClassName(), &wc) && !::GetClassInfoExA(g_hTessamond, GetSuperClassName(), &wc))
        return false;
    // Stored in each object before registering, so a second window, for which the class already
    // exists, still gets the original procedure to pass its messages to.
    m_OldWndProc = wc.lpfnWndProc;
    wc.lpfnWndProc = &CWindowWnd::SuperclassProc;
    wc.hInstance = g_hTessamond;
    wc.lpszClassName = GetWindowClassName();
    return ::RegisterClassExA(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

HWND CWindowWnd::Create(HWND parent, const char* name, DWORD style, DWORD exStyle, int x, int y, int cx, int cy,
                        HMENU menu)
{
    if (GetSuperClassName() ? !RegisterSuperclass() : !RegisterWindowClass()) return nullptr;
    // WM_NCCREATE arrives during this call and already sets m_hWnd, so handlers can use it before
    // Create returns.
    m_hWnd = ::CreateWindowExA(exStyle, GetWindowClassName(), name, style, x, y, cx, cy, parent, menu, g_hTessamond,
                               this);
    return m_hWnd;
}

void CWindowWnd::ShowWindow(bool show, bool takeFocus)
{
    if (!::IsWindow(m_hWnd)) return;
    ::ShowWindow(m_hWnd, show ? (takeFocus ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE) : SW_HIDE);
}

void CWindowWnd::Unsubclass()
{
    // Does nothing unless m_bSubclassed is set; superclassing alone does not set it.
    if (!m_bSubclassed || !::IsWindow(m_hWnd)) return;
    ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_OldWndProc));
    m_OldWndProc = ::DefWindowProcA;
    m_bSubclassed = false;
}

LRESULT CWindowWnd::CallWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::CallWindowProcA(m_OldWndProc, m_hWnd, message, wParam, lParam);
}

LRESULT CWindowWnd::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return CallWindowProc(message, wParam, lParam);
}

LRESULT CWindowWnd::Dispatch(CWindowWnd* window, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, bool property)
{
    if (message == WM_NCCREATE) {
        window = static_cast<CWindowWnd*>(reinterpret_cast<LPCREATESTRUCTA>(lParam)->lpCreateParams);
        if (window) {
            window->m_hWnd = hWnd;
            if (property)
                ::SetPropA(hWnd, kProperty, window);
            else
                ::SetWindowLongPtrA(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
        }
    }
    // Messages sent before WM_NCCREATE, or after the object was unbound, find no object and get
    // default handling.
    if (!window) return ::DefWindowProcA(hWnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        // The previous procedure runs first, while m_hWnd is still set, since CallWindowProc
        // passes that handle on.
        const LRESULT result = window->CallWindowProc(message, wParam, lParam);
        if (property)
            ::RemovePropA(hWnd, kProperty);
        else
            ::SetWindowLongPtrA(hWnd, GWLP_USERDATA, 0);
        window->Unsubclass();
        window->m_hWnd = nullptr;
        // Comes last and nothing touches the object afterwards, so an override may delete it; the
        // result is already in a local.
        window->OnFinalMessage(hWnd);
        return result;
    }
    return window->HandleMessage(message, wParam, lParam);
}

LRESULT CALLBACK CWindowWnd::ClassProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* window = reinterpret_cast<CWindowWnd*>(::GetWindowLongPtrA(hWnd, GWLP_USERDATA));
    return Dispatch(window, hWnd, message, wParam, lParam, false);
}

LRESULT CALLBACK CWindowWnd::SuperclassProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* window = static_cast<CWindowWnd*>(::GetPropA(hWnd, kProperty));
    return Dispatch(window, hWnd, message, wParam, lParam, true);
}
