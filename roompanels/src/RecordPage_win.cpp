/*
 * Shows one game record as a grid: rank and three win rates down the side, one column per period.
 * The record arrives as raw bytes with WM_SIDE_RECORD_PAGE; WindowProc reads it into m_record and
 * asks for a repaint. Paint then draws the bands and headings and leaves the cells to DrawValues,
 * which gets each cell's text and arrow from RecordCellFor. Images and fonts are loaded in
 * OnCreate and reused by every paint.
 */
#include "RecordPage_win.h"

#include "SideText.h"
#include "roompanels/SideMessages.h"

namespace {

const COLORREF kBackground = RGB(221, 234, 242);
const COLORREF kHeadBand = RGB(236, 244, 249);
const COLORREF kRowBand = RGB(198, 208, 216);
const COLORREF kHeading = RGB(23, 31, 44);
const COLORREF kValue = RGB(45, 55, 71);

// The value rows: their tops (a row is 15 pixels high) and which field of a period they show.
enum class Field { kRank, kTotal, kLandlord, kFarmer };
const struct {
    int top;
    Field field;
} kRows[] = {{32, Field::kRank}, {57, Field::kTotal}, {82, Field::kLandlord}, {107, Field::kFarmer}};

int32_t ValueOf(const roompanels::RecordPeriod& period, Field field)
{
    switch (field) {
    case Field::kRank: return period.rank;
    case Field::kTotal: return period.totalRate;
    case Field::kLandlord: return period.landlordRate;
    case Field::kFarmer: return period.farmerRate;
    }
    return 0;
}

}  // namespace

BOOL CNZB_ZJandRY_ZJ::Create(CWnd* parent, const RECT& rect, UINT id)
{
    // Made without WS_VISIBLE, so the page stays hidden until the record area shows it for tab 2.
    return CreateEx(0, nullptr, "", WS_CHILD, rect, parent, id);
}

int CNZB_ZJandRY_ZJ::OnCreate(LPCREATESTRUCTA cs)
{
    roompanels::LoadViewBitmap(m_upArrow, 6049);
    roompanels::LoadViewBitmap(m_downArrow, 6050);
    m_headingFont = roompanels::MakeViewFont(-13, FW_NORMAL, "宋体");
    m_valueFont = roompanels::MakeViewFont(-12, FW_NORMAL, "宋体");
    return CSideWnd::OnCreate(cs);
}

LRESULT CNZB_ZJandRY_ZJ::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SIDE_RECORD_PAGE) {
        roompanels::GameRecord record;
        const auto* bytes = reinterpret_cast<const uint8_t*>(lParam);
        // The message carries no length, so a non-null pointer must lead to at least
        // kGameRecordSize bytes. When reading fails the earlier record stays on screen, and the
        // answer is 1 either way.
        if (roompanels::ReadGameRecord(bytes, bytes ? roompanels::kGameRecordSize : 0, record)) {
            m_record = record;
            // The whole record area, this page included, without erasing.
            ::RedrawWindow(GetParent() ? GetParent() : m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
        }
        return 1;
    }
    return CSideWnd::WindowProc(message, wParam, lParam);
}

void CNZB_ZJandRY_ZJ::Paint(CDC& dc, const CRect& client)
{
    const int w = client.Width();
    dc.FillSolidRect(client, kBackground);
    dc.FillSolidRect(CRect(3, 0, w, 25), kHeadBand);
    // The bands are 25 pixels high and the row texts start 7 pixels into them: the row at 32 lies
    // on the plain strip from 25 to 50, the row at 57 on this band.
    dc.FillSolidRect(CRect(3, 50, w, 75), kRowBand);
    dc.FillSolidRect(CRect(3, 100, w, 125), kRowBand);
    {
        // Scoped so that this font object is gone before DrawValues selects the value font.
        CSelectObject font(dc.GetSafeHdc(), m_headingFont);
        const struct {
            int x, y;
            const char* text;
        } headings[] = {{70, 7, "当前"},    {130, 7, "周"},       {180, 7, "月"},       {230, 7, "年"},
                        {8, 32, "排  名"}, {8, 57, "总胜率%"}, {8, 82, "地主胜%"}, {8, 107, "农民胜%"}};
        for (const auto& h : headings) roompanels::DrawTextAt(dc.GetSafeHdc(), h.x, h.y, h.text, kHeading);
    }
    DrawValues(&dc, w);
}

void CNZB_ZJandRY_ZJ::DrawValues(CDC* dc, int)
{
    CSelectObject font(dc->GetSafeHdc(), m_valueFont);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(kValue);
    const roompanels::RecordPeriod& current = m_record.periods[roompanels::kPeriodCurrent];
    for (const auto& row : kRows) {
        for (int column = 0; column < roompanels::kPeriodCount; ++column) {
            // Each cell is worked out from the current period's value and the column's own; the
            // last argument is false for the rank row alone, since the other rows hold rates.
            const roompanels::RecordCell cell =
                roompanels::RecordCellFor(column, ValueOf(current, row.field), ValueOf(m_record.periods[column], row.field),
                                          row.field != Field::kRank);
            // Cells are 50 pixels wide from x 62: column 2 spans 162 to 212, and its arrow, 5
            // pixels wide, is drawn at 206, just inside the right edge.
            CRect box(62 + 50 * column, row.top, 112 + 50 * column, row.top + 15);
            dc->DrawText(cell.text.c_str(), static_cast<int>(cell.text.size()), &box,
                         DT_CENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
            if (cell.arrow == roompanels::RecordArrow::kUp) m_upArrow.AlphaDrawImage(dc, box.left + 44, row.top, 5, 13, 0, 0);
            if (cell.arrow == roompanels::RecordArrow::kDown)
                m_downArrow.AlphaDrawImage(dc, box.left + 44, row.top, 5, 13, 0, 0);
        }
    }
}
