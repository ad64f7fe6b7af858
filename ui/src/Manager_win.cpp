// The paint manager's Windows half: the window port, message handling, painting through the
// back buffer (layered windows with UpdateLayeredWindowIndirect), tooltips, fonts and images.
#include <windows.h>
#include <commctrl.h>
#include <windowsx.h>

#include <cstring>

#include "Port.h"
#include "platform/Gbk.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiPlusSession.h"
#include "ui/UIDrawCache.h"
#include "ui/UIDrawUtil.h"
#include "ui/UIManager.h"

namespace {

// The library copy's resource module.
HINSTANCE s_instance = nullptr;

// Reflected messages are the message plus this offset (as the common controls expect).
const UINT kReflectBase = 0x2000;

void StartOncePerProcess()
{
    // Shared by all managers in the process; only the first one constructed does the work.
    static bool started = false;
    if (started) return;
    started = true;
    ::InitCommonControls();
    ::LoadLibraryA("msimg32.dll");
}

}  // namespace

// Holds the Windows objects of one manager, from its constructor until PortReleaseResources.
// Members are destroyed in reverse order, so gdiplus stands first in order to outlive the back
// buffer and the draw cache.
struct CHostManagerUI::Win32State {
    CGdiPlusSession gdiplus;  // GDI+ runs while any manager lives
    HDC paintDC = nullptr;
    CBitmapDC backBuffer;
    CDrawCacheUI drawCache;
    HWND tooltip = nullptr;
    TOOLINFOA toolInfo{};
    CStdString toolText;  // the text toolInfo points to
    CRect layeredAt;      // window rectangle of the last layered update
};

namespace uiport {

DWORD TickCount() { return ::GetTickCount(); }

void SetArrowCursor() { ::SetCursor(::LoadCursor(nullptr, IDC_ARROW)); }

CStdString LoadStringResource(UINT id)
{
    // The framework's string module is never set by a host, so strings come from the program.
    char buffer[256];
    // LoadStringA returns the length without the terminator, and 0 when the id does not exist.
    // Text longer than 255 bytes is cut to fit.
    const int length = ::LoadStringA(::GetModuleHandleA(nullptr), id, buffer, sizeof buffer);
    return length > 0 ? CStdString(buffer, length) : CStdString();
}

// The caller gets the clip as an opaque pointer and must pass it to EndClip exactly once. A null
// DC gives null, which EndClip accepts.
void* BeginClip(HDC dc, const RECT& rect)
{
    if (!dc) return nullptr;
    auto* clip = new CRenderClip;
    CDrawUtilUI::GenerateClip(dc, rect, *clip);
    return clip;
}

void EndClip(void* state) { delete static_cast<CRenderClip*>(state); }

}  // namespace uiport

CHostManagerUI::CHostManagerUI() : m_win32(new Win32State)
{
    StartOncePerProcess();
    LOGFONTA lf{};
    ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    lf.lfCharSet = DEFAULT_CHARSET;
    m_defaultFont.hFont = ::CreateFontIndirectA(&lf);
    m_defaultFont.sFontName = lf.lfFaceName;
    // A negative height in LOGFONT is a character height in logical units, so -11 is recorded as
    // size 11. AddFont does the reverse.
    m_defaultFont.iSize = -lf.lfHeight;
    m_defaultFont.bBold = lf.lfWeight >= FW_BOLD;
    m_defaultFont.bUnderline = lf.lfUnderline != 0;
    m_defaultFont.bItalic = lf.lfItalic != 0;
}

void CHostManagerUI::SetInstance(HINSTANCE instance) { s_instance = instance; }
HINSTANCE CHostManagerUI::GetInstance() { return s_instance; }

