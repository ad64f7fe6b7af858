// What the reward and task boxes share: their rows stacked under a margin, no caption band (the
// whole box is its body), and a claim button at the right of each row.
//   tagRowPlaces, CRowBox
#pragma once

#include <windows.h>

#include "TaskPanel_win.h"
#include "common/ArrayTemplate.h"

// Where a box puts its rows and their claim buttons.
struct tagRowPlaces {
    int margin;          // pixels between the box's edge and its content, and between two rows
    int rowsTop;         // the rows start this far below the content's top (under a title)
    const char* button;  // the image whose size and place the claim button has
    int buttonRight;     // pixels between the button and the box's right edge
};

// Instantiated for the reward rows and the task rows (RowBox_win.cpp).
template <class Row>
class CRowBox : public CTaskBox {
public:
    void DrawCaption(CDC* dc) override;

    // Empties a box the panel fills again (no rows, content height 0, expanded).
    void Reset();
    // Takes a row away and shrinks the box by it.
    void RemoveRow(int row);
    // The row's claim button, in client coordinates.
    RECT ClaimRect(int row) const;
    // The row whose claim button holds the point (client coordinates) and takes a click; -1
    // when none does.
    int HitClaimButton(POINT point) const;

    CArrayTemplate<Row> m_Items;

protected:
    explicit CRowBox(const tagRowPlaces& places) : m_places(places) {}
    // Whether a click on the row's claim button does something.
    virtual bool TakesClaimClick(const Row& row) const = 0;
    // The client rectangle less the margin.
    RECT InnerRect() const;
    // Appends a measured row and grows the box by it.
    void AppendRow(const Row& row);

    const tagRowPlaces m_places;
};
