/*
 * Shows a popup of face sheets with tabs and reports a clicked face to its owner. OnInitDialog
 * loads the bitmaps and derives the layout from the tab image; mouse handling and painting both
 * use that layout, so what is drawn and what is hit agree. Mouse handlers only change the hover
 * and selection fields and invalidate, and Paint draws the whole client area from them. The window
 * ends after a pick or when it loses the focus, while the object keeps its bitmaps and selected
 * tab for the next CreateWnd.
 */
#include "sharedviews/DlgExpress.h"

#include <cstring>

#include "Module_win.h"
#include "platform/win/ResourceHandle.h"
#include "resource.h"
#include "sharedviews/MemDC.h"

namespace {

// Draws a one-pixel outline; the null brush leaves the inside untouched. The old objects are
// selected back before the pen handle is closed, since GDI does not delete a pen that is still
// selected into a DC.
void Frame(CDC& dc, const RECT& rect, COLORREF colour)
{
    CGdiHandle<HPEN> pen(::CreatePen(PS_SOLID, 1, colour));
    const HGDIOBJ oldPen = dc.SelectObject(pen.Get());
    const HGDIOBJ oldBrush = dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(rect);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}

}  // namespace

CDlgExpress::CDlgExpress() : CDialog(IDD_EXPRESS)
{
    const char* names[3] = {"非会员", "蓝钻", "黄钻"};
    for (int i = 0; i < 3; ++i) {
        // strncpy writes no terminator when the name fills the space, so the last of the 16 bytes
        // is set by hand; a name keeps at most 15 bytes.
        std::strncpy(m_szTabNames[i], names[i], sizeof m_szTabNames[i] - 1);
        m_szTabNames[i][sizeof m_szTabNames[i] - 1] = '\0';
    }
    // A negative height asks for a character height of 12 pixels, not a cell height.
    m_font.Reset(::CreateFontA(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_STROKE_PRECIS,
                               CLIP_STROKE_PRECIS, DRAFT_QUALITY, VARIABLE_PITCH, "宋体"));
}

CDlgExpress::~CDlgExpress() = default;

BOOL CDlgExpress::CreateWnd(CWnd* owner, int memberLevel)
{
    if (m_hWnd) return FALSE;
    m_pOwner = owner;
    m_nMemberLevel = memberLevel;
    {
        // The inner block ends the switch as soon as the window is made, also on the failing
        // return.
        CResourceSwitch resources(sharedviews::Module());
        if (!Create(IDD_EXPRESS, owner)) return FALSE;
    }
    // The picker paints every pixel itself: no background erase.
    ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return TRUE;
}

CSize CDlgExpress::GetFixSize() const
{
    RECT client{0, 0, 0, 0};
    // Without a window the answer is 0 x 0, so an owner must call CreateWnd before it uses the
    // size for placing.
    if (m_hWnd) GetClientRect(&client);
    return CSize(client.right, client.bottom);
}

BOOL CDlgExpress::OnInitDialog()
{
    CDialog::OnInitDialog();
    const HINSTANCE module = sharedviews::Module();
    // Bitmaps stay loaded between windows; only those still lacking a handle are loaded when the
    // picker is made again.
    if (!m_tabImage.GetSafeHandle()) m_tabImage.LoadBitmap(module, IDB_EXPRESS_TABS);
    for (int i = 0; i < 3; ++i)
        if (!m_sheets[i].GetSafeHandle()) m_sheets[i].LoadBitmap(module, IDB_EXPRESS_SHEET0 + i);
    // The tab image must be loaded by now, as its size decides the layout.
    BITMAP tabs{};
    m_tabImage.GetBitmap(&tabs);
    m_layout = viewcore::LayoutExpress(tabs.bmWidth, tabs.bmHeight);
    // A picker made again starts without hover; it keeps the sheet chosen last time.
    m_nCurrentSheet = m_nSelectedTab;
    m_nHoverCell = -1;
    m_nHoverTab = -1;
    m_bMouseTracking = FALSE;
    // The owner gives the focus when it shows the picker: a hidden picker that took it now
    // could lose it before it is shown, which ends it.
    return FALSE;
}

void CDlgExpress::OnMouseMove(POINT point)
{
    // Windows drops a leave request once it has delivered WM_MOUSELEAVE, so OnMouseLeave clears
    // the flag and the next move asks again.
    if (!m_bMouseTracking) {
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
        m_bMouseTracking = ::TrackMouseEvent(&track);
    }
    const int hit = viewcore::ExpressHitTest(m_layout, point);
    bool changed = false;
    // A hit is a kind flag plus an index in the low byte: a hit on cell 12 has kExpressHitCell
    // set, and hit & 0xFF gives 12. Here -1 means no tab.
    const int tab = (hit & viewcore::kExpressHitTab) ? hit & 0xFF : -1;
    if (tab != m_nHoverTab && tab != m_nSelectedTab) {
        m_nHoverTab = tab;
        changed = true;
    } else if (tab < 0 && m_nHoverTab >= 0) {
        m_nHoverTab = -1;
        changed = true;
    }
    const int cell = (hit & viewcore::kExpressHitCell) ? hit & 0xFF : -1;
    // Moves inside the same cell change nothing, so they cause no repaint.
    if (cell != m_nHoverCell) {
        m_nHoverCell = cell;
        m_rcHoverCell = cell >= 0 ? viewcore::ExpressCellFrame(m_layout, cell) : RECT{0, 0, 0, 0};
        changed = true;
    }
    if (changed) Invalidate(FALSE);
}