CStdString CHostManagerUI::GetInstancePath()
{
    if (!s_instance) return CStdString();
    char path[MAX_PATH + 1] = {};
    const DWORD length = ::GetModuleFileNameA(s_instance, path, MAX_PATH);
    // A result equal to the buffer size means that the path was cut, so it counts as a failure.
    if (length == 0 || length >= MAX_PATH) return CStdString();
    // The last backslash of its own: a double-byte character of the file name may end in 0x5C.
    const int slash = platform::FindLastAscii(path, static_cast<int>(length), '\\');
    if (slash < 0) return CStdString();
    // Cutting after the backslash keeps it, so the result can be joined directly to a file name.
    path[slash + 1] = '\0';
    return CStdString(path);
}

// Fetched on first use and kept until PortReleaseResources. The result is null while there is no
// window, and callers must allow for that.
HDC CHostManagerUI::GetPaintDC()
{
    if (!m_win32->paintDC && m_hWndPaint) m_win32->paintDC = ::GetDC(m_hWndPaint);
    return m_win32->paintDC;
}

void CHostManagerUI::PortInvalidate(const RECT* rect)
{
    if (!m_hWndPaint) return;
    // A hidden window is invalidated whole when it is shown, so marking its parts before is
    // redundant, and under Wine each mark is a round trip to the server (a frame being built
    // makes hundreds). A layered window is not repainted by being shown: it is always marked.
    const LONG_PTR style = ::GetWindowLongPtrA(m_hWndPaint, GWL_STYLE);
    const LONG_PTR exStyle = ::GetWindowLongPtrA(m_hWndPaint, GWL_EXSTYLE);
    if (!(style & WS_VISIBLE) && !m_bLayered && !(exStyle & WS_EX_LAYERED)) return;
    ::InvalidateRect(m_hWndPaint, rect, FALSE);
}

void CHostManagerUI::PortPostReap()
{
    // Posted rather than sent, so the old roots are deleted from a later message, after the
    // handler that replaced them has returned. With no window they stay queued until the
    // destructor reaps them.
    if (m_hWndPaint) ::PostMessageA(m_hWndPaint, UIMSG_REAP_ROOTS, 0, 0);
}

void CHostManagerUI::PortTakeWin32Focus()
{
    if (m_hWndPaint && ::GetFocus() != m_hWndPaint) ::SetFocus(m_hWndPaint);
}

void CHostManagerUI::PortArmTracking()
{
    if (!m_hWndPaint) return;
    TRACKMOUSEEVENT tme{};
    tme.cbSize = sizeof tme;
    tme.dwFlags = TME_HOVER | TME_LEAVE;
    tme.hwndTrack = m_hWndPaint;
    // The wait before a hover follows the tooltip's own initial delay. Until a tooltip exists, one
    // second is used.
    tme.dwHoverTime = m_win32->tooltip
                          ? static_cast<DWORD>(::SendMessageA(m_win32->tooltip, TTM_GETDELAYTIME, TTDT_INITIAL, 0))
                          : 1000;
    ::TrackMouseEvent(&tme);
}

void CHostManagerUI::PortHideToolTip()
{
    if (m_win32->tooltip) {
        ::SendMessageA(m_win32->tooltip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&m_win32->toolInfo));
    }
}

void CHostManagerUI::PortKillTimer(UINT_PTR windowId)
{
    if (m_hWndPaint) ::KillTimer(m_hWndPaint, windowId);
}

bool CHostManagerUI::PortSetTimer(UINT_PTR windowId, UINT elapse)
{
    // With no callback given, the timer arrives as WM_TIMER and is passed on to OnTimerMessage.
    return m_hWndPaint && ::SetTimer(m_hWndPaint, windowId, elapse, nullptr) != 0;
}

WORD CHostManagerUI::PortKeyState() const
{
    WORD state = 0;
    // GetKeyState sets the high bit for a key that is held down, which makes the returned short
    // negative.
    if (::GetKeyState(VK_LBUTTON) < 0) state |= MK_LBUTTON;
    if (::GetKeyState(VK_RBUTTON) < 0) state |= MK_RBUTTON;
    if (::GetKeyState(VK_SHIFT) < 0) state |= MK_SHIFT;
    if (::GetKeyState(VK_CONTROL) < 0) state |= MK_CONTROL;
    if (::GetKeyState(VK_MENU) < 0) state |= 0x20;
    return state;
}

