// CWindowWnd: the popup window base of the login view's soft keyboard and saved-account list. A
// class names its window class and handles its messages; the object is bound to its window at
// WM_NCCREATE and let go at WM_NCDESTROY.
#pragma once

#include <windows.h>

struct TZone;

// Whether the cursor is now in the zone of the window (relative to its top left).
bool IsOverDialogPoint(HWND window, const TZone& zone);

class CWindowWnd {
public:
    CWindowWnd() = default;
    virtual ~CWindowWnd();
    CWindowWnd(const CWindowWnd&) = delete;
    CWindowWnd& operator=(const CWindowWnd&) = delete;

    HWND GetHWND() const { return m_hWnd; }
    // Destroys the window while the object is whole; a class whose members its messages use
    // calls this in its own destructor.
    void Destroy();

    // Registers the class (or the superclass) and makes the window with this object bound to
    // it; the window's handle, or null.
    HWND Create(HWND parent, const char* name, DWORD style, DWORD exStyle, int x, int y, int cx, int cy,
                HMENU menu = nullptr);
    // Shows (takeFocus: activated) or hides the window.
    void ShowWindow(bool show = true, bool takeFocus = true);
    // Puts the previous window procedure back when the window was subclassed.
    void Unsubclass();
    LRESULT CallWindowProc(UINT message, WPARAM wParam, LPARAM lParam);

protected:
    virtual const char* GetWindowClassName() const = 0;
    virtual const char* GetSuperClassName() const { return nullptr; }
    virtual UINT GetClassStyle() const { return 0; }
    virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // After the window is gone (the object is no longer bound to it).
    virtual void OnFinalMessage(HWND) {}

    bool RegisterWindowClass();
    bool RegisterSuperclass();

    HWND m_hWnd = nullptr;
    WNDPROC m_OldWndProc = ::DefWindowProcA;
    bool m_bSubclassed = false;

private:
    static LRESULT CALLBACK ClassProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK SuperclassProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    // Common to both procedures once the object is found (or bound at WM_NCCREATE).
    static LRESULT Dispatch(CWindowWnd* window, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, bool property);
};
