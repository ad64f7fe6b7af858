/*
 * Turns a client size into one rectangle per frame part by fixed offsets from the left and top
 * edges and from W and H. Nothing is kept between calls. TabStripPlace stands apart so that the
 * strip's place can also be had alone, and ComputeFrameLayout takes its own strip from it, so the
 * two agree.
 */
#include "FrameLayout.h"

namespace {

RECT Box(int x, int y, int cx, int cy) { return RECT{x, y, x + cx, y + cy}; }

// The feature row reads right to left in this order; the n-th present button (n from 1) goes
// to (W - 30 - 71 n, 30).
const FeatureButton kFeatureRowOrder[FEATURE_COUNT] = {FEATURE_DEPOSIT_BOX, FEATURE_RECHARGE, FEATURE_BASIC_LIVING,
                                                       FEATURE_MESSAGE,     FEATURE_HE_CHENG, FEATURE_WEB_SITE,
                                                       FEATURE_NEW_YEAR};

}  // namespace

RECT TabStripPlace(int width, bool roomPaneShown)
{
    return roomPaneShown ? Box(2, 110, width - 3, 30) : Box(320, 110, width - 491, 30);
}

TFrameLayout ComputeFrameLayout(int W, int H, const bool present[FEATURE_COUNT], bool roomPaneShown)
{
    // Zeroed first, so an absent feature button keeps an empty rectangle.
    TFrameLayout l{};
    l.background = Box(0, 0, W, H);
    l.backgroundImage = Box(0, 0, W, H);
    l.topImage = Box(0, 0, W, FRAME_DESIGN_HEIGHT);
    l.border = Box(0, 0, W - 1, H - 1);
    l.btnClose = Box(W - 35, 1, 33, 21);
    l.btnMax = Box(W - 61, 1, 26, 21);
    l.btnRestore = Box(W - 61, 1, 26, 21);
    l.btnMin = Box(W - 87, 1, 26, 21);
    int n = 0;
    for (FeatureButton button : kFeatureRowOrder) {
        if (!present[button]) continue;
        ++n;
        // Counted over present buttons only, so an absent one leaves no gap. At W = 1024 the first
        // spans 923 to 993 and the second 852 to 922.
        l.features[button] = Box(W - 30 - 71 * n, 30, 70, 74);
    }
    l.rightFrame = Box(W - 168, 110, 164, H - 120);
    l.rightPane = Box(W - 167, 111, 162, H - 122);
    l.toolbarBackground = Box(321, 140, W - 494, 25);
    for (int i = 0; i < FRAME_TOOLBAR_BUTTONS; ++i) l.toolbarButtons[i] = Box(326 + 45 * i, 145, 38, 14);
    l.mainPane = Box(322, 165, W - 496, H - 275);
    l.detailPane = Box(322, 140, W - 496, H - 160);
    l.roomWindow = Box(2, 140, W - 4, H - 145);
    l.tabStrip = TabStripPlace(W, roomPaneShown);
    l.roomListFrame = Box(320, 140, W - 491, H - 150);
    l.mainRoomList = Box(321, 140, W - 493, H - 155);
    // Starts where mainPane ends: 165 + (H - 275) is H - 110.
    l.secondRoomList = Box(321, H - 110, W - 493, 98);
    l.treeView = Box(0, 110, 320, H - 120);
    return l;
}
