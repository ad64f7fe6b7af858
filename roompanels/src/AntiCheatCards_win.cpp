/*
 * Paints the two cards at the top of the view and keeps the numbers they show. The base class
 * draws background, frame, title band and caps, then calls the derived card's DrawTexts with the
 * font already selected. Data arrives by window message: each card copies what it needs into its
 * own fields and invalidates itself, and the next paint reads only those copies. Nothing is drawn
 * from the message handlers, so a card can be repainted at any time without its sender.
 */
#include "AntiCheatCards_win.h"

#include "SideRecords.h"
#include "host/PlayerReader.h"

namespace {

const COLORREF kViewBackground = RGB(190, 224, 250);
const COLORREF kFrame = RGB(70, 181, 227);
const COLORREF kInside = RGB(211, 229, 241);
const COLORREF kText = RGB(67, 84, 112);

}  // namespace

CNZB_Card::CNZB_Card(UINT titleId, int titleHeight, int bandTop, int bandBottom)
    : m_titleId(titleId), m_titleHeight(titleHeight), m_bandTop(bandTop), m_bandBottom(bandBottom)
{
}

BOOL CNZB_Card::Create(CWnd* parent, UINT id)
{
    // The window starts with an empty rectangle; the parent view gives it its place when it is
    // sized.
    return CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), parent, id);
}

int CNZB_Card::OnCreate(LPCREATESTRUCTA cs)
{
    roompanels::LoadViewBitmap(m_title, m_titleId);
    roompanels::LoadViewBitmap(m_leftCap, 6042);
    roompanels::LoadViewBitmap(m_rightCap, 6041);
    roompanels::LoadViewBitmap(m_band, 6040);
    m_font = roompanels::MakeViewFont(-12, 1000, "宋体", GB2312_CHARSET);
    return CSideWnd::OnCreate(cs);
}

void CNZB_Card::Paint(CDC& dc, const CRect& client)
{
    const int w = client.Width(), h = client.Height();
    dc.FillSolidRect(client, kViewBackground);
    dc.FillSolidRect(CRect(2, 10, w - 2, h), kFrame);
    // Laid over the frame colour one pixel in from the left and the bottom, so a thin line stays
    // visible there. With w = 280 the frame fills columns 2 to 277 and this fill starts at column
    // 3, leaving column 2 as the left line.
    dc.FillSolidRect(CRect(3, 10, w, h - 1), kInside);
    // The band runs between the caps: the left one covers 2 to 8 and the right one starts at w -
    // 7. Bottom minus top must stay 31, the height of the caps, as in -1 to 30 and 2 to 33.
    roompanels::TileBitmap(&dc, m_band, 9, m_bandTop, w - 7, m_bandBottom);
    m_leftCap.AlphaDrawImage(&dc, 2, m_bandTop, 7, 31, 0, 0);
    m_rightCap.AlphaDrawImage(&dc, w - 7, m_bandTop, 7, 31, 0, 0);
    m_title.AlphaDrawImage(&dc, 12, 10, 57, m_titleHeight, 0, 0);
    CSelectObject font(dc.GetSafeHdc(), m_font);
    DrawTexts(dc.GetSafeHdc(), w);
}

CNZB_RoomInfo::CNZB_RoomInfo() : CNZB_Card(6039, 13, -1, 30) {}

LRESULT CNZB_RoomInfo::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SIDE_STRIP_STATUS) {
        roompanels::RoomStatus status;
        // The sender gives no length, so a non-null lParam must point to a whole status record;
        // null is passed on as size 0. The old numbers stay when the reader refuses the data.
        if (roompanels::ReadRoomStatus(reinterpret_cast<const uint8_t*>(lParam), lParam ? sizeof m_status : 0, status)) {
            for (int i = 0; i < 5; ++i) m_status.lWords[i] = status.words[i];
            Invalidate(FALSE);
        }
        return 1;
    }
    return CNZB_Card::WindowProc(message, wParam, lParam);
}

// Words 2, 3 and 4 are drawn; words 0 and 1 are kept but not shown.
void CNZB_RoomInfo::DrawTexts(HDC dc, int width)
{
    CString text;
    text.Format("准备中：%d人", static_cast<int>(m_status.lWords[2]));
    roompanels::DrawTextAt(dc, 20, 40, text, kText);
    text.Format("游戏中：%d人", static_cast<int>(m_status.lWords[3]));
    roompanels::DrawTextAt(dc, 20, 60, text, kText);
    text.Format("基础分：%d分", static_cast<int>(m_status.lWords[4]));
    roompanels::DrawTextAt(dc, width - 120, 60, text, kText);
}

CNZB_UserInfo::CNZB_UserInfo() : CNZB_Card(6076, 14, 2, 33) {}

LRESULT CNZB_UserInfo::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SIDE_PLAYER_CARD) {
        auto* player = reinterpret_cast<IGameObject*>(wParam);
        // Without a player the card keeps its last values and answers 0.
        if (!player) return 0;
        // A level name the player object does not hold (or holds as no text) shows as none.
        m_values.levelName = PlayerText(player, UA_LEVEL_NAME);
        if (m_values.levelName.IsEmpty()) m_values.levelName = "无";
        m_values.points = static_cast<long>(PlayerNumber(player, UA_POINTS));
        m_values.levelScore = static_cast<long>(PlayerNumber(player, UA_LEVEL_SCORE));
        m_values.wins = static_cast<long>(PlayerNumber(player, UA_WINS));
        m_values.losses = static_cast<long>(PlayerNumber(player, UA_LOSSES));
        m_values.draws = static_cast<long>(PlayerNumber(player, UA_DRAWS));
        Invalidate(FALSE);
        return 1;
    }
    return CNZB_Card::WindowProc(message, wParam, lParam);
}

void CNZB_UserInfo::DrawTexts(HDC dc, int width)
{
    // Each row pairs a position with a format, and the formats must take a long. The right column
    // is measured from the right edge: at width 276 it starts at x = 156.
    const struct {
        int x, y;
        const char* format;
        long value;
    } numbers[] = {
        {width - 120, 40, "胜局：%ld", m_values.wins},   {20, 60, "积分：%ld", m_values.points},
        {width - 120, 60, "败局：%ld", m_values.losses}, {20, 80, "等级分：%ld", m_values.levelScore},
        {width - 120, 80, "和局：%ld", m_values.draws},
    };
    CString text;
    text.Format("等级：%s", m_values.levelName.GetString());
    roompanels::DrawTextAt(dc, 20, 40, text, kText);
    for (const auto& n : numbers) {
        text.Format(n.format, n.value);
        roompanels::DrawTextAt(dc, n.x, n.y, text, kText);
    }
}
