// Image controls. Windows only.
//   CStaticImageUI, CGameTittleUI, CColorImageUI, CIconImageUI
#pragma once

#include "ui/UIControl.h"
#include "ui/UIPixels.h"

// One image, or a part of it, at natural size, stretched or tiled.
class CStaticImageUI : public CControlUI {
public:
    // A new image control is disabled.
    CStaticImageUI();
    // With a manager, the image is loaded now and the control takes its size.
    void SetImage(UINT resourceId, const char* type, HINSTANCE module = nullptr);
    // Source x, y, cx, cy; the control's right and bottom follow cx and cy.
    void SetSourceRect(int x, int y, int cx, int cy);
    void SetDrawMode(BYTE mode);
    // Sends "click", "mouseEnter" and "mouseLeave"; switching on also enables the control.
    void EnableNotify(bool notify);
    void UpdateImage();

    const char* GetClass() const override;
    SIZE EstimateSize(SIZE available) override;
    void Event(TUIEvent& event) override;
    void DoPaint(HDC dc, const RECT& paint) override;

protected:
    BYTE m_drawMode = 0;
    RECT m_rcSource{0, 0, 0, 0};
    CStdString m_sImage;
    CStdString m_sResType;
    HINSTANCE m_hModule = nullptr;
    int m_cxWidth = 0;
    bool m_bNotify = false;
};

// A nine-grid frame image.
class CGameTittleUI : public CControlUI {
public:
    CGameTittleUI();
    void SetImage(UINT resourceId, const char* type, HINSTANCE module = nullptr);
    void SetNineGrid(int cellWidth, int cellHeight, int tlWidth, int tlHeight, int trWidth, int trHeight,
                     int blWidth, int blHeight, int brWidth, int brHeight);
    void SetNoTopRow(bool noTopRow);
    // Draws the bottom piece across the top (and leaves the top row out).
    void SetBottomEdgeOnTop(bool onTop);

    UINT GetControlFlags() const override;
    const char* GetClass() const override;
    SIZE EstimateSize(SIZE available) override;
    void DoPaint(HDC dc, const RECT& paint) override;

protected:
    CStdString m_sImage;
    CStdString m_sResType;
    HINSTANCE m_hModule = nullptr;
    TNineGrid m_grid;
    bool m_bNoTopRow = false;
    bool m_bBottomEdgeOnTop = false;
};

// A solid colour.
class CColorImageUI : public CControlUI {
public:
    CColorImageUI();
    void SetColor(BYTE r, BYTE g, BYTE b);
    const char* GetClass() const override;
    void DoPaint(HDC dc, const RECT& paint) override;

protected:
    COLORREF m_color = 0;
};

// An icon.
class CIconImageUI : public CControlUI {
public:
    CIconImageUI() = default;
    // Destroys the icon only when it was handed over as owned.
    ~CIconImageUI() override;
    // Shows the icon; owned: the control destroys it when replaced or destroyed. Shared icons
    // (LoadIcon of a system icon, a resource icon) are passed as not owned.
    void SetIcon(HICON icon, bool owned = false);
    HICON GetIcon() const { return m_hIcon; }
    const char* GetClass() const override;
    void DoPaint(HDC dc, const RECT& paint) override;

protected:
    HICON m_hIcon = nullptr;
    bool m_bOwned = false;
};
