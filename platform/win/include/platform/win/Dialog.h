// CDialog: a window made from a dialog template of the current resource module, either modal
// with its own message loop (DoModal) or modeless (Create).
#pragma once

#include "platform/win/Wnd.h"

class CDialog : public CWnd {
public:
    explicit CDialog(UINT templateId, CWnd* parent = nullptr) : m_templateId(templateId), m_parent(parent) {}

    // Runs the dialog until EndDialog and returns the value given to it (-1 when the window
    // could not be made, IDABORT when it was destroyed without EndDialog or WM_QUIT came).
    // The owner is disabled meanwhile and activated again afterwards; the window is destroyed
    // before DoModal returns, the object stays the caller's.
    virtual INT_PTR DoModal();
    // Makes the modeless dialog from the template (the constructor's id when 0); the caller
    // owns the object and deletes it, which destroys a window that still exists.
    virtual BOOL Create(UINT templateId = 0, CWnd* parent = nullptr);
    // Modal: ends the loop with the result. Modeless: hides the window, which lives on until
    // DestroyWindow or the object's deletion.
    void EndDialog(INT_PTR result);

    // Called once the controls exist; TRUE lets the dialog give the focus to its first control.
    virtual BOOL OnInitDialog() { return TRUE; }
    virtual void OnOK() { EndDialog(IDOK); }
    virtual void OnCancel() { EndDialog(IDCANCEL); }

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Dialog keys (Tab, Enter, Escape) go through IsDialogMessage.
    BOOL PreTranslateMessage(MSG* msg) override;

    UINT GetTemplateId() const { return m_templateId; }
    bool IsModal() const { return m_modal; }

protected:
    // Makes the window from the template; the dialog procedure runs OnInitDialog.
    BOOL CreateFromTemplate(HWND owner);

private:
    static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

    UINT m_templateId;
    CWnd* m_parent;
    bool m_modal = false;
    bool m_modalDone = false;
    INT_PTR m_modalResult = -1;
};
