/*
 * Builds the box in code on top of an almost bare template and turns clicks into the dialog's
 * result. OnInitDialog places and shapes the window, prepares the paint manager and then lets
 * AddControls fill its control tree at pixel positions worked out from the width and height. Text,
 * mode and size are read during that step, so they must be set before DoModal. Afterwards
 * WindowProc offers messages to the paint manager first, and its click notifications reach Notify,
 * which ends the dialog with the code that DoModal returns.
 */
#include "BasicLivingDlg_win.h"

#include <cstring>

#include "Allowance.h"
#include "HallModule_win.h"
#include "ui/UIButton.h"
#include "ui/UIContainer.h"
#include "ui/UIImage.h"
#include "ui/UILabel.h"

namespace {

constexpr UINT kTemplate = 10012;

template <class Control>
Control* Add(CContainerUI* root, Control* control, int x, int y, int cx, int cy)
{
    root->Add(control);
    control->SetPos(x, y, cx, cy);
    return control;
}

CStaticImageUI* Image(CContainerUI* root, UINT id, int x, int y, int cx, int cy)
{
    auto* image = new CStaticImageUI;
    root->Add(image);
    image->SetImage(id, "PNG", g_hKorvaline);
    image->SetPos(x, y, cx, cy);
    return image;
}

// The frame comes back without a position; the caller must set it.
CGameTittleUI* NineGrid(CContainerUI* root, UINT id, int cell, int cellHeight, int top, int bottom)
{
    auto* frame = new CGameTittleUI;
    root->Add(frame);
    frame->SetImage(id, "PNG", g_hKorvaline);
    frame->SetNineGrid(cell, cellHeight, top, top, top, top, bottom, bottom, bottom, bottom);
    return frame;
}

CLabelUI* Label(CContainerUI* root, const char* text, int size, bool bold, COLORREF colour)
{
    auto* label = new CLabelUI;
    root->Add(label);
    label->SetAutoSize(true);
    label->SetFont("微软雅黑", size, bold);
    label->SetTextColor(GetRValue(colour), GetGValue(colour), GetBValue(colour));
    label->SetAlign(0);
    label->SetText(text);
    return label;
}

// A notification without a sender matches no name.
bool IsClick(const TUINotify& msg, const char* name)
{
    return msg.sType == "click" && msg.pSender && msg.pSender->GetName() == name;
}

// The middle of the owner's window, or of the work area when there is none (or it is hidden).
POINT CentredPlace(HWND dialog, int width, int height)
{
    RECT area;
    HWND owner = ::GetWindow(dialog, GW_OWNER);
    // The tests run left to right, so the owner's rectangle is used only when the owner is visible
    // and not minimised; a minimised window's rectangle would put the box out of sight.
    if (!owner || !::IsWindowVisible(owner) || ::IsIconic(owner) || !::GetWindowRect(owner, &area))
        ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    // An owner from x 100 to 1100 puts a box 600 wide at 100 + (1000 - 600) / 2 = 300.
    return POINT{area.left + (area.right - area.left - width) / 2, area.top + (area.bottom - area.top - height) / 2};
}

}  // namespace

CBasicLivingDlg::CBasicLivingDlg() : CDialog(kTemplate, nullptr) {}

BOOL CBasicLivingDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The template leaves the place open: the box stands in the middle of the hall.
    const POINT at = CentredPlace(m_hWnd, m_nWidth, m_nHeight);
    SetWindowPos(nullptr, at.x, at.y, m_nWidth, m_nHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    // The system owns the region once it is set, so it is not deleted here.
    SetWindowRgn(::CreateRoundRectRgn(0, 0, m_nWidth, m_nHeight, 2, 2), TRUE);

    CHostManagerUI::SetInstance(g_hKorvaline);
    m_PaintManager.SetResourcePath(CHostManagerUI::GetInstancePath() + "res");
    m_PaintManager.Init(m_hWnd);
    m_PaintManager.AddNotifier(this);
    AddControls();
    return TRUE;
}

