// The mobile verification of logon result 99: a frame of PNG resources drawn with GDI+ into an
// off-screen 32-bit bitmap that is blended onto the window, a close button of four states, and
// the verification page.
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <cstring>
#include <memory>

#include "LogonDlg_win.h"
#include "WebDialogs_win.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiPlusSession.h"

extern HINSTANCE g_hTessamond;

namespace {

const int kWidth = 535;
const int kHeight = 350;
const UINT_PTR TIMER_PAGE = 1;
const int IDC_WEB_PLACEHOLDER = 10011;

// A PNG resource of Tessamond.dll as a GDI+ image (through a global-memory stream); null when
// the resource is missing or does not decode.
std::unique_ptr<Gdiplus::Image> LoadResourceImage(UINT id, const char* type)
{
    HRSRC found = ::FindResourceA(g_hTessamond, MAKEINTRESOURCEA(id), type);
    const DWORD size = found ? ::SizeofResource(g_hTessamond, found) : 0;
    HGLOBAL data = found ? ::LoadResource(g_hTessamond, found) : nullptr;
    const void* bytes = data ? ::LockResource(data) : nullptr;
    if (!bytes || size == 0) return nullptr;
    // The resource's bytes belong to the module, while the stream needs a movable global block of
    // its own, hence the copy.
    HGLOBAL copy = ::GlobalAlloc(GMEM_MOVEABLE, size);
    if (!copy) return nullptr;
    void* target = ::GlobalLock(copy);
    std::memcpy(target, bytes, size);
    ::GlobalUnlock(copy);
    IStream* stream = nullptr;
    // TRUE makes the stream the owner of the block, which is then freed with the stream's last
    // reference. If no stream was created, the block is still ours to free.
    if (FAILED(::CreateStreamOnHGlobal(copy, TRUE, &stream))) {
        ::GlobalFree(copy);
        return nullptr;
    }
    std::unique_ptr<Gdiplus::Image> image(Gdiplus::Image::FromStream(stream));
    // This drops our reference alone; the image holds its own for as long as it needs the data.
    stream->Release();
    // FromStream can return an object even when decoding failed, so the status is checked as well
    // as the pointer.
    if (!image || image->GetLastStatus() != Gdiplus::Ok) return nullptr;
    return image;
}

// A missing image measures 0, so the layout arithmetic works without separate null checks.
int WidthOf(const std::unique_ptr<Gdiplus::Image>& image) { return image ? static_cast<int>(image->GetWidth()) : 0; }
int HeightOf(const std::unique_ptr<Gdiplus::Image>& image) { return image ? static_cast<int>(image->GetHeight()) : 0; }

// A button drawn from a strip of four states side by side: normal, hover, pressed, disabled.
struct CImageButton {
    std::unique_ptr<Gdiplus::Image> image;
    RECT rect{};
    bool hover = false;
    bool pressed = false;
    int Width() const { return WidthOf(image) / 4; }
    int Height() const { return HeightOf(image); }
    // Pressed takes precedence over hover. The strip's fourth picture, disabled, is not selected
    // here.
    int State() const { return pressed ? 2 : (hover ? 1 : 0); }
};

}  // namespace

// Members are destroyed in reverse order, and the drawing depends on it: graphics goes before the
// surface it draws on, the surface before the canvas whose pixels it uses, and the GDI+ session
// last, after every image. Keep this order when adding members.
struct CMobileCheckDlg::Resources {
    CGdiPlusSession gdiplus;
    std::unique_ptr<Gdiplus::Image> header, title, leftEdge, bottomEdge, rightEdge;
    CImageButton close;
    CBitmapDC canvas;
    // Drawing goes into the canvas's pixels as premultiplied ARGB, so the alpha that the
    // blend onto the window reads is what GDI+ drew.
    std::unique_ptr<Gdiplus::Bitmap> surface;
    std::unique_ptr<Gdiplus::Graphics> graphics;
    bool tracking = false;
};

CMobileCheckDlg::CMobileCheckDlg(CWnd* parent, IWebPageOwner* owner) : CDialog(10003, parent), m_view(owner) {}

CMobileCheckDlg::~CMobileCheckDlg() = default;