void CDlgExpress::OnMouseLeave()
{
    m_bMouseTracking = FALSE;
    if (m_nHoverCell >= 0) {
        m_nHoverCell = -1;
        m_nHoverTab = -1;
        Invalidate(FALSE);
    }
}

void CDlgExpress::OnLButtonDown(POINT point)
{
    const int hit = viewcore::ExpressHitTest(m_layout, point);
    if (hit & viewcore::kExpressHitTab) {
        const int tab = hit & 0xFF;
        // Clicking the selected tab again leaves everything as it is.
        if (tab == m_nSelectedTab) return;
        m_nSelectedTab = tab;
        m_nCurrentSheet = tab;
        m_nHoverTab = -1;
        Invalidate(FALSE);
    } else if (hit & viewcore::kExpressHitCell) {
        if (m_pOwner && m_pOwner->m_hWnd) {
            // Posted, not sent, so the owner handles the pick after this click has been dealt with
            // and the picker's window is gone.
            m_pOwner->PostMessage(WM_EXPRESS_PICK, static_cast<WPARAM>(m_nCurrentSheet), hit & 0xFF);
        }
        DestroyWindow();
    }
}

void CDlgExpress::PaintTabs(CDC& dc)
{
    CDC source;
    if (!source.CreateCompatibleDC(&dc)) return;
    const HGDIOBJ oldBitmap = source.SelectObject(m_tabImage.GetSafeHandle());
    const RECT& tabs = m_layout.tabs;
    for (int i = 0; i < viewcore::kExpressSheets; ++i) {
        const int x = tabs.left + i * m_layout.tabWidth;
        // The tab strip holds the tab looks side by side; the source column depends on whether
        // this tab is selected, hovered or neither.
        const int sx = viewcore::ExpressTabSourceX(m_layout, i, m_nSelectedTab, m_nHoverTab);
        dc.BitBlt(x, tabs.top, m_layout.tabWidth, m_layout.tabHeight, &source, sx, 0, SRCCOPY);
        // The text is bottom-aligned, and the 3 pixels taken off keep it clear of the tab's lower
        // edge.
        RECT text{x, tabs.top, x + m_layout.tabWidth, tabs.bottom - 3};
        dc.SetTextColor(m_crTabText);
        dc.SetBkMode(TRANSPARENT);
        dc.DrawText(m_szTabNames[i], -1, &text, DT_CENTER | DT_SINGLELINE | DT_BOTTOM | DT_NOPREFIX);
    }
    source.SelectObject(oldBitmap);
}

void CDlgExpress::Paint(HDC target)
{
    CDC window;
    window.Attach(target);
    RECT client;
    GetClientRect(&client);
    // The drawing reaches the target in this object's destructor. It must stay declared after
    // window, so that it goes first and still has a DC to copy to.
    CMemDC dc(&window, CRect(client), FALSE);
    const HGDIOBJ oldFont = dc.SelectObject(m_font.Get());
    dc.FillSolidRect(client, m_crBackground);
    Frame(dc, client, RGB(34, 166, 255));

    CBitmap& sheet = m_sheets[m_nCurrentSheet];
    if (sheet.GetSafeHandle()) {
        BITMAP size{};
        sheet.GetBitmap(&size);
        CDC source;
        source.CreateCompatibleDC(&dc);
        const HGDIOBJ oldSheet = source.SelectObject(sheet.GetSafeHandle());
        // The sheet starts 3 pixels left of and above the first cell: a grid origin of 10, 30 puts
        // it at 7, 27.
        const int x = m_layout.gridOrigin.x - 3, y = m_layout.gridOrigin.y - 3;
        dc.BitBlt(x, y, size.bmWidth, size.bmHeight, &source, 0, 0, SRCCOPY);
        source.SelectObject(oldSheet);
        Frame(dc, RECT{x, y, x + size.bmWidth, y + size.bmHeight}, RGB(77, 120, 159));
    }
    if (m_nHoverCell >= 0) {
        // A copy is shifted, since m_rcHoverCell is used again by later paints and would otherwise
        // drift by a pixel each time.
        RECT frame = m_rcHoverCell;
        ::OffsetRect(&frame, -1, -1);
        Frame(dc, frame, RGB(0, 0, 255));
    }
    PaintTabs(dc);
    dc.SelectObject(oldFont);
}

void CDlgExpress::OnPaint()
{
    CPaintDC paint(m_hWnd);
    Paint(paint);
}

LRESULT CDlgExpress::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Mouse coordinates are signed 16-bit values; without the casts, -1 would arrive as 65535.
    const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    switch (message) {
    case WM_ERASEBKGND:
        return TRUE;
    case WM_PRINTCLIENT:
        Paint(reinterpret_cast<HDC>(wParam));
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(point);
        return 0;
    case WM_MOUSELEAVE:
        OnMouseLeave();
        return 0;
    case WM_LBUTTONDOWN:
        OnLButtonDown(point);
        return 0;
    // The close is posted so that the focus change finishes before the window is destroyed.
    case WM_KILLFOCUS:
        // Clicking anywhere else ends the picker without a pick.
        PostMessage(WM_CLOSE);
        return 0;
    // A modeless dialog has to go by DestroyWindow; EndDialog is for modal ones.
    case WM_CLOSE:
        DestroyWindow();
        return 0;
    default:
        return CDialog::WindowProc(message, wParam, lParam);
    }
}
