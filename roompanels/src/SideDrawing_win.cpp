/*
 * Gives the side windows one way to paint and a few drawing helpers. WM_PAINT and WM_PRINTCLIENT
 * both end in PaintTo, which hands the derived Paint a memory buffer and copies the result to the
 * target. The image loaders look in the module that holds this code, which need not be the running
 * program.
 */
#include "SideDrawing_win.h"

#include "RoomPanelsModule_win.h"
#include "sharedviews/MemDC.h"

void CSideWnd::OnPaint()
{
    // Made even when PaintTo then draws nothing: beginning the paint validates the window, without
    // which WM_PAINT would keep coming.
    CPaintDC paint(m_hWnd);
    PaintTo(paint);
}

LRESULT CSideWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PRINTCLIENT:
        // The sender passes the device context to draw on in wParam.
        PaintTo(reinterpret_cast<HDC>(wParam));
        return 0;
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}

void CSideWnd::PaintTo(HDC target)
{
    CRect client;
    GetClientRect(&client);
    if (client.IsRectEmpty()) return;
    CDC dc;
    dc.Attach(target);
    {
        // The buffer is copied to dc when it goes out of scope, so the block has to end before dc
        // lets go of the target.
        CMemDC buffer(&dc, client);
        Paint(buffer, client);
    }
    // The target belongs to the caller and must outlive the local CDC.
    dc.Detach();
}

namespace roompanels {

bool LoadViewPng(CPngImage& image, const char* name) { return image.LoadImageA(Module(), name) != FALSE; }

bool LoadViewBitmap(CSkinImage& image, UINT id) { return image.SetLoadInfo(id, Module(), TRUE) != FALSE; }

CGdiHandle<HFONT> MakeViewFont(int height, int weight, const char* face, BYTE charset)
{
    return CGdiHandle<HFONT>(::CreateFontA(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, charset, OUT_DEFAULT_PRECIS,
                                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face));
}

// The background mode and text colour stay set in dc afterwards.
void DrawTextAt(HDC dc, int x, int y, const CString& text, COLORREF colour)
{
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, colour);
    ::TextOutA(dc, x, y, text.GetString(), text.GetLength());
}

void TileBitmap(CDC* dc, const CSkinImage& image, int x, int y, int right, int bottom, bool keyed)
{
    const int width = image.GetWidth(), height = image.GetHeight();
    // A width or height of 0 would keep the loops below from advancing.
    if (image.IsNull() || width <= 0 || height <= 0) return;
    for (int top = y; top < bottom; top += height) {
        // Copies are not cut at the edge: a width of 10 from 0 to 25 draws at 0, 10 and 20 and
        // reaches 30, so later drawing or clipping has to cover the rest.
        for (int left = x; left < right; left += width) {
            if (keyed)
                image.AlphaDrawImage(dc, left, top, width, height, 0, 0);
            else
                image.BitBlt(dc->GetSafeHdc(), left, top);
        }
    }
}

}  // namespace roompanels
