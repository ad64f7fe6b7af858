// A report-view list with owner-drawn rows and a header drawn from skin bitmaps.
//   tagHeaderAttribute, CSkinHeaderCtrl, CSkinListCtrl
//
// Interface chosen for this stand-in: the header attribute is one shared record per linking
// library; nFirstSetting 0 lets the skin draw the header from its two images (the background
// stretched over each item, the divider at each item's right edge, the text centred), any other
// value leaves the header to the system. Rows are as high as the parent answers the list's
// WM_MEASUREITEM; each row reaches DrawItem, which derived lists replace.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "platform/win/Wnd.h"
#include "zephyrlocket/SkinImage.h"

struct tagHeaderAttribute {
    int nFirstSetting = 1;
    CSkinImage m_ImageHead;   // item background
    CSkinImage m_ImageSplit;  // divider
    COLORREF crText = RGB(10, 10, 10);
};

class CSkinHeaderCtrl : public CWnd {
public:
    static tagHeaderAttribute& GetSkinAttribute();
    // Draws one item from the shared attribute; FALSE when the system is to draw it.
    BOOL DrawItem(HDC dc, int index, const RECT& rect);
};

class CSkinListCtrl : public CWnd {
public:
    // Makes the list (report view and owner-drawn fixed rows are added to style) as a child.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // Binds a list a dialog already has.
    BOOL SubclassDlgItem(UINT id, CWnd* parent);

    CSkinHeaderCtrl& GetHeadCtrl() { return m_header; }

    int InsertColumn(int index, const char* heading, int format = LVCFMT_LEFT, int width = -1);
    int InsertItem(int index, const char* text);
    BOOL SetItemText(int item, int subItem, const char* text);
    CString GetItemText(int item, int subItem) const;
    BOOL DeleteAllItems() { return static_cast<BOOL>(SendMessage(LVM_DELETEALLITEMS)); }
    int GetItemCount() const { return static_cast<int>(::SendMessageA(m_hWnd, LVM_GETITEMCOUNT, 0, 0)); }
    int GetColumnWidth(int column) const;
    BOOL SetTextColor(COLORREF colour) { return static_cast<BOOL>(SendMessage(LVM_SETTEXTCOLOR, 0, colour)); }
    BOOL SetBkColor(COLORREF colour) { return static_cast<BOOL>(SendMessage(LVM_SETBKCOLOR, 0, colour)); }
    BOOL SetTextBkColor(COLORREF colour) { return static_cast<BOOL>(SendMessage(LVM_SETTEXTBKCOLOR, 0, colour)); }
    COLORREF GetTextColor() const { return static_cast<COLORREF>(::SendMessageA(m_hWnd, LVM_GETTEXTCOLOR, 0, 0)); }
    COLORREF GetBkColor() const { return static_cast<COLORREF>(::SendMessageA(m_hWnd, LVM_GETBKCOLOR, 0, 0)); }
    DWORD SetExtendedStyle(DWORD style)
    {
        return static_cast<DWORD>(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, style));
    }
    DWORD GetExtendedStyle() const
    {
        return static_cast<DWORD>(::SendMessageA(m_hWnd, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
    }

    // One owner-drawn row: each column's text in the list's colours. Derived lists replace it.
    virtual void DrawItem(LPDRAWITEMSTRUCT item);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    BOOL BindHeader();
    LRESULT OnHeaderCustomDraw(LPNMCUSTOMDRAW draw);

    CSkinHeaderCtrl m_header;
};
