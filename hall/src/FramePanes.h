// Which parts of the hall frame each of its arrangements shows: the home pane, the room list
// tab, a game's detail page and an open room. A named set per arrangement, not seven flags in a
// row. Platform-free.
//   TPaneSet, kHomePanes, kRoomListPanes, kDetailPanes, kRoomPanes
#pragma once

struct TPaneSet {
    bool mainList = false;    // the main room list (the room list tab)
    bool secondList = false;  // the second room list, beside the home pane
    bool mainPane = false;    // the main web pane
    bool detailPane = false;  // a game's detail page
    bool rightPane = false;   // the right web column
    bool room = false;        // the open room's window; the tab strip moves and the server tree hides
    bool toolbar = false;     // the browser buttons over the main pane
};

inline constexpr TPaneSet kHomePanes = [] {
    TPaneSet panes;
    panes.secondList = true;
    panes.mainPane = true;
    panes.rightPane = true;
    panes.toolbar = true;
    return panes;
}();

inline constexpr TPaneSet kRoomListPanes = [] {
    TPaneSet panes;
    panes.mainList = true;
    panes.rightPane = true;
    return panes;
}();

inline constexpr TPaneSet kDetailPanes = [] {
    TPaneSet panes;
    panes.detailPane = true;
    panes.rightPane = true;
    return panes;
}();

inline constexpr TPaneSet kRoomPanes = [] {
    TPaneSet panes;
    panes.room = true;
    return panes;
}();
