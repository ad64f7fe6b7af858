// CSkinDialog: a dialog painted by the skin: background, caption band with the window text,
// frame. It is dragged by its caption band, gives its static texts the skin's colours and
// lets owner-drawn buttons draw themselves.
#pragma once

#include "platform/win/Dialog.h"
#include "zephyrlocket/SkinWndObject.h"

class CSkinDialog : public CDialog, public CSkinWndObject {
public:
    CSkinDialog(UINT templateId, CWnd* parent = nullptr) : CDialog(templateId, parent), CSkinWndObject(this) {}

    // Binds the dialog's controls (DoDataExchange), then as a dialog.
    BOOL OnInitDialog() override;
    // Where derived dialogs bind their control objects to the template's controls.
    virtual void DoDataExchange() {}
    // Colours of a child control (WM_CTLCOLOR*): static texts transparent on the skin, edits
    // white; returns the brush to paint the control's background with.
    virtual HBRUSH OnCtlColor(HDC dc, HWND control, UINT kind);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    void OnDestroy() override;

private:
    HBRUSH m_editBrush = nullptr;
};
