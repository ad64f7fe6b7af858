#include "GuideDlg_win.h"

#include <string>

#include "FrameMessages.h"
#include "HallModule_win.h"
#include "hall/Korvaline.h"
#include "host/OstravineApp.h"
#include "host/PlayerManager.h"
#include "host/PlayerReader.h"
#include "host/Settings.h"
#include "netkernel/EventService.h"
#include "platform/win/InputQueue.h"
#include "toolkit/HallConfig.h"
#include "toolkit/HttpRequest2.h"
#include "ui/UIButton.h"
#include "ui/UIContainer.h"
#include "ui/UIDrawUtil.h"
#include "ui/UIImage.h"

namespace {

constexpr UINT kTemplate = 10012;
constexpr DWORD kReportTimeoutMs = 6000;
// The reply is not used; a longer one than this is not even read.
constexpr DWORD kReportReplyBytes = 16 * 1024;

CStaticImageUI* Picture(CContainerUI* root, UINT id, POINT at)
{
    auto* picture = new CStaticImageUI;
    root->Add(picture);
    picture->SetImage(id, "PNG", g_hKorvaline);  // takes the image's size
    picture->MoveTo(at.x, at.y);
    return picture;
}

CButtonUI* Button(CContainerUI* root, const char* name, UINT id, POINT at, int cx, int cy)
{
    auto* button = new CButtonUI;
    root->Add(button);
    button->SetName(name);
    button->SetImage(id, "PNG", g_hKorvaline);
    button->SetPos(at.x, at.y, cx, cy);
    return button;
}

void Hide(CControlUI* control)
{
    if (control) control->SetVisible(false);
}

}  // namespace

CGuideDlg::CGuideDlg() : CDialog(kTemplate, nullptr) {}

BOOL CGuideDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ModifyStyle(0, WS_POPUP);

    CHostManagerUI::SetInstance(g_hKorvaline);
    m_PaintManager.SetResourcePath(CHostManagerUI::GetInstancePath() + "res");
    m_PaintManager.Init(m_hWnd);
    m_PaintManager.AddNotifier(this);
    m_PaintManager.SetLayered(true);

    const RECT veil{0, 0, m_rcOwner.right - m_rcOwner.left, m_rcOwner.bottom - m_rcOwner.top};
    m_pRoot = new CContainerUI;
    m_pRoot->SetPos(veil);
    m_PaintManager.AttachDialog(m_pRoot);
    // Black leaves the layered window's pixels clear; the tiled image lays the dark veil on them.
    auto* clear = new CColorImageUI;
    m_pRoot->Add(clear);
    clear->SetColor(0, 0, 0);
    clear->SetPos(veil);
    auto* shade = new CStaticImageUI;
    m_pRoot->Add(shade);
    shade->SetImage(GUIDE_VEIL_IMAGE, "PNG", g_hKorvaline);
    shade->SetDrawMode(UIDRAW_TILE);
    shade->SetPos(veil);

    ShowPage(1);
    m_pSkip = Picture(m_pRoot, GUIDE_SKIP_IMAGE, GuideSkipAt());
    m_pSkip->SetName("skipImage");
    m_pSkip->EnableNotify(true);
    // The frame is focused when the guide shows; the guide takes the focus when it is clicked.
    return FALSE;
}

void CGuideDlg::ShowPage(int page)
{
    if (!m_pRoot) return;
    if (const TGuideTip* tip = GuideTip(page)) {
        // The picture first: the button stands on it.
        m_pTipPictures[page - 1] = Picture(m_pRoot, tip->picture, tip->pictureAt);
        m_pTipButtons[page - 1] = Button(m_pRoot, tip->button, GUIDE_TIP_BUTTON_IMAGE, tip->buttonAt,
                                         GUIDE_TIP_BUTTON_WIDTH, GUIDE_TIP_BUTTON_HEIGHT);
        return;
    }
    if (page != GUIDE_PAGES) return;
    m_pDistrictPicture = Picture(m_pRoot, GUIDE_DISTRICT_PICTURE, GuideDistrictPictureAt());
    for (int i = 0; i < GUIDE_DISTRICTS; ++i) {
        const TGuideDistrict* district = GuideDistrict(i);
        m_pDistricts[i] = Button(m_pRoot, district->button, district->image, district->at, GUIDE_DISTRICT_WIDTH,
                                 GUIDE_DISTRICT_HEIGHT);
    }
}