// Any TUIFontInfo pointer handed out by AddFont or FindFont is dead after this. The default font's
// record is a member and stays; only its handle goes.
void CHostManagerUI::DeleteFonts()
{
    for (int i = 0; i < m_aCustomFonts.GetSize(); ++i) {
        auto* font = static_cast<TUIFontInfo*>(m_aCustomFonts.GetAt(i));
        ::DeleteObject(font->hFont);
        delete font;
    }
    m_aCustomFonts.Empty();
    if (m_defaultFont.hFont) ::DeleteObject(m_defaultFont.hFont);
    m_defaultFont.hFont = nullptr;
}

void CHostManagerUI::DeleteImages()
{
    // The draw cache releases its images first, while the bitmaps deleted below still exist.
    m_win32->drawCache.ReleaseImages();
    m_mImageHash.ForEach([](const CStdString&, void* value) {
        auto* image = static_cast<TUIImageInfo*>(value);
        if (image->hBitmap) ::DeleteObject(image->hBitmap);
        delete image;
    });
    m_mImageHash.RemoveAll();
}

void CHostManagerUI::DeleteBackBuffer() { m_win32->backBuffer.Destroy(); }

void CHostManagerUI::PortReleaseResources()
{
    // m_win32 is null after the first run, so a second call does nothing.
    if (!m_win32) return;
    // The tooltip is owned by the paint window and goes with it when that is destroyed first.
    if (m_win32->tooltip && ::IsWindow(m_win32->tooltip)) ::DestroyWindow(m_win32->tooltip);
    DeleteBackBuffer();
    if (m_win32->paintDC) ::ReleaseDC(m_hWndPaint, m_win32->paintDC);
    // Fonts and images go before m_win32, because deleting that ends this manager's hold on GDI+.
    DeleteFonts();
    DeleteImages();
    delete m_win32;  // GDI+ stops here when this was the last manager
    m_win32 = nullptr;
}

namespace {

// Measures a font once, when a DC is first at hand. The flag is set only on success, so a call
// without a DC or a failed one is tried again later; until then tm keeps its earlier contents.
void MeasureFont(HDC dc, TUIFontInfo& font)
{
    if (font.bMetrics || !dc || !font.hFont) return;
    CSelectObject selected(dc, font.hFont);
    if (::GetTextMetricsA(dc, &font.tm)) font.bMetrics = true;
}

}  // namespace

TUIFontInfo* CHostManagerUI::GetDefaultFontInfo()
{
    // The default font comes from the topmost manager, so nested managers measure and draw with
    // the same one.
    if (m_pParentManager) return m_pParentManager->GetDefaultFontInfo();
    MeasureFont(GetPaintDC(), m_defaultFont);
    return &m_defaultFont;
}

// Creates a font and stores it in this manager, which owns it from then on. It returns null if the
// font cannot be made or stored.
TUIFontInfo* CHostManagerUI::AddFont(const char* face, int size, bool bold, bool underline, bool italic)
{
    LOGFONTA lf{};
    ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    std::strncpy(lf.lfFaceName, face ? face : "", LF_FACESIZE - 1);
    // strncpy writes no terminator when the name fills its limit. Names are cut to 31 bytes.
    lf.lfFaceName[LF_FACESIZE - 1] = '\0';
    lf.lfCharSet = DEFAULT_CHARSET;
    // A negative height asks for the character height instead of the full cell height.
    lf.lfHeight = -size;
    if (bold) lf.lfWeight += FW_BOLD;
    lf.lfUnderline = underline ? TRUE : FALSE;
    lf.lfItalic = italic ? TRUE : FALSE;
    HFONT handle = ::CreateFontIndirectA(&lf);
    if (!handle) return nullptr;
    auto* font = new TUIFontInfo;
    font->hFont = handle;
    font->sFontName = lf.lfFaceName;
    font->iSize = size;
    font->bBold = bold;
    font->bUnderline = underline;
    font->bItalic = italic;
    // Uses a DC only if there already is one; otherwise GetFontInfo measures the font later.
    if (m_win32->paintDC) MeasureFont(m_win32->paintDC, *font);
    if (!m_aCustomFonts.Add(font)) {
        ::DeleteObject(handle);
        delete font;
        return nullptr;
    }
    return font;
}

