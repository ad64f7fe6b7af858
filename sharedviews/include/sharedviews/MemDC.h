// CMemDC: flicker-free painting. Drawing goes to an off-screen bitmap in the target's own
// coordinates and reaches the target in one copy when the object goes. Not exported: every
// library that paints with it compiles src/MemDC_win.cpp itself (Brennomastic and the room
// side panels).
#pragma once

#include "platform/win/Dc.h"

class CMemDC : public CDC {
public:
    // Covers rect of the target (the target's clip box when rect is empty); copyFirst starts
    // the bitmap with the target's pixels. A printing target is drawn to directly.
    CMemDC(CDC* target, const CRect& rect = CRect(0, 0, 0, 0), BOOL copyFirst = FALSE);
    // Copies the rectangle to the target (SRCCOPY) when an off-screen bitmap was used.
    ~CMemDC() override;

    CMemDC* operator->() { return this; }
    operator CMemDC*() { return this; }
    const CRect& GetRect() const { return m_rect; }
    BOOL IsMemDC() const { return m_bMemDC; }

private:
    CBitmap m_bitmap;
    HGDIOBJ m_oldBitmap = nullptr;
    CDC* m_pDC;
    CRect m_rect;
    BOOL m_bMemDC;
};