void CGuideDlg::NextPage(int page)
{
    Hide(m_pTipButtons[page - 1]);
    Hide(m_pTipPictures[page - 1]);
    // After the first tip the room list shows the first listed game, which the next tips
    // point at; the hall is reached as the pages reach it, through the host's record.
    if (page == 1)
        if (IKorvaline* hall = theApp.m_KorvalineHelper.GetInterface()) hall->ShowFirstListedGame();
    ShowPage(page + 1);
}

void CGuideDlg::Notify(TUINotify& msg)
{
    if (msg.sType != "click" || !msg.pSender) return;
    const CStdString name = msg.pSender->GetName();
    if (name == "skipImage") {
        OnOK();
        return;
    }
    for (int page = 1; page <= GUIDE_TIP_PAGES; ++page) {
        if (name == GuideTip(page)->button) {
            NextPage(page);
            return;
        }
    }
    if (const TGuideDistrict* district = FindGuideDistrict(name)) ChooseArea(district->area, district->number);
}

HWND CGuideDlg::Frame() const { return m_hWnd ? ::GetWindow(m_hWnd, GW_OWNER) : nullptr; }

bool CGuideDlg::Finish(const CString& area, int number)
{
    if (m_bEnded) return false;
    m_bEnded = true;
    ReportArea(area);
    WriteGuideRunFirst(0);
    if (HWND frame = Frame()) ::SendMessageA(frame, WM_GUIDE_DONE, static_cast<WPARAM>(number), 0);
    return true;
}

void CGuideDlg::ChooseArea(CString area, int number)
{
    if (!Finish(area, number)) return;
    EndDialog(IDOK);
    if (HWND frame = Frame()) ::SetFocus(frame);
}

void CGuideDlg::OnOK()
{
    if (!Finish(CString(), 0)) return;
    CDialog::OnOK();
    if (HWND frame = Frame()) ::SetFocus(frame);
}

void CGuideDlg::OnCancel()
{
    if (!Finish(CString(), 0)) return;
    CDialog::OnCancel();
    if (HWND frame = Frame()) ::SetFocus(frame);
}

void CGuideDlg::ReportArea(CString area)
{
    IGameObject* player = PlayerManager.GetFirst();
    if (!player) return;
    const std::string address =
        std::string(Settings.m_strWebSite.GetString()) + AreaReportPath(PlayerNumber(player, UA_USERID), area);
    CHttpRequest2 builder;
    CHttpRequestThread* request = builder.CreateRequest(address.c_str(), "getUserAreaApi", FALSE);
    if (!request) {
        CEventService::Message(LOG_ERROR, "hall: no area report could be made for %s", address.c_str());
        return;
    }
    request->SetMaxReplyBytes(kReportReplyBytes);
    // The service reads the address from the body too; its answer is not used.
    const BOOL reported = request->SendString(address.c_str(), nullptr, kReportTimeoutMs);
    // Clicks made on the guide or the hall while the report was waited for are not taken now.
    DropQueuedClicks();
    if (reported)
        CEventService::Message(LOG_TRACE, "hall: area reported: %s", address.c_str());
    else
        CEventService::Message(LOG_ERROR, "hall: the area report failed (status %u)",
                               static_cast<unsigned>(request->GetStatusCode()));
    delete request;
}

LRESULT CGuideDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (m_PaintManager.MessageHandler(message, wParam, lParam, result)) return result;
    return CDialog::WindowProc(message, wParam, lParam);
}