TUIFontInfo* CHostManagerUI::FindFont(const char* face, int size, bool bold, bool underline, bool italic)
{
    for (int i = 0; i < m_aCustomFonts.GetSize(); ++i) {
        auto* font = static_cast<TUIFontInfo*>(m_aCustomFonts.GetAt(i));
        if (font->sFontName == (face ? face : "") && font->iSize == size && font->bBold == bold &&
            font->bUnderline == underline && font->bItalic == italic) {
            return font;
        }
    }
    // The parent's fonts are searched after this manager's own, so a nested manager can share
    // them. They still belong to the parent and live only as long as it does.
    return m_pParentManager ? m_pParentManager->FindFont(face, size, bold, underline, italic) : nullptr;
}

// Finds the record for a handle and fills in its metrics if they are missing. An unknown handle is
// passed up to the parents and ends at the default font, so the result is never null.
TUIFontInfo* CHostManagerUI::GetFontInfo(HFONT handle)
{
    for (int i = 0; i < m_aCustomFonts.GetSize(); ++i) {
        auto* font = static_cast<TUIFontInfo*>(m_aCustomFonts.GetAt(i));
        if (font->hFont == handle) {
            MeasureFont(GetPaintDC(), *font);
            return font;
        }
    }
    if (m_pParentManager) return m_pParentManager->GetFontInfo(handle);
    return GetDefaultFontInfo();
}

// Returns an image from the cache or loads it and stores it there. The manager owns the result, so
// callers must not delete it. A failed load is not remembered, and the next call tries again.
TUIImageInfo* CHostManagerUI::GetImage(const char* name, const char* type, DWORD mask, HINSTANCE module)
{
    if (!name) return nullptr;
    // An empty type is treated as no type, so a control that stores its type as a string needs no
    // special case.
    if (type && !*type) type = nullptr;
    const CStdString key = ImageCacheKey(name, reinterpret_cast<INT_PTR>(module));
    // A hit returns whatever was loaded first under this name and module, without comparing type
    // or mask.
    if (auto* cached = static_cast<TUIImageInfo*>(m_mImageHash.Find(key))) return cached;
    // A typed resource has to be named by its number: "120" goes on, "logo" is refused. Only the
    // first character is tested here.
    if (type && (name[0] < '0' || name[0] > '9')) return nullptr;
    TUIImageInfo* image = CDrawUtilUI::LoadImage(this, name, type, mask, module);
    if (!image) return nullptr;
    image->sResType = type ? type : "";
    image->dwMask = mask;
    if (!m_mImageHash.Insert(key, image)) {
        ::DeleteObject(image->hBitmap);
        delete image;
        return nullptr;
    }
    return image;
}

// Null once the resources have been released, so late callers during teardown must test it.
CDrawCacheUI* CHostManagerUI::GetDrawCache() { return m_win32 ? &m_win32->drawCache : nullptr; }

