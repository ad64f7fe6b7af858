// Where a room list puts its game groups, a group its title parts and rows, and a row its
// parts. Platform-free: the list controls apply it (RoomContainer_win.h).
//   TGroupInput, TGroupPlace, LayOutGroups, TGroupParts, LayOutGroupParts, TRowParts, LayOutRowParts
#pragma once

#include <vector>

#include "platform/Geometry.h"

constexpr int ROOM_TITLE_HEIGHT = 28;
constexpr int ROOM_ROW_HEIGHT = 32;

// A group as the list lays it out.
struct TGroupInput {
    int rowCount = 0;
    bool expanded = true;
};

struct TGroupPlace {
    bool visible = false;
    RECT rect{0, 0, 0, 0};  // meaningful when visible
    bool overflowed = false;
};

// Groups stack from the list's top: each takes its title and, expanded, its rows. A group that
// does not fit is cut at the list's bottom and hides the ones after it; one whose title does
// not fit is hidden. With more than one group the last visible one sits at the bottom.
std::vector<TGroupPlace> LayOutGroups(const RECT& list, const std::vector<TGroupInput>& groups);

// A row of a group: shown or not, the last shown one, and its rectangle.
struct TRowPlace {
    bool visible = false;
    bool last = false;
    RECT rect{0, 0, 0, 0};
};

struct TGroupParts {
    RECT titleBar;
    bool titleBarOpen;   // the nine-grid of an expanded group (no bottom row)
    RECT title;
    RECT rulesLink;
    POINT arrow;
    int arrowSourceX;    // 0 open, 10 closed (pieces of 10 by 5)
    std::vector<TRowPlace> rows;
};

// The title bar, title, rules link, arrow and rows of a group in its rectangle: rows fill the
// height under the title, 32 pixels each; those past it are hidden.
TGroupParts LayOutGroupParts(const RECT& group, bool expanded, int titleWidth, int rowCount);

struct TRowParts {
    RECT background;
    RECT highlight;  // the hover and pressed images
    RECT name;
    RECT column2, column3, column4;
    RECT button;
    RECT separator;
};

// The parts of a row in its rectangle; the second and third columns share the width left
// between the name and the fourth column three to two.
TRowParts LayOutRowParts(const RECT& row);