void CBasicLivingDlg::AddControls()
{
    const int W = m_nWidth, H = m_nHeight;
    m_pRoot = new CContainerUI;
    m_PaintManager.AttachDialog(m_pRoot);
    m_pRoot->SetPos(RECT{-1, -1, W, H});

    m_pTitleBar = NineGrid(m_pRoot, 10071, 12, 33, 2, 1);
    m_pTitleBar->SetPos(0, 0, W - 1, 33);
    m_pTitlePicture = Image(m_pRoot, 10072, 1, 1, 245, 32);
    m_pBody = NineGrid(m_pRoot, 10073, 16, 16, 2, 2);
    // With H at 160 the body starts on the title bar's last row, 32, and is 127 high, so it ends
    // at 159.
    m_pBody->SetPos(0, 32, W - 1, H - 33);
    // The line under the title: its image's part, as wide as the box, over the body's top edge.
    m_pTitleLine = Image(m_pRoot, 10074, -1, 32, W + 1, 6);
    m_pTitleLine->SetSourceRect(0, 0, W + 1, 6);

    m_pClose = new CButtonUI;
    m_pRoot->Add(m_pClose);
    m_pClose->SetName("closebtn");
    m_pClose->SetImage(10076, "PNG", g_hKorvaline);
    m_pClose->SetPos(W - 32, 1, 30, 29);

    m_pCaption = Label(m_pRoot, "提示消息:", 14, true, RGB(255, 255, 255));
    m_pCaption->SetPos(34, 7, 72, 33);
    m_pIcon = Image(m_pRoot, 10069, 7, 4, 24, 24);
    m_pPicture = Image(m_pRoot, 10078, 56, 57, 35, 38);
    m_pMessage = Label(m_pRoot, m_strText, 15, false, RGB(0, 0, 0));
    m_pMessage->SetPos(103, 67, W - 103, 40);

    // With W at 600 this is (601 - 118) / 2 = 241: the OK button runs from 250 to 348, around the
    // middle of the box, and the recharge link starts at 446.
    const int buttonsLeft = ((W + 1) - 118) / 2;
    m_pOk = new CColorLumpButtonUI;
    m_pRoot->Add(m_pOk);
    m_pOk->SetName("DLG_OK");
    m_pOk->SetImage(10079, "PNG", g_hKorvaline);
    m_pOk->SetNineGrid(12, 12, 4, 4, 4, 4, 4, 4, 4, 4);
    m_pOk->SetText("确定");
    m_pOk->SetTextColor(255, 255, 255);
    m_pOk->SetPos(buttonsLeft + 9, H - 43, 98, 28);

    // Controls that every mode needs belong above this return; in the other modes m_pCharge stays
    // null.
    if (m_nMode != ALLOWANCE_MODE_RECHARGE) return;
    m_pCharge = Label(m_pRoot, "<<点击充值", 14, false, RGB(0, 0, 0));
    // Notify recognises the link by this name, so the two texts must stay equal.
    m_pCharge->SetName("basicliving_charge");
    m_pCharge->SetEnabled(true);
    m_pCharge->SetPushedTextColor(0, 0, 0);
    m_pCharge->SetHotTextColor(0, 0, 0);
    m_pCharge->SetPos(buttonsLeft + 205, H - 43, 72, 33);
}

void CBasicLivingDlg::Notify(TUINotify& msg)
{
    if (IsClick(msg, "closebtn") || IsClick(msg, "DLG_OK"))
        EndDialog(IDOK);
    else if (IsClick(msg, "basicliving_charge"))
        EndDialog(ALLOWANCE_RESULT_RECHARGE);
}

// The empty places of the box drag it; its controls are clicked.
LRESULT CBasicLivingDlg::OnNcHitTest(LPARAM lParam)
{
    // Screen coordinates are signed: on a monitor left of the main one a low word of 0xFFF6 means
    // -10, which an unsigned read would turn into 65526.
    POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    ScreenToClient(&point);
    CControlUI* control = m_PaintManager.FindControl(point);
    // Windows treats a press on HTCAPTION as a window drag, so buttons and labels must answer
    // HTCLIENT to get their clicks. A point over no control is client area too.
    return control && std::strcmp(control->GetClass(), "ContainerUI") == 0 ? HTCAPTION : HTCLIENT;
}

LRESULT CBasicLivingDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Answered before the paint manager sees the message, so its handler cannot replace the
    // caption result.
    if (message == WM_NCHITTEST) return OnNcHitTest(lParam);
    LRESULT result = 0;
    if (m_PaintManager.MessageHandler(message, wParam, lParam, result)) return result;
    return CDialog::WindowProc(message, wParam, lParam);
}