namespace {

// The tree painted into dc over the rectangle, the DC's state kept.
void PaintTree(CControlUI* root, HDC dc, const RECT& painted)
{
    const int saved = ::SaveDC(dc);
    root->DoPaint(dc, painted);
    ::RestoreDC(dc, saved);
}

// Hands the repainted part of a layered window's back buffer to the window. Position and size
// go along only when they changed, so a hover change costs its own rectangle, not the whole
// window. layeredAt is where the window was at the last hand-over.
void HandOverLayered(HWND window, HDC back, const RECT& painted, CRect& layeredAt)
{
    CRect placedAt;
    ::GetWindowRect(window, &placedAt);
    POINT destination{placedAt.left, placedAt.top};
    SIZE size{placedAt.Width(), placedAt.Height()};
    POINT source{0, 0};
    // The constant alpha of 255 changes nothing; transparency comes from the buffer's own alpha
    // channel, whose colours must be premultiplied.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    RECT dirty = painted;
    const bool placed = layeredAt == placedAt;
    UPDATELAYEREDWINDOWINFO info{};
    info.cbSize = sizeof info;
    // Null tells Windows to keep the present position or size.
    info.pptDst = placed ? nullptr : &destination;
    info.psize = placed ? nullptr : &size;
    info.hdcSrc = back;
    info.pptSrc = &source;
    info.pblend = &blend;
    info.dwFlags = ULW_ALPHA;
    info.prcDirty = &dirty;
    // If the call with a dirty rectangle fails, the older one hands over the whole buffer.
    // layeredAt changes only on success, so after a failure the next paint sends position and size
    // again.
    if (::UpdateLayeredWindowIndirect(window, &info) ||
        ::UpdateLayeredWindow(window, nullptr, &destination, &size, back, &source, 0, &blend, ULW_ALPHA)) {
        layeredAt = placedAt;
    }
}

}  // namespace

// Paints in a fixed order: read the update rectangle, lay out, make the back buffer, begin the
// paint, draw the tree, hand the result to the window. The answer is true on each path, so the
// host does not paint again.
bool CHostManagerUI::OnPaintMessage(WPARAM wParam)
{
    RECT update;
    // Read before CPaintDC is constructed, because beginning the paint empties the update region.
    if (!::GetUpdateRect(m_hWndPaint, &update, FALSE)) return true;
    if (!m_pRoot) {
        // Validate, or the window would be sent WM_PAINT for ever.
        CPaintDC paint(m_hWndPaint);
        return true;
    }
    CRect client;
    ::GetClientRect(m_hWndPaint, &client);
    if (LayoutIfNeeded(client)) {
        // A layout may mean a new window size, so the old buffer is dropped and made again below
        // from the client size.
        DeleteBackBuffer();
        if (m_bLayered) {
            const LONG_PTR ex = ::GetWindowLongPtrA(m_hWndPaint, GWL_EXSTYLE);
            if (!(ex & WS_EX_LAYERED)) ::SetWindowLongPtrA(m_hWndPaint, GWL_EXSTYLE, ex | WS_EX_LAYERED);
        }
    }
    CBitmapDC& back = m_win32->backBuffer;
    bool freshBuffer = false;
    if (m_bOffscreenPaint && !back.GetSafeHdc() && !client.IsRectEmpty()) {
        HDC reference = GetPaintDC();
        // If the window gives no DC, one passed in wParam serves as the model for the buffer.
        if (!reference && wParam) reference = reinterpret_cast<HDC>(wParam);
        freshBuffer = back.Create(client.Width(), client.Height(), reference);
    }

    // Begun after the layout, so that areas invalidated by it belong to this paint and are not
    // left for another.
    CPaintDC paint(m_hWndPaint);
    // A layered window is drawn through UpdateLayeredWindow, not through the paint DC, whose
    // paint rectangle may be clipped to nothing: its own update rectangle says what to redo.
    // A back buffer just made holds nothing yet and goes to the window whole (a window that
    // grew was invalidated only where it had been), so all of it is painted.
    RECT painted = m_bLayered ? update : paint.PaintRect();
    if (m_bLayered && freshBuffer) painted = client;
    // With buffering off, or when no buffer could be made, the tree draws straight into the
    // window's DC.
    if (!m_bOffscreenPaint || !back.GetSafeHdc()) {
        PaintTree(m_pRoot, paint, painted);
        return true;
    }
    PaintTree(m_pRoot, back, painted);
    if (m_bLayered) {
        HandOverLayered(m_hWndPaint, back, painted, m_win32->layeredAt);
    } else {
        ::BitBlt(paint, painted.left, painted.top, painted.right - painted.left, painted.bottom - painted.top, back,
                 painted.left, painted.top, SRCCOPY);
    }
    return true;
}