BOOL CMobileCheckDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // WindowProc leaves painting and mouse messages to the base class until this exists.
    m_res = std::make_unique<Resources>();
    // Paint blends over the whole client area; clipping the children keeps it from drawing over
    // the page.
    ModifyStyle(0, WS_CLIPCHILDREN);
    SetWindowPos(nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER);
    CenterWindow();

    Resources& res = *m_res;
    res.header = LoadResourceImage(10023, "PNG");
    res.title = LoadResourceImage(10024, "PNG");
    res.leftEdge = LoadResourceImage(10028, "PNG");
    res.bottomEdge = LoadResourceImage(10029, "PNG");
    res.rightEdge = LoadResourceImage(10026, "PNG");
    res.close.image = LoadResourceImage(10027, "PNG");
    // The rectangle is computed from the header's and the button's widths, so both images must be
    // loaded by now.
    res.close.rect = CloseButtonRect();

    const int x = WidthOf(res.leftEdge);
    const int y = HeightOf(res.header);
    if (HWND placeholder = GetDlgItem(IDC_WEB_PLACEHOLDER)) {
        HDWP positions = ::BeginDeferWindowPos(1);
        // The placeholder gets its final place before the view is created from it. With a left
        // edge 4 pixels wide the page is 535 - 8 - 3 = 524 wide.
        positions = ::DeferWindowPos(positions, placeholder, nullptr, x, y, kWidth - 2 * x - 3,
                                     kHeight - y - HeightOf(res.bottomEdge), SWP_NOZORDER | SWP_SHOWWINDOW);
        ::EndDeferWindowPos(positions);
    }
    m_view.SetStartAddress(GetMobileCheckUrl());
    m_bViewCreated = m_view.CreateFromControl(IDC_WEB_PLACEHOLDER, this) != FALSE;
    // The page stays hidden while it loads, so the loading text can be seen; Paint shows it once
    // the download is complete.
    if (m_bViewCreated) m_view.ShowWindow(SW_HIDE);
    SetTimer(TIMER_PAGE, 500);

    if (res.canvas.Create(kWidth, kHeight)) {
        // The bitmap borrows the canvas's pixels, in rows of 535 * 4 = 2140 bytes, and does not
        // copy them. If the canvas could not be created, graphics stays null and Paint draws
        // nothing.
        res.surface = std::make_unique<Gdiplus::Bitmap>(kWidth, kHeight, kWidth * 4, PixelFormat32bppPARGB,
                                                        reinterpret_cast<BYTE*>(res.canvas.Pixels()));
        res.graphics = std::make_unique<Gdiplus::Graphics>(res.surface.get());
    }
    return TRUE;
}

RECT CMobileCheckDlg::CloseButtonRect() const
{
    if (!m_res) return RECT{};
    // With a header 535 wide and a strip of 120, the button is 30 wide and starts at 535 - 30 -
    // 182 = 323.
    const int x = WidthOf(m_res->header) - m_res->close.Width() - 182;
    return RECT{x, 2, x + m_res->close.Width(), 2 + m_res->close.Height()};
}

void CMobileCheckDlg::Paint()
{
    // Constructed before the early return on purpose: it validates the update region, and without
    // that Windows would keep sending WM_PAINT.
    CPaintDC dc(m_hWnd);
    Resources& res = *m_res;
    if (!res.graphics) return;
    Gdiplus::Graphics& g = *res.graphics;
    // The canvas starts opaque white, so the loading text (and any uncovered part) is legible
    // whatever the window had behind it.
    g.Clear(Gdiplus::Color(255, 255, 255, 255));
    const int headerHeight = HeightOf(res.header);
    const int rightWidth = WidthOf(res.rightEdge);
    // Source and destination have the same size, so the piece starting at sx, sy is copied without
    // scaling. A missing image is skipped.
    auto draw = [&g](const std::unique_ptr<Gdiplus::Image>& image, int x, int y, int cx, int cy, int sx, int sy) {
        if (image) g.DrawImage(image.get(), Gdiplus::Rect(x, y, cx, cy), sx, sy, cx, cy, Gdiplus::UnitPixel);
    };
    if (res.header) g.DrawImage(res.header.get(), 0, 0, WidthOf(res.header), headerHeight);
    if (res.title) g.DrawImage(res.title.get(), 10, 23, WidthOf(res.title), HeightOf(res.title));
    draw(res.bottomEdge, WidthOf(res.leftEdge) - 1, kHeight - HeightOf(res.bottomEdge) - 3, 525, 6, 0, 1);
    draw(res.leftEdge, 0, headerHeight, 4, kHeight - headerHeight, 0, 204);
    draw(res.rightEdge, kWidth - rightWidth - 2, headerHeight, 5, kHeight - headerHeight, 0, 204);
    // The header's last five columns are drawn again near the window's right border, to finish the
    // corner.
    draw(res.header, kWidth - rightWidth - 1, 0, 5, headerHeight, WidthOf(res.header) - 5, 0);
    const CImageButton& close = res.close;
    // The state picks the picture within the strip: with a 30-pixel button, pressed (2) starts at
    // column 60.
    draw(close.image, close.rect.left, close.rect.top, close.Width(), close.Height(), close.Width() * close.State(), 0);
    if (m_bViewCreated && m_view.IsDownloadComplete()) {
        m_view.ShowWindow(SW_SHOW);
    } else {
        Gdiplus::FontFamily family(L"微软雅黑");
        Gdiplus::Font font(&family, 20, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
        Gdiplus::SolidBrush black(Gdiplus::Color(255, 0, 0, 0));
        Gdiplus::StringFormat format;
        format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
        format.SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap);
        g.DrawString(L" 数据加载中.....", -1, &font, Gdiplus::RectF(210, 100, 200, 200), &format, &black);
    }
    // GDI+ may still hold drawing back; it has to reach the pixels before GDI reads them in the
    // blend.
    g.Flush(Gdiplus::FlushIntentionSync);
    // A constant alpha of 255 leaves the blending to each pixel's own alpha.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ::AlphaBlend(dc, 0, 0, kWidth, kHeight, res.canvas.GetSafeHdc(), 0, 0, kWidth, kHeight, blend);
}

