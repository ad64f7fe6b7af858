// CDlgExpress: the emoticon picker, a small popup with one sheet of 9 x 6 faces per membership
// grade. A click on a face posts WM_EXPRESS_PICK to the owner (wParam sheet 0 to 2, lParam
// face 0 to 53) and ends the picker; so does losing the focus, without a pick. The owner
// makes it again for the next pick.
#pragma once

#include <windows.h>

#include "platform/win/Dc.h"
#include "platform/win/Dialog.h"
#include "platform/win/Gdi.h"
#include "sharedviews/SharedViewsApi.h"
#include "viewcore/ExpressLayout.h"

// The pick message the picker posts to its owner.
const UINT WM_EXPRESS_PICK = WM_USER + 123;

class BRENNOMASTIC_API CDlgExpress : public CDialog {
public:
    CDlgExpress();
    ~CDlgExpress() override;

    // Makes the modeless picker from this library's template, owned by owner; keeps the
    // member level (which sheets the owner lets the player use is the owner's business).
    // The caller's resource module is given back afterwards. FALSE when the window exists
    // already or cannot be made.
    BOOL CreateWnd(CWnd* owner, int memberLevel);
    // The picker's client size (owners place it with it).
    CSize GetFixSize() const;

    int GetCurrentSheet() const { return m_nCurrentSheet; }
    int GetHoverCell() const { return m_nHoverCell; }
    int GetHoverTab() const { return m_nHoverTab; }
    int GetMemberLevel() const { return m_nMemberLevel; }

    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;

protected:
    void OnMouseMove(POINT point);
    void OnMouseLeave();
    void OnLButtonDown(POINT point);
    void Paint(HDC dc);
    void PaintTabs(CDC& dc);

    CWnd* m_pOwner = nullptr;
    int m_nCurrentSheet = 0;
    int m_nHoverCell = -1;
    RECT m_rcHoverCell{0, 0, 0, 0};
    viewcore::ExpressLayout m_layout;
    CBitmap m_sheets[3];
    COLORREF m_crBackground = RGB(183, 219, 244);
    BOOL m_bMouseTracking = FALSE;
    char m_szTabNames[3][16];
    CBitmap m_tabImage;
    COLORREF m_crTabText = RGB(0, 0, 0);
    int m_nHoverTab = -1;
    int m_nSelectedTab = 0;
    CGdiHandle<HFONT> m_font;
    int m_nMemberLevel = 0;
};
