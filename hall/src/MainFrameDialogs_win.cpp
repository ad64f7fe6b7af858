// The allowance tip the frame's interface shows, the web ticket, and the making of the first-run
// guide.
#include "GuideDlg_win.h"
#include "MainFrame_win.h"
#include "netkernel/EventService.h"
#include "platform/win/ResourceHandle.h"

void CMainFrame::ShowBasicLivingTip(BOOL show) { m_Allowance.ShowTip(m_hWnd, show); }

void CMainFrame::BuildWebToken(CString& out) { out = MakeWebTicket(); }

CGuideDlg* CMainFrame::CreateGuide()
{
    auto* guide = new CGuideDlg;
    guide->m_rcOwner = RECT{0, 0, FRAME_DESIGN_WIDTH, FRAME_DESIGN_HEIGHT};
    BOOL made;
    {
        CResourceSwitch use(g_hKorvaline);
        made = guide->Create(10012, this);
    }
    if (made) return guide;
    CEventService::Message(LOG_ERROR, "hall: the first-run guide was not created");
    delete guide;
    return nullptr;
}
