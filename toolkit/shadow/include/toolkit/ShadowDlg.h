// Shadow popups: borderless layered windows drawn by the control framework. CShadowFrameDlg
// draws a drop shadow around a window from eight images; CShadowDlg dims a window with one
// stretched image while a modal dialog is open over it. Windows only.
//   TShadowConfig, CShadowDlg, CShadowFrameDlg
#pragma once

#include "platform/win/Dialog.h"
#include "toolkit/ShadowLayout.h"
#include "ui/UIContainer.h"
#include "ui/UIImage.h"
#include "ui/UIManager.h"

// Which library's resources a shadow takes: the module (by file name) holding the dialog
// template and the images, the template id, and the image ids.
struct TShadowConfig {
    const char* moduleName = "Korvaline.dll";
    UINT templateId = 10012;
    TShadowImages images;
};

// The common part: a layered popup that never takes activation or focus from its owner and has
// no taskbar button.
class CShadowBaseDlg : public CDialog, public INotifyUI {
public:
    explicit CShadowBaseDlg(const TShadowConfig& config = TShadowConfig());

    // Filled by the creator before Create: its width and height size the first layout.
    RECT m_rcOwner{0, 0, 0, 0};

    // Makes the hidden modeless window from the configured template of the configured module.
    BOOL Create(UINT templateId = 0, CWnd* parent = nullptr) override;
    // Places the window over an area of the screen, without activating it.
    void MoveOver(const RECT& area);
    // Shows the window without activating it.
    void ShowNoActivate();

    BOOL OnInitDialog() override;
    void Notify(TUINotify&) override {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CHostManagerUI& GetManager() { return m_manager; }
    CContainerUI* GetRoot() const { return m_pRoot; }

protected:
    // Adds the pieces to the root.
    virtual void BuildPieces() = 0;

    TShadowConfig m_config;
    CHostManagerUI m_manager;
    CContainerUI* m_pRoot = nullptr;
};

// Dims the area under it with one stretched image.
class CShadowDlg : public CShadowBaseDlg {
public:
    explicit CShadowDlg(const TShadowConfig& config = TShadowConfig()) : CShadowBaseDlg(config) {}

protected:
    void BuildPieces() override;
};

// A drop shadow around a window from eight tiled edge and corner images.
class CShadowFrameDlg : public CShadowBaseDlg {
public:
    explicit CShadowFrameDlg(const TShadowConfig& config = TShadowConfig()) : CShadowBaseDlg(config) {}

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The pieces in the order of ShadowFramePieces; null before OnInitDialog.
    CStaticImageUI* GetPiece(int index) const { return index >= 0 && index < 8 ? m_pieces[index] : nullptr; }

protected:
    void BuildPieces() override;
    void LayOut(int cx, int cy);

    CStaticImageUI* m_pieces[8] = {};
};