void CMobileCheckDlg::OnMouse(UINT message, POINT point)
{
    CImageButton& close = m_res->close;
    const bool inside = CRect(close.rect).PtInRect(point);
    // The old state is kept so that the button is redrawn only when its look has changed.
    const bool hover = close.hover, pressed = close.pressed;
    switch (message) {
    case WM_MOUSEMOVE:
        close.hover = inside;
        if (!m_res->tracking) {
            TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, m_hWnd, 0};
            // A leave request serves for one WM_MOUSELEAVE, so that message clears the flag and
            // the next move asks again. After a failed request the flag stays false and the next
            // move retries.
            m_res->tracking = ::TrackMouseEvent(&track) != FALSE;
        }
        break;
    case WM_MOUSELEAVE:
        close.hover = false;
        m_res->tracking = false;
        break;
    case WM_LBUTTONDOWN:
        if (inside) {
            close.pressed = true;
        } else {
            ::ReleaseCapture();
            SendMessage(WM_SYSCOMMAND, 0xF012, 0);  // SC_MOVE | HTCAPTION: drag the window
        }
        break;
    case WM_LBUTTONUP:
        close.pressed = false;
        if (inside) {
            CancelLogonAndClose();
            // The dialog is ending, so there is nothing left to redraw.
            return;
        }
        break;
    default:
        break;
    }
    if (hover != close.hover || pressed != close.pressed) InvalidateRect(&close.rect, FALSE);
}

// Ends this dialog and nothing more; the waiting attempt is cancelled by RunMobileCheck after the
// dialog has returned.
void CMobileCheckDlg::CancelLogonAndClose() { CDialog::OnCancel(); }

LRESULT CMobileCheckDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        if (!m_res) break;
        Paint();
        return 0;
    case WM_TIMER:
        if (wParam != TIMER_PAGE) break;
        // Polled every 500 ms. Once the page is complete, one repaint lets Paint show it, and the
        // timer has done its work.
        if (m_bViewCreated && m_view.IsDownloadComplete()) {
            Invalidate(FALSE);
            KillTimer(TIMER_PAGE);
        }
        return 0;
    case WM_MOUSEMOVE:
    case WM_MOUSELEAVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        if (!m_res) break;
        // Coordinates are signed: 0xFFFF means -1, a point left of or above the client area.
        // WM_MOUSELEAVE carries no position, and its case does not use the point.
        OnMouse(message, POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
        return 0;
    case WM_SIZE: {
        // The base class handles the new size first, then the window's region is renewed.
        const LRESULT result = CDialog::WindowProc(message, wParam, lParam);
        WebDialogRoundRegion(m_hWnd);
        return result;
    }
    default:
        break;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

void CLogonDlg::RunMobileCheck()
{
    // Taken before the dialog runs. If the count was 1 and is 2 afterwards, the page has sent a
    // new request and the attempt goes on; if it is still 1, the attempt is cancelled.
    const int sentBefore = m_nRequestsSent;
    CMobileCheckDlg dialog(this, this);
    RunWebDialog(dialog);
    // However the verification ended, the attempt waits no longer unless its page sent the
    // request again (and that answer is now awaited).
    if (m_bAttemptRunning && m_nRequestsSent == sentBefore) SendMessage(WM_COMMAND, IDCANCEL, 0);
}
