/*
 * Stacks rows of different heights in a box and finds the claim button under a point. AppendRow
 * and RemoveRow keep the content height in step with m_Items, while ClaimRect adds up the same
 * heights and margins to place a button. The spacing rule therefore has to change in all three
 * together.
 */
#include "RowBox_win.h"

#include "PanelGdi_win.h"
#include "PanelRows.h"

template <class Row>
void CRowBox<Row>::DrawCaption(CDC*)
{
}

template <class Row>
void CRowBox<Row>::Reset()
{
    // The box is hidden (retired): it is painted whole when it shows again.
    m_Items.RemoveAll();
    // Height 0 marks a box without content; the next AppendRow then adds the top margin and title
    // space again.
    m_nContentHeight = 0;
    m_bExpanded = TRUE;
}

template <class Row>
RECT CRowBox<Row>::InnerRect() const
{
    RECT client{};
    GetClientRect(&client);
    ::InflateRect(&client, -m_places.margin, -m_places.margin);
    return client;
}

template <class Row>
void CRowBox<Row>::AppendRow(const Row& row)
{
    m_Items.Add(row);
    // With margin 5 and rowsTop 20, a first row of 30 gives 5 + 20 + 30 + 5 = 60, and a second of
    // 40 gives 60 + 40 + 5 = 105. Removing the second takes 45 off and is back at 60.
    SetHeight((m_nContentHeight ? m_nContentHeight : m_places.margin + m_places.rowsTop) + row.height + m_places.margin);
}

template <class Row>
void CRowBox<Row>::RemoveRow(int row)
{
    if (row < 0 || row >= m_Items.GetCount()) return;
    // Read before RemoveAt, after which the index means another row or none.
    const int height = m_Items[row].height;
    m_Items.RemoveAt(row);
    SetHeight(m_nContentHeight - (height + m_places.margin));
    Invalidate(FALSE);
}

template <class Row>
RECT CRowBox<Row>::ClaimRect(int row) const
{
    RECT client{};
    GetClientRect(&client);
    const RECT inner = InnerRect();
    int top = inner.top + m_places.rowsTop;
    for (int n = 0; n < row && n < m_Items.GetCount(); ++n) top += m_Items[n].height + m_places.margin;
    const CPngImage& button = roompanels::PanelImage(m_places.button);
    // An index past the last row counts as height 0 instead of reading beyond the array.
    const int height = row < m_Items.GetCount() ? m_Items[row].height : 0;
    const int x = client.right - button.GetWidth() - m_places.buttonRight;
    const int y = top + (height - button.GetHeight()) / 2;
    return RECT{x, y, x + button.GetWidth(), y + button.GetHeight()};
}

template <class Row>
int CRowBox<Row>::HitClaimButton(POINT point) const
{
    for (int row = 0; row < m_Items.GetCount(); ++row) {
        // A row that takes no click is passed over, so a point on its button gives -1.
        if (!TakesClaimClick(m_Items[row])) continue;
        const RECT rect = ClaimRect(row);
        if (::PtInRect(&rect, point)) return row;
    }
    return -1;
}

// The templates are defined in this source file, so a box with another row type needs its own line
// here or it will not link.
template class CRowBox<tagRewardItem>;
template class CRowBox<tagTaskItem>;
