// The paint manager: one per hosting window. It lays the root control out, paints the tree,
// turns window messages into control events and owns the fonts and images the controls share.
//   TUIFontInfo, TUIImageInfo, CHostManagerUI
#pragma once

#include "ui/UIControl.h"

// A font made or found by the manager.
struct TUIFontInfo {
    HFONT hFont = nullptr;
    CStdString sFontName;
    int iSize = 0;
    bool bBold = false;
    bool bUnderline = false;
    bool bItalic = false;
    bool bMetrics = false;  // tm measured
    TEXTMETRICA tm{};
};

// A decoded image in the manager's cache.
struct TUIImageInfo {
    HBITMAP hBitmap = nullptr;
    int nX = 0;
    int nY = 0;
    bool alphaChannel = false;
    CStdString sResType;
    DWORD dwMask = 0;
};

// The image cache key: the name followed by the module handle as a signed decimal number.
CStdString ImageCacheKey(const char* name, INT_PTR module);

class CDrawCacheUI;

// Message the manager posts to itself to delete replaced roots.
const UINT UIMSG_REAP_ROOTS = 0x8001;

class CHostManagerUI {
public:
    CHostManagerUI();
    // Deletes the old roots and the root (with their subtrees), the timers, the tooltip, the
    // back buffer, the paint DC, the fonts and the cached images.
    ~CHostManagerUI();
    CHostManagerUI(const CHostManagerUI&) = delete;
    CHostManagerUI& operator=(const CHostManagerUI&) = delete;

    // The library copy's resource module (images, tooltip) and its folder.
    static void SetInstance(HINSTANCE instance);
    static HINSTANCE GetInstance();
    // Folder of the resource module's file up to and including the last backslash.
    static CStdString GetInstancePath();
    // Stores the folder searched for image files, with a trailing backslash.
    void SetResourcePath(const char* path);
    const CStdString& GetResourcePath() const { return m_sResourcePath; }

    void Init(HWND window);
    HWND GetPaintWindow() const { return m_hWndPaint; }
    // Paint with per-pixel alpha (UpdateLayeredWindow); set before the first paint.
    void SetLayered(bool layered) { m_bLayered = layered; }
    bool IsLayered() const { return m_bLayered; }
    void SetOffscreenPaint(bool offscreen) { m_bOffscreenPaint = offscreen; }
    // Whether the window takes the Win32 focus on a press or a focus change (on by default;
    // popups that must leave their owner active, such as shadows, turn it off).
    void SetTakeWin32Focus(bool take) { m_bTakeWin32Focus = take; }
    void SetParentManager(CHostManagerUI* parent) { m_pParentManager = parent; }
    SIZE GetMinInfo() const { return m_szMinWindow; }
    void SetMinInfo(int cx, int cy) { m_szMinWindow = SIZE{cx, cy}; }

    // Replaces the root; the old one is deleted after the message UIMSG_REAP_ROOTS.
    bool AttachDialog(CControlUI* root);
    CControlUI* GetRoot() const { return m_pRoot; }
    bool AddNotifier(INotifyUI* notifier);
    void SendNotify(CControlUI* control, const char* type, WPARAM wParam = 0, LPARAM lParam = 0);
    void SetFocus(CControlUI* control);
    CControlUI* GetFocus() const { return m_pFocus; }
    CControlUI* GetHover() const { return m_pEventHover; }
    CControlUI* GetPressed() const { return m_pEventClick; }
    CControlUI* GetKeyControl() const { return m_pEventKey; }
    // Deepest visible, enabled control under the point.
    CControlUI* FindControl(POINT point) const;
    // Layout at the next paint; the whole window is invalidated without erasing.
    void UpdateLayout();
    bool IsLayoutNeeded() const { return m_bUpdateNeeded; }
    void Invalidate(const RECT& rect);
    POINT GetLastMousePos() const { return m_ptLastMousePos; }
    // Called from a control's destructor: every reference to it is dropped, no events sent.
    void ForgetControl(CControlUI* control);
    // A timer for a control; its event carries the control's own id.
    bool SetTimer(CControlUI* control, UINT timerId, UINT elapse);
    bool KillTimer(CControlUI* control, UINT timerId);

