// Where the login dialog's two popups sit, free of windows: the saved-account list's frame and
// rows, which row a point falls on, and the dialog buttons that toggle each popup (a press on
// them must not also hide the popup through its loss of focus).
//   TRect, TZone, AccountListFrame, AccountRowRect, AccountRowParts, AccountRowAt
#pragma once

// left, top, right, bottom; right and bottom are outside.
struct TRect {
    int left, top, right, bottom;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const TRect& other) const
    {
        return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
    }
};

// A rectangle of the dialog window, both edges inside: a point (x, y) relative to the
// window's top left is in the zone when left <= x <= right and top <= y <= bottom.
struct TZone {
    int left, top, right, bottom;
    bool Contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// The soft-keyboard button, 15 x 15 at (300, 238), and the pixel past it.
constexpr TZone kSoftKeyboardButtonZone{300, 238, 315, 253};
// The arrow button, 18 x 28 at (300, 205): the whole button, so a press anywhere on it toggles
// the list instead of hiding it and showing it again.
constexpr TZone kArrowButtonZone{300, 205, 317, 232};

constexpr int ACCOUNT_LIST_WIDTH = 214;
constexpr int ACCOUNT_ROW_HEIGHT = 28;
// Where the list opens, relative to the dialog window's top left.
constexpr int ACCOUNT_LIST_X = 107;
constexpr int ACCOUNT_LIST_Y = 235;

// The list window and its frame images for rows rows (client pixels; window = its size).
struct TAccountListFrame {
    TRect window;
    TRect top, bottom, middle;
};
TAccountListFrame AccountListFrame(int rows);

// The row at visual position visual (0 = top); it shows the entry rows - 1 - visual.
TRect AccountRowRect(int visual);

// Inside a row: the highlight, the label with the account, the delete button.
struct TAccountRowParts {
    TRect highlight, label, deleteButton;
};
TAccountRowParts AccountRowParts(const TRect& row);

// The visual row under client y: -1 outside the rows, or, with clamp, the nearest row (-1 only
// without rows).
int AccountRowAt(int y, int rows, bool clamp);
// The entry (oldest first) a visual row shows.
inline int AccountEntryOfRow(int visual, int rows) { return rows - 1 - visual; }