// Draws the window into a DC supplied by the caller, without the back buffer. Visible child
// windows follow when the flags ask for them, each shifted to its own place.
void CHostManagerUI::OnPrintClient(HDC dc, LPARAM flags)
{
    if (!m_pRoot || !dc) return;
    CRect client;
    ::GetClientRect(m_hWndPaint, &client);
    const int saved = ::SaveDC(dc);
    m_pRoot->DoPaint(dc, client);
    ::RestoreDC(dc, saved);
    if (!(flags & PRF_CHILDREN)) return;
    // The walk starts with the topmost child and goes down.
    for (HWND child = ::GetWindow(m_hWndPaint, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (!::IsWindowVisible(child)) continue;
        CRect pos;
        ::GetWindowRect(child, &pos);
        ::MapWindowPoints(nullptr, m_hWndPaint, reinterpret_cast<LPPOINT>(&pos), 2);
        // A child draws from its own (0, 0). For one at (20, 30) the origin becomes (-20, -30), so
        // its corner lands at (20, 30). The saved state undoes the shift before the next child.
        const int childSaved = ::SaveDC(dc);
        ::SetWindowOrgEx(dc, -pos.left, -pos.top, nullptr);
        ::SendMessageA(child, WM_PRINT, reinterpret_cast<WPARAM>(dc), flags | PRF_NONCLIENT);
        ::RestoreDC(dc, childSaved);
    }
}

bool CHostManagerUI::OnMouseHover(POINT point)
{
    // The hover message has used up the tracking request, so the next mouse move must arm it
    // again.
    m_bMouseTracking = false;
    CControlUI* control = FindControl(point);
    if (!control) return false;
    if (m_pEventHover) SendEvent(m_pEventHover, UIEVENT_MOUSEHOVER, nullptr, point, 0);
    CStdString text = control->GetToolTip();
    if (text.IsEmpty()) return true;
    text.ProcessResourceTokens();
    Win32State& w = *m_win32;
    // The copy has to stay alive as long as the tooltip may show it, because toolInfo keeps only a
    // pointer to the characters.
    w.toolText = text;
    w.toolInfo = TOOLINFOA{};
    // Older common-controls libraries refuse the full structure size; this shorter one is accepted
    // by old and new.
    w.toolInfo.cbSize = TTTOOLINFOA_V2_SIZE;
    w.toolInfo.uFlags = TTF_IDISHWND;
    w.toolInfo.hwnd = m_hWndPaint;
    // The whole window is registered as a single tool. Each hover replaces its text and rectangle
    // instead of adding a tool for each control.
    w.toolInfo.uId = reinterpret_cast<UINT_PTR>(m_hWndPaint);
    w.toolInfo.hinst = s_instance;
    w.toolInfo.lpszText = const_cast<char*>(w.toolText.GetString());
    w.toolInfo.rect = control->GetPos();
    // Made on the first hover that has text, then reused. If it cannot be made the hover still
    // counts as handled.
    if (!w.tooltip) {
        w.tooltip = ::CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_hWndPaint, nullptr,
                                      s_instance, nullptr);
        if (!w.tooltip) return true;
        ::SendMessageA(w.tooltip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&w.toolInfo));
    }
    ::SendMessageA(w.tooltip, TTM_SETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&w.toolInfo));
    ::SendMessageA(w.tooltip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&w.toolInfo));
    return true;
}

