// The look every skinned window shares, and the object that paints it.
//   tagSkinAttribute, CSkinWndObject
//
// Zephyrlocket here is the least stand-in of the skinned-controls library: a static library
// linked into each library that uses it (Brennomastic, the room side panels), so its classes
// share the window layer and heap of that library. Interfaces chosen for it (the names the
// calling code relies on are kept; the rest is this stand-in's own):
// - m_SkinAttribute is one attribute record per linking library: the colours below and the
//   caption height.
// - A skinned window fills its client with the background, draws a caption band holding its
//   window text, and a one-pixel frame.
#pragma once

#include <windows.h>

#include "platform/win/Wnd.h"

struct tagSkinAttribute {
    COLORREF crBackGround = RGB(224, 236, 250);   // client area
    COLORREF crCaptionBack = RGB(31, 111, 200);   // caption band
    COLORREF crCaptionText = RGB(255, 255, 255);  // window text in the caption
    COLORREF crControlText = RGB(10, 10, 10);     // static texts
    COLORREF crFrame = RGB(20, 80, 160);          // one-pixel frame
    int nCaptionHeight = 28;                      // pixels
};

class CSkinWndObject {
public:
    static tagSkinAttribute m_SkinAttribute;

    explicit CSkinWndObject(CWnd* window) : m_pWnd(window) {}
    virtual ~CSkinWndObject();

    // Paints the skin of the whole window into dc (client coordinates).
    void DrawSkinView(HDC dc);
    // The caption band, in client coordinates.
    RECT GetCaptionRect() const;
    // A brush of the background colour for the window's controls (made once, owned).
    HBRUSH GetBackBrush();

protected:
    CWnd* m_pWnd;
    HBRUSH m_backBrush = nullptr;
};