    // True when the message is handled; result then holds the window procedure's answer.
    bool MessageHandler(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    HDC GetPaintDC();

    // Fonts.
    TUIFontInfo* GetDefaultFontInfo();
    TUIFontInfo* AddFont(const char* face, int size, bool bold, bool underline, bool italic);
    TUIFontInfo* FindFont(const char* face, int size, bool bold, bool underline, bool italic);
    TUIFontInfo* GetFontInfo(HFONT font);

    // Cached image, loaded on the first request; null when it cannot be had.
    TUIImageInfo* GetImage(const char* name, const char* type, DWORD mask, HINSTANCE module);
    // What image drawing keeps between draws (Windows only; null once the manager let go of its
    // resources).
    CDrawCacheUI* GetDrawCache();

    // The message handlers' platform-free parts, with the message values already unpacked.
    void OnMouseMove(POINT point);
    void OnButtonDown(POINT point, WPARAM wParam, LPARAM lParam);
    void OnButtonUp(POINT point, WPARAM wParam, LPARAM lParam);
    void OnDoubleClick(POINT point, WPARAM wParam, LPARAM lParam);
    void OnMouseWheel(WPARAM wParam, LPARAM lParam);
    void OnKeyDown(WPARAM wParam, LPARAM lParam);
    void OnKeyUp(WPARAM wParam, LPARAM lParam);
    void OnChar(WPARAM wParam, LPARAM lParam);
    void OnWindowSize(WPARAM sizeType);
    void OnWindowClose();
    void OnTimerMessage(UINT_PTR windowTimerId);
    // Lays the root out over the client rectangle when needed (sends "windowinit" the first
    // time); true when it did.
    bool LayoutIfNeeded(const RECT& client);
    // Deletes the replaced roots (the posted UIMSG_REAP_ROOTS).
    void ReapObjects();
    int GetOldRootCount() const { return m_aOldRoots.GetSize(); }
    // Number of invalidations asked for so far (for tests and benchmarks).
    int GetInvalidateCount() const { return m_invalidateCount; }

private:
    struct TimerInfo {
        CControlUI* control;
        UINT localId;
        UINT_PTR windowId;
    };

    void SendEvent(CControlUI* control, int type, CControlUI* sender, POINT point, WORD keyState,
                   WPARAM wParam = 0, LPARAM lParam = 0, BYTE key = 0);
    bool IsOwn(CControlUI* control) const { return control && control->GetManager() == this; }
    void DeleteFonts();
    void DeleteImages();
    void DeleteBackBuffer();
    bool OnPaintMessage(WPARAM wParam);
    void OnPrintClient(HDC dc, LPARAM flags);
    bool OnMouseHover(POINT point);

    // The window port: each build's own implementation (Manager_win.cpp, Port_posix.cpp).
    void PortInvalidate(const RECT* rect);
    void PortPostReap();
    void PortTakeWin32Focus();
    void PortArmTracking();
    void PortHideToolTip();
    void PortKillTimer(UINT_PTR windowId);
    bool PortSetTimer(UINT_PTR windowId, UINT elapse);
    WORD PortKeyState() const;
    void PortReleaseResources();

    struct Win32State;  // GDI and window resources, Windows only; freed by PortReleaseResources
    Win32State* m_win32 = nullptr;

    CControlUI* m_pRoot = nullptr;
    bool m_bLayered = false;
    HWND m_hWndPaint = nullptr;
    CControlUI* m_pFocus = nullptr;
    CControlUI* m_pEventHover = nullptr;
    CControlUI* m_pEventClick = nullptr;
    CControlUI* m_pEventKey = nullptr;
    POINT m_ptLastMousePos{-1, -1};
    SIZE m_szMinWindow{140, 200};
    bool m_bFirstLayout = true;  // "windowinit" pending
    bool m_bUpdateNeeded = false;
    bool m_bOffscreenPaint = true;
    bool m_bMouseTracking = false;
    bool m_bTakeWin32Focus = true;
    CStdPtrArray m_aNotifiers;
    std::vector<TimerInfo> m_timers;
    UINT_PTR m_nextTimerId = 0x1000;
    CStdPtrArray m_aOldRoots;
    CStdPtrArray m_aCustomFonts;
    CStdStringHash m_mImageHash;
    TUIFontInfo m_defaultFont;
    bool m_defaultFontReady = false;
    CStdString m_sResourcePath;
    CHostManagerUI* m_pParentManager = nullptr;
    int m_invalidateCount = 0;
};
