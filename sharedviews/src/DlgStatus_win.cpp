/*
 * Keeps a single status popup and paints its icon and text through an off-screen image.
 * ShowMessageStatus destroys the old window, makes a new object and records it in g_current; from
 * then on the object belongs to its window. Destroying the window ends in PostNcDestroy, which
 * deletes the object, and the destructor clears g_current.
 */
#include "DlgStatus_win.h"

#include "Module_win.h"
#include "platform/win/Gdi.h"
#include "platform/win/ResourceHandle.h"
#include "resource.h"
#include "sharedviews/StatusWindow.h"
#include "zephyrlocket/SkinImage.h"
#include "zephyrlocket/SkinWndObject.h"

namespace {

// Set before the window is made and cleared by the destructor, so it does not outlive the object
// it points to.
CDlgStatus* g_current = nullptr;

const int kIconCells = 8;

}  // namespace

CDlgStatus::CDlgStatus() : CDialog(IDD_STATUS) {}

CDlgStatus::~CDlgStatus()
{
    // The test keeps the entry when it already names another object.
    if (g_current == this) g_current = nullptr;
}

CDlgStatus* CDlgStatus::Current() { return g_current; }

BOOL CDlgStatus::ShowText(const char* text, int kind)
{
    // Only a call without a window creates one; a later call just changes the text and icon and
    // shows it again.
    if (!m_hWnd) {
        CResourceSwitch resources(sharedviews::Module());
        if (!Create(IDD_STATUS, nullptr)) return FALSE;
    }
    m_nKind = kind;
    // Each kind draws its own cell of the icon strip; kinds past the strip draw the first.
    m_wIconIndex = static_cast<WORD>(kind >= 0 && kind < kIconCells ? kind : 0);
    m_strText = text ? text : "";
    Invalidate(FALSE);
    ShowWindow(SW_SHOW);
    SetForegroundWindow();
    return TRUE;
}

BOOL CDlgStatus::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The animation starts only when both the control and the GIF are there; the window opens
    // without it otherwise.
    if (m_picture.SubclassDlgItem(IDC_STATUS_PICTURE, this) &&
        m_picture.Load(sharedviews::Module(), IDR_STATUS_GIF, "GIF")) {
        m_picture.SetBkColor(RGB(160, 180, 220));
        m_picture.Draw();
    }
    CenterWindow();
    return TRUE;
}

void CDlgStatus::Paint(HDC target)
{
    RECT client;
    GetClientRect(&client);
    // The off-screen image has 16 bits a pixel, as the window's look needs no more.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = client.right;
    // A negative height makes row 0 the top row, matching the window: a client 80 pixels high
    // gives -80.
    info.bmiHeader.biHeight = -client.bottom;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 16;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    CGdiHandle<HBITMAP> image(::CreateDIBSection(target, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    CDC memory;
    if (!image || !memory.CreateCompatibleDC(nullptr)) return;
    const HGDIOBJ oldImage = memory.SelectObject(image.Get());
    memory.FillSolidRect(client, CSkinWndObject::m_SkinAttribute.crBackGround);

    CSkinImage icons;
    if (icons.SetLoadInfo(IDB_STATUS_ICONS, sharedviews::Module())) {
        // Cells are 32 pixels wide, so kind 3 reads the strip from x = 96.
        icons.AlphaDrawImage(&memory, 10, 10, 32, 32, m_wIconIndex * 32, 0, RGB(255, 0, 255));
    }
    CGdiHandle<HFONT> font(::CreateFontA(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                                         CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "宋体"));
    const HGDIOBJ oldFont = memory.SelectObject(font.Get());
    memory.SetBkMode(TRANSPARENT);
    memory.SetTextColor(RGB(10, 10, 10));
    memory.TextOut(60, 20, m_strText, m_strText.GetLength());
    // The font handle is declared after memory and so is closed first; it must no longer be
    // selected by then.
    memory.SelectObject(oldFont);

    ::BitBlt(target, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
    memory.SelectObject(oldImage);
}

void CDlgStatus::OnPaint()
{
    CPaintDC dc(m_hWnd);
    Paint(dc);
}

LRESULT CDlgStatus::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND:
        return TRUE;
    case WM_PRINTCLIENT:
        Paint(reinterpret_cast<HDC>(wParam));
        return 0;
    default:
        return CDialog::WindowProc(message, wParam, lParam);
    }
}

// The object must come from new, and no pointer to it may be used once its window is destroyed.
void CDlgStatus::PostNcDestroy() { delete this; }

HWND ShowMessageStatus(const char* text, int kind)
{
    if (CDlgStatus* old = CDlgStatus::Current()) old->DestroyWindow();  // deletes it
    auto* status = new CDlgStatus;
    g_current = status;
    if (!status->ShowText(text, kind)) {
        delete status;
        return nullptr;
    }
    return status->m_hWnd;
}

BOOL HideStatusWnd(HWND window) { return ::ShowWindow(window, SW_HIDE); }

BOOL DestroyStatusWnd(HWND window)
{
    CDlgStatus* status = CDlgStatus::Current();
    // The null test matters on its own: a status object without a window has a null m_hWnd, which
    // a null argument would match.
    if (!status || !window || status->m_hWnd != window) return FALSE;
    // This call deletes status, so nothing may touch it afterwards; only the result is passed on.
    return status->DestroyWindow();
}
