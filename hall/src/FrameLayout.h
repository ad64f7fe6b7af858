// Where the hall frame's controls and windows go for a client size: one pure computation that
// the frame's layout applies.
//   TFrameLayout, FEATURE_*, ComputeFrameLayout
#pragma once

#include "platform/Geometry.h"

// The optional feature buttons, in the order the frame makes them.
enum FeatureButton : int {
    FEATURE_DEPOSIT_BOX,
    FEATURE_RECHARGE,
    FEATURE_BASIC_LIVING,
    FEATURE_MESSAGE,
    FEATURE_WEB_SITE,
    FEATURE_NEW_YEAR,
    FEATURE_HE_CHENG,
    FEATURE_COUNT
};

// The design size: the first window size and the smallest one.
constexpr int FRAME_DESIGN_WIDTH = 1024;
constexpr int FRAME_DESIGN_HEIGHT = 728;
// The band at the top that drags the window.
constexpr int FRAME_CAPTION_HEIGHT = 100;
constexpr int FRAME_TOOLBAR_BUTTONS = 5;

// Rectangles are left, top, right, bottom in client coordinates.
struct TFrameLayout {
    RECT background;
    RECT backgroundImage;   // also its image's source part
    RECT topImage;          // also its image's source part
    RECT border;
    RECT btnClose, btnMax, btnRestore, btnMin;
    RECT features[FEATURE_COUNT];  // only those present are meaningful
    RECT rightFrame;
    RECT rightPane;
    RECT toolbarBackground;
    RECT toolbarButtons[FRAME_TOOLBAR_BUTTONS];  // webhome, webback, webforward, webfresh, webstop
    RECT mainPane;
    RECT detailPane;
    RECT roomWindow;
    RECT tabStrip;
    RECT roomListFrame;
    RECT mainRoomList;
    RECT secondRoomList;
    RECT treeView;
};

// The layout for a client area of width by height. present says which feature buttons stand;
// the room pane moves the tab strip to the full width.
TFrameLayout ComputeFrameLayout(int width, int height, const bool present[FEATURE_COUNT], bool roomPaneShown);

// The tab strip's place: the full width while a room fills the client area, else above the
// room lists.
RECT TabStripPlace(int width, bool roomPaneShown);