// True means that the message is answered and result holds the value. False lets the host go on
// with it, which is also the answer for mouse and key input already passed to the controls, so
// default handling still runs.
bool CHostManagerUI::MessageHandler(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (!m_hWndPaint) return false;
    // Worked out for every message but meaningful only where lParam holds a mouse position.
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
    case WM_PAINT:
        result = 0;
        return OnPaintMessage(wParam);
    case WM_PRINTCLIENT:
        OnPrintClient(reinterpret_cast<HDC>(wParam), lParam);
        return false;
    case WM_SIZE:
        OnWindowSize(wParam);
        result = 0;
        return true;
    case WM_ERASEBKGND:
        // A nonzero answer says that the background is done, so Windows does not fill it before
        // the paint and cause flicker.
        result = 1;
        return true;
    case WM_MOUSEMOVE:
        OnMouseMove(point);
        return false;
    case WM_NCMOUSEMOVE: {
        // Non-client positions are screen coordinates.
        POINT client = point;
        ::ScreenToClient(m_hWndPaint, &client);
        OnMouseMove(client);
        return false;
    }
    case WM_MOUSEHOVER:
        if (!OnMouseHover(point)) return false;
        result = 0;
        return true;
    case WM_MOUSELEAVE:
        PortHideToolTip();
        m_bMouseTracking = false;
        return false;
    case WM_LBUTTONDOWN:
        OnButtonDown(point, wParam, lParam);
        return false;
    case WM_LBUTTONUP:
        OnButtonUp(point, wParam, lParam);
        return false;
    case WM_LBUTTONDBLCLK:
        OnDoubleClick(point, wParam, lParam);
        return false;
    case WM_MOUSEWHEEL:
        OnMouseWheel(wParam, lParam);
        return false;
    case WM_SETCURSOR: {
        result = TRUE;
        // Without a tree there is nothing to ask, and answering true keeps the current cursor.
        if (!m_pRoot) return true;
        // WM_SETCURSOR carries no position, so the mouse is asked for one and converted to client
        // coordinates.
        POINT cursor;
        ::GetCursorPos(&cursor);
        ::ScreenToClient(m_hWndPaint, &cursor);
        CControlUI* control = FindControl(cursor);
        // Returning false leaves the choice to the default handling, which uses the window class
        // cursor.
        if (!control || !(control->GetControlFlags() & UIFLAG_SETCURSOR)) return false;
        SendEvent(control, UIEVENT_SETCURSOR, nullptr, cursor, PortKeyState(), wParam, lParam);
        return true;
    }
    case WM_KEYDOWN:
        OnKeyDown(wParam, lParam);
        return false;
    case WM_KEYUP:
        OnKeyUp(wParam, lParam);
        return false;
    case WM_CHAR:
        OnChar(wParam, lParam);
        return false;
    case WM_TIMER:
        OnTimerMessage(LOWORD(wParam));
        return false;
    case WM_CLOSE: {
        OnWindowClose();
        // The owner gets the focus while this window still exists. The answer is false, so the
        // close itself goes on.
        HWND owner = ::GetWindow(m_hWndPaint, GW_OWNER);
        if (owner) ::SetFocus(owner);
        return false;
    }
    case WM_COMMAND:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
        // A zero lParam means a menu or accelerator command, which has no control to go back to.
        if (!lParam) return false;
        // The message returns to the control that caused it, so the control can answer for itself:
        // WM_COMMAND, 0x0111, arrives there as 0x2111.
        result = ::SendMessageA(reinterpret_cast<HWND>(lParam), message + kReflectBase, wParam, lParam);
        return true;
    case WM_DRAWITEM:
        // Zero here means that a menu sent the request, so no control window is involved.
        if (!wParam) return false;
        result = ::SendMessageA(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)->hwndItem, message + kReflectBase, wParam,
                                lParam);
        return true;
    case WM_MEASUREITEM: {
        if (!wParam) return false;
        // This structure carries a control id but no window handle, so the child is looked up. If
        // it is not found the answer is 0.
        HWND item = ::GetDlgItem(m_hWndPaint, static_cast<int>(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)->CtlID));
        result = item ? ::SendMessageA(item, message + kReflectBase, wParam, lParam) : 0;
        return true;
    }
    case WM_NOTIFY:
        if (!lParam) return false;
        result = ::SendMessageA(reinterpret_cast<LPNMHDR>(lParam)->hwndFrom, message + kReflectBase, wParam, lParam);
        return true;
    case UIMSG_REAP_ROOTS:
        // Sent by PortPostReap; by now the handler that replaced the root has normally returned,
        // so the old trees can be deleted.
        ReapObjects();
        return false;
    default:
        return false;
    }
}
