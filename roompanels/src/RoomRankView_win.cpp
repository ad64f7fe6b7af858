/*
 * Draws the own-rank card and opens a share page when one of its icons is clicked. OnCreate loads
 * the images and fonts; Paint copies a cached frame first and draws the rank, the amounts and the
 * share row over it. The public fields are read at the next paint or click, so setting them alone
 * changes nothing on screen. Clicks and cursor both ask ShareKindAt, which has to agree with the
 * places DrawShareRow uses.
 */
#include "RoomRankView_win.h"

#include "SideTabs.h"
#include "SideText.h"
#include "hall/RoomId.h"
#include "webaddress/ShellOpen.h"

namespace {

const COLORREF kBackground = RGB(189, 223, 248);
const COLORREF kNumber = RGB(60, 66, 68);
const COLORREF kShareText = RGB(107, 114, 120);

}  // namespace

BOOL CRoomRankView::Create(CWnd* parent, UINT id)
{
    return CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), parent, id);
}

int CRoomRankView::OnCreate(LPCREATESTRUCTA cs)
{
    roompanels::LoadViewBitmap(m_spare, 6030);
    roompanels::LoadViewBitmap(m_leftEdge, 6051);
    roompanels::LoadViewBitmap(m_middleEdge, 6052);
    roompanels::LoadViewBitmap(m_rightEdge, 6053);
    const struct {
        CPngImage* image;
        const char* name;
    } pngs[] = {{&m_digits, "NUM_RANK"},   {&m_shareAdd, "WEIBO_ADD"}, {&m_sina, "WEIBO_SINA"},
                {&m_qzone, "WEIBO_QZONE"}, {&m_qq, "WEIBO_QQ"},        {&m_renren, "WEIBO_RENREN"},
                {&m_myRank, "ROOM_MYRANK"}, {&m_money, "ROOM_MONEY"},  {&m_score, "ROOM_SCORE"}};
    for (const auto& png : pngs) roompanels::LoadViewPng(*png.image, png.name);
    m_numberFont = roompanels::MakeViewFont(-16, FW_BOLD, "黑体");
    m_shareFont = roompanels::MakeViewFont(-12, FW_MEDIUM, "宋体");
    return CSideWnd::OnCreate(cs);
}

LRESULT CRoomRankView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDOWN: {
        // The message packs signed client coordinates; the casts to short keep -1 from becoming
        // 65535. Kind 0 means that no icon is there.
        const int kind = roompanels::ShareKindAt(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        if (kind)
            webaddress::OpenWithShell(roompanels::ShareAddress(m_sites.clientPageSite, kind, m_lRank, m_dwRoomID).c_str());
        // Handled whether or not an icon was hit, so the base class does not see this message.
        return 0;
    }
    // This message carries a hit-test code but no position, so the point is asked from the system
    // and converted to client coordinates, as ShareKindAt expects.
    case WM_SETCURSOR: {
        POINT point;
        ::GetCursorPos(&point);
        ScreenToClient(&point);
        if (LOWORD(lParam) == HTCLIENT && roompanels::ShareKindAt(point.x, point.y)) {
            ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
            // TRUE ends the cursor handling; passing the message on would let the default one
            // replace the hand.
            return TRUE;
        }
        break;
    }
    default:
        break;
    }
    return CSideWnd::WindowProc(message, wParam, lParam);
}

void CRoomRankView::Paint(CDC& dc, const CRect& client)
{
    const int w = client.Width();
    // The frame covers the whole client area, so it has to come before everything else.
    DrawFrame(dc, client);
    DrawRank(&dc, w);
    DrawNumbers(&dc);
    DrawShareRow(&dc);
}

void CRoomRankView::DrawFrame(CDC& dc, const CRect& client)
{
    const int w = client.Width(), h = client.Height();
    // Takes its target as a parameter so that the same drawing serves the cached bitmap and, when
    // that cannot be made, the paint itself.
    const auto draw = [&](CDC& target) {
        target.FillSolidRect(CRect(0, 0, w, h), kBackground);
        m_leftEdge.AlphaDrawImage(&target, 2, -1, 4, 96, 0, 0);
        m_rightEdge.AlphaDrawImage(&target, w - 6, -1, m_rightEdge.GetWidth(), 96, 0, 0);
        // At width 280 this makes 67 copies, from x 6 to 270, for a strip that looks the same at
        // each paint.
        for (int x = 6; x < w - 6; x += 4) m_middleEdge.AlphaDrawImage(&target, x, -1, 4, 96, 0, 0);
    };
    // The bitmap is rebuilt when the card's size differs from it, which includes the first paint.
    // A change to what the frame shows at an unchanged size would need its own reason to rebuild
    // here.
    if (m_frame.Width() != w || m_frame.Height() != h) {
        if (!m_frame.Create(w, h, dc.GetSafeHdc())) {
            draw(dc);
            return;
        }
        CDC frame;
        frame.Attach(m_frame);
        draw(frame);
        // The device context belongs to m_frame, which is the source of the copy below; the local
        // CDC must let go of it before it ends.
        frame.Detach();
    }
    ::BitBlt(dc.GetSafeHdc(), 0, 0, w, h, m_frame, 0, 0, SRCCOPY);
}

void CRoomRankView::DrawRank(CDC* dc, int width)
{
    for (const roompanels::DigitCell& cell : roompanels::RankDigits(static_cast<int32_t>(m_lRank), width)) {
        // A cell 20 wide matches the digits in the strip and is copied as it is. Other widths also
        // pass the source size, 20 by 25, so that the digit is fitted to its cell.
        if (cell.width == 20)
            m_digits.DrawImage(dc, cell.x, cell.y, cell.width, cell.height, cell.sourceX, 0);
        else
            m_digits.DrawImage(dc, cell.x, cell.y, cell.width, cell.height, cell.sourceX, 0, 20, 25);
    }
}

void CRoomRankView::DrawNumbers(CDC* dc)
{
    m_myRank.DrawImage(dc, 10, 15, 133, 21, 0, 0);
    CSelectObject font(dc->GetSafeHdc(), m_numberFont);
    CString text;
    m_money.DrawImage(dc, 12, 48, 37, 16, 0, 0);
    text.Format("%ld", m_lMoney);
    roompanels::DrawTextAt(dc->GetSafeHdc(), 53, 47, text, kNumber);
    // Game 201 counts no score.
    if (CRoomId(m_dwRoomID).Kind() != 201) {
        m_score.DrawImage(dc, 130, 48, 66, 16, 0, 0);
        text.Format("%ld", m_lScore);
        roompanels::DrawTextAt(dc->GetSafeHdc(), 200, 47, text, kNumber);
    }
}

void CRoomRankView::DrawShareRow(CDC* dc)
{
    m_shareAdd.DrawImage(dc, 125, 73, 16, 16, 0, 0);
    {
        CSelectObject font(dc->GetSafeHdc(), m_shareFont);
        roompanels::DrawTextAt(dc->GetSafeHdc(), 144, 75, "分享到:", kShareText);
    }
    // The icons are 16 wide and start 22 apart, which leaves 6 pixels between them.
    const struct {
        const CPngImage* image;
        int x;
    } icons[] = {{&m_sina, 190}, {&m_qzone, 212}, {&m_qq, 234}, {&m_renren, 256}};
    for (const auto& icon : icons) icon.image->DrawImage(dc, icon.x, 73, 16, 16, 0, 0);
}
