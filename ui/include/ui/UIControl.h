// The control base of the framework: events, notifications and the windowless control.
//   INotifyUI, TUIEvent, TUINotify, CControlUI
#pragma once

#include "ui/UIStd.h"

class CControlUI;
class CHostManagerUI;

// Event numbers the manager raises (TUIEvent::Type).
enum TUIEventType {
    UIEVENT_KEYDOWN = 3,
    UIEVENT_KEYUP = 4,
    UIEVENT_CHAR = 5,
    UIEVENT_MOUSEMOVE = 9,
    UIEVENT_MOUSELEAVE = 10,
    UIEVENT_MOUSEENTER = 11,
    UIEVENT_MOUSEHOVER = 12,
    UIEVENT_BUTTONDOWN = 13,
    UIEVENT_BUTTONUP = 14,
    UIEVENT_DBLCLICK = 16,
    UIEVENT_SCROLLWHEEL = 18,
    UIEVENT_KILLFOCUS = 20,
    UIEVENT_SETFOCUS = 21,
    UIEVENT_WINDOWSIZE = 22,
    UIEVENT_SETCURSOR = 23,
    UIEVENT_TIMER = 24,
};
// Mouse events are numbered 9 to 18.
inline bool IsMouseEvent(int type) { return type >= UIEVENT_MOUSEMOVE && type <= UIEVENT_SCROLLWHEEL; }

// FindControl flags.
enum {
    UIFIND_VISIBLE = 0x1,
    UIFIND_ENABLED = 0x2,
    UIFIND_HITTEST = 0x4,
    UIFIND_WHEEL = 0x8,
    UIFIND_ME_FIRST = 0x80000000,
};
// Control flags (GetControlFlags).
enum { UIFLAG_TABSTOP = 0x1, UIFLAG_SETCURSOR = 0x2 };

// An event handed to CControlUI::Event.
struct TUIEvent {
    int Type;
    CControlUI* pSender;
    DWORD dwTimestamp;
    POINT ptMouse;
    BYTE chKey;
    WORD wKeyState;
    WPARAM wParam;
    LPARAM lParam;
};

// A notification handed to INotifyUI::Notify.
struct TUINotify {
    CStdString sType;
    CControlUI* pSender;
    DWORD dwTimestamp;
    POINT ptMouse;
    WPARAM wParam;
    LPARAM lParam;
};

// Receives notifications; every control and every hosting window is one.
class INotifyUI {
public:
    virtual void Notify(TUINotify& msg) = 0;

protected:
    ~INotifyUI() = default;
};

typedef CControlUI*(UI_CALLBACK* FINDCONTROLPROC)(CControlUI* control, LPVOID data);

// A windowless control placed by its host; owned by its container (the root by the manager).
class CControlUI : public INotifyUI {
public:
    CControlUI() = default;
    CControlUI(const CControlUI&) = delete;
    CControlUI& operator=(const CControlUI&) = delete;

    void Notify(TUINotify& msg) override;
    // The manager forgets the control as focus, hover, pressed and key control, without events.
    virtual ~CControlUI();

    virtual CStdString GetName() const;
    virtual void SetName(const char* name);
    // "Control" gives the control; derived classes answer their own interface names.
    virtual LPVOID GetInterface(const char* name);
    // True when visible and enabled; buttons and labels also send "click".
    virtual bool Activate();
    virtual CControlUI* GetParent() const;
    virtual CStdString GetText() const;
    virtual void SetText(const char* text);
    virtual CStdString GetToolTip() const;
    virtual void SetToolTip(const char* text);
    virtual char GetShortcut() const;
    virtual void SetShortcut(char ch);
    virtual UINT_PTR GetTag() const;
    virtual void SetTag(UINT_PTR tag);
    virtual void SetFocus();
    virtual bool IsVisible() const;
    virtual bool IsEnabled() const;
    virtual bool IsFocused() const;
    virtual bool IsWheelTarget() const;
    virtual void SetWheelTarget(bool wheel);
    // Stores and invalidates only when the value changes.
    virtual void SetVisible(bool visible = true);
    // Stores and always invalidates.
    virtual void SetEnabled(bool enable = true);
    virtual bool IsMouseEnabled() const;
    virtual void SetMouseEnabled(bool enable = true);
    virtual CControlUI* FindControl(FINDCONTROLPROC proc, LPVOID data, UINT flags);
    virtual CHostManagerUI* GetManager() const;
    // Stores both; calls Init the first time the control gets a manager. The manager it
    // leaves forgets it, as when it is destroyed.
    virtual void SetManager(CHostManagerUI* manager, CControlUI* parent);
    virtual RECT GetPos() const;
    // Rectangle = x, y, x + cx, y + cy; invalidates.
    virtual void SetPos(int x, int y, int cx, int cy);
    // Rectangle from its four edges; invalidates.
    virtual void SetPos(const RECT& rect);
    virtual void SetSize(int cx, int cy);
    virtual void MoveTo(int x, int y);
    virtual UINT GetControlFlags() const;
    virtual SIZE GetSparePair() const;
    virtual void SetSparePair(int a, int b);
    virtual int GetFixedWidth() const;
    virtual void SetFixedWidth(int cx);
    virtual int GetFixedHeight() const;
    virtual void SetFixedHeight(int cy);
    virtual void Init();
    virtual void Event(TUIEvent& event);
    virtual void SetAttribute(const char* name, const char* value);
    virtual const char* GetClass() const = 0;
    virtual SIZE EstimateSize(SIZE available);
    virtual void DoPaint(HDC dc, const RECT& paint) = 0;

    // The manager invalidates the item rectangle without erasing; nothing without a manager.
    void Invalidate();
    void UpdateLayout();

    // When set, a container that removes the control detaches it instead of deleting it.
    bool m_bKeepOnRemove = false;

protected:
    CHostManagerUI* m_pManager = nullptr;
    CControlUI* m_pParent = nullptr;
    char m_chShortcut = 0;
    CStdString m_sName;
    CStdString m_sText;
    CStdString m_sToolTip;
    UINT_PTR m_pTag = 0;
    RECT m_rcItem{0, 0, 0, 0};
    SIZE m_size{0, 0};
    POINT m_origin{0, 0};
    bool m_bVisible = true;
    bool m_bEnabled = true;
    bool m_bFocused = false;
    bool m_bMouseEnabled = true;
    bool m_bWheelTarget = false;
    int m_cxFixed = 0;
    int m_cyFixed = 0;
    int m_spareA = 0;
    int m_spareB = 0;
};

// The character after the first "&" of a text, or 0.
char ShortcutOf(const char* text);
