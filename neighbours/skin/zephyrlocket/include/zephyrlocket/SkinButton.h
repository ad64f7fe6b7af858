// Buttons of skinned dialogs, bound to a template's push buttons.
//   CSkinButton, CRgnButton
#pragma once

#include "platform/win/Wnd.h"

// A push button that shows a bitmap taken by id from a given module (the skin resources).
class CSkinButton : public CWnd {
public:
    ~CSkinButton() override;
    // Loads the bitmap and shows it instead of the caption; FALSE when the module has no such
    // bitmap (the button keeps its caption then).
    BOOL SetButtonImage(UINT bitmapId, HINSTANCE module);
    HBITMAP GetButtonImage() const { return m_image; }

private:
    HBITMAP m_image = nullptr;
};

// A push button drawn by the skin: a rounded face with its caption, its window region cut to
// the rounded shape. The skinned dialog hands it its WM_DRAWITEM.
class CRgnButton : public CWnd {
public:
    // Binds the dialog's button and makes it owner-drawn and rounded.
    BOOL Bind(UINT id, CWnd* parent);
    virtual void DrawItem(const DRAWITEMSTRUCT* item);
};
