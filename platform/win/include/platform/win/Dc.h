// Device contexts and bitmaps as the libraries' drawing code takes them: a DC wrapper that may
// own what it wraps, and an owned bitmap.
//   CDC, CBitmap
#pragma once

#include <windows.h>

#include "platform/Geometry.h"

// A device context: m_hDC receives the output, m_hAttribDC answers queries (the same handle
// except where a derived class borrows two). A DC made by CreateCompatibleDC is the object's
// and is deleted with it; an attached one is only borrowed.
class CDC {
public:
    CDC() = default;
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC m_hDC = nullptr;
    HDC m_hAttribDC = nullptr;
    // Set while the DC draws to a printer: drawing code then skips off-screen buffers.
    BOOL m_bPrinting = FALSE;

    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; }
    BOOL IsPrinting() const { return m_bPrinting; }

    // Borrows a DC (not deleted by this object); FALSE when one is held already.
    BOOL Attach(HDC dc);
    HDC Detach();
    // A memory DC compatible with another (or with the screen for null); owned.
    BOOL CreateCompatibleDC(CDC* dc);
    // Deletes an owned DC; a borrowed one is only let go.
    BOOL DeleteDC();

    // Forwarding calls, each the GDI function of the same name on this DC.
    HGDIOBJ SelectObject(HGDIOBJ object) { return ::SelectObject(m_hDC, object); }
    HGDIOBJ SelectStockObject(int index) { return ::SelectObject(m_hDC, ::GetStockObject(index)); }
    int GetClipBox(LPRECT rect) const { return ::GetClipBox(m_hAttribDC, rect); }
    CPoint SetWindowOrg(int x, int y);
    CPoint GetWindowOrg() const;
    BOOL BitBlt(int x, int y, int cx, int cy, CDC* source, int sx, int sy, DWORD rop)
    {
        return ::BitBlt(m_hDC, x, y, cx, cy, source ? source->m_hDC : nullptr, sx, sy, rop);
    }
    void FillSolidRect(const RECT& rect, COLORREF colour);
    BOOL Rectangle(const RECT& rect) { return ::Rectangle(m_hDC, rect.left, rect.top, rect.right, rect.bottom); }
    COLORREF SetTextColor(COLORREF colour) { return ::SetTextColor(m_hDC, colour); }
    COLORREF SetBkColor(COLORREF colour) { return ::SetBkColor(m_hDC, colour); }
    int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
    int DrawText(const char* text, int length, LPRECT rect, UINT format)
    {
        return ::DrawTextA(m_hDC, text, length, rect, format);
    }
    BOOL TextOut(int x, int y, const char* text, int length) { return ::TextOutA(m_hDC, x, y, text, length); }
    COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
    int SaveDC() { return ::SaveDC(m_hDC); }
    BOOL RestoreDC(int saved) { return ::RestoreDC(m_hDC, saved); }
    int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hAttribDC, index); }

protected:
    bool m_bOwned = false;
};

// A GDI bitmap the object owns (deleted with it); moves between owners by Attach and Detach.
class CBitmap {
public:
    CBitmap() = default;
    ~CBitmap() { DeleteObject(); }
    CBitmap(const CBitmap&) = delete;
    CBitmap& operator=(const CBitmap&) = delete;

    HBITMAP GetSafeHandle() const { return m_hObject; }
    operator HBITMAP() const { return m_hObject; }

    // The bitmap resource id of the current resource module; FALSE when it has none.
    BOOL LoadBitmap(UINT id);
    // The bitmap resource id of a given module.
    BOOL LoadBitmap(HINSTANCE module, UINT id);
    BOOL CreateCompatibleBitmap(CDC* dc, int cx, int cy);
    BOOL Attach(HBITMAP bitmap);
    HBITMAP Detach();
    BOOL DeleteObject();
    // Width, height and format; 0 when there is no bitmap.
    int GetBitmap(BITMAP* info) const;

private:
    HBITMAP m_hObject = nullptr;
};
