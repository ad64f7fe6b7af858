/*
 * Paints a titled frame and keeps one embedded browser inside it. OnCreate loads the images and
 * makes the browser as a child window, OnSize fits it into the frame, and SetMatch navigates it
 * when another match id arrives. OnSize and Paint share their numbers: both count on a title band
 * 33 pixels high, so they must change together.
 */
#include "RoomBrowerRule_win.h"


namespace {

const UINT kBrowserId = 1011;
const COLORREF kFrame = RGB(80, 184, 226);
const COLORREF kInside = RGB(211, 229, 241);

}  // namespace

CRoomBrowerRule::CRoomBrowerRule(const roompanels::SideSites& sites) : m_sites(sites) {}

// The browser's window goes with this page's (a child); its object goes here.
CRoomBrowerRule::~CRoomBrowerRule() = default;

BOOL CRoomBrowerRule::Create(CWnd* parent, UINT id)
{
    return CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 0, 0), parent, id);
}

int CRoomBrowerRule::OnCreate(LPCREATESTRUCTA cs)
{
    roompanels::LoadViewBitmap(m_title, 6025);
    roompanels::LoadViewBitmap(m_leftCap, 6026);
    roompanels::LoadViewBitmap(m_middle, 6028);
    roompanels::LoadViewBitmap(m_rightCap, 6027);
    m_pBrowser = std::make_unique<CTestBrower>();
    // Returning -1 from WM_CREATE makes Windows destroy the window, so Create fails instead of
    // leaving a page without a browser.
    if (!m_pBrowser->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, kBrowserId)) {
        m_pBrowser.reset();
        return -1;
    }
    return CSideWnd::OnCreate(cs);
}

void CRoomBrowerRule::SetMatch(const CString& matchId, DWORD roomId)
{
    // A new room id with the same match id does not navigate.
    if (matchId.IsEmpty() || matchId == m_strMatchID) return;
    const std::string address = roompanels::RulesPageAddress(m_sites.clientPageSite, roomId, matchId.GetString());
    if (m_pBrowser) m_pBrowser->Navigate(address.c_str());
    m_strMatchID = matchId;
}

LRESULT CRoomBrowerRule::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return CSideWnd::WindowProc(message, wParam, lParam);
}

void CRoomBrowerRule::OnSize(UINT type, int cx, int cy)
{
    CSideWnd::OnSize(type, cx, cy);
    // This is the rectangle Paint fills with kInside: a 300 by 200 page gives the browser x 3 to
    // 297 and y 33 to 198.
    if (m_pBrowser && m_pBrowser->m_hWnd) m_pBrowser->MoveWindow(3, 33, cx - 6, cy - 35);
}

void CRoomBrowerRule::Paint(CDC& dc, const CRect& client)
{
    const int w = client.Width(), h = client.Height();
    dc.FillSolidRect(client, RGB(189, 223, 248));
    m_leftCap.AlphaDrawImage(&dc, 2, 0, 6, 33, 0, 0);
    // The last copy may run into the right cap's place (at width 300 it ends at 290, the cap
    // starts at 288), so the cap is drawn after it.
    for (int x = 8; x < w - 12; x += 6) m_middle.AlphaDrawImage(&dc, x, 0, 6, 33, 0, 0);
    m_rightCap.AlphaDrawImage(&dc, w - 12, 0, 10, 33, 0, 0);
    m_title.AlphaDrawImage(&dc, 10, 10, 56, 13, 0, 0);
    // The inner fill is one pixel smaller at the left, right and bottom, which leaves the frame
    // colour as a thin line there; the top has none because both start at 33.
    dc.FillSolidRect(CRect(2, 33, w - 2, h - 1), kFrame);
    dc.FillSolidRect(CRect(3, 33, w - 3, h - 2), kInside);
}
