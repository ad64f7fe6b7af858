// The frame's layout for a client size.
#include <gtest/gtest.h>

#include "FrameLayout.h"

namespace {

// Takes a place as a corner plus a size and compares it with the RECT's edges, so right must be x
// + cx. At a width of 1024 the close button starts at 989, is 33 wide and must end at 1022.
bool Same(const RECT& r, int x, int y, int cx, int cy)
{
    return r.left == x && r.top == y && r.right == x + cx && r.bottom == y + cy;
}

TEST(FrameLayout, PlacesFollowTheClientSize)
{
    const bool none[FEATURE_COUNT] = {};
    // Two sizes keep a fixed number from passing for one that follows the client: the right
    // frame's left edge must be 856 at the first width and 1112 at the second.
    for (const SIZE size : {SIZE{1024, 728}, SIZE{1280, 1000}}) {
        const int W = size.cx, H = size.cy;
        const TFrameLayout l = ComputeFrameLayout(W, H, none, false);
        SCOPED_TRACE(W);
        EXPECT_TRUE(Same(l.border, 0, 0, W - 1, H - 1));
        EXPECT_TRUE(Same(l.btnClose, W - 35, 1, 33, 21));
        EXPECT_TRUE(Same(l.btnMax, W - 61, 1, 26, 21));
        EXPECT_TRUE(Same(l.btnMin, W - 87, 1, 26, 21));
        // Only the width follows the client here; the height stays 728 even when the client is
        // 1000 high.
        EXPECT_TRUE(Same(l.topImage, 0, 0, W, 728));
        EXPECT_TRUE(Same(l.rightFrame, W - 168, 110, 164, H - 120));
        EXPECT_TRUE(Same(l.rightPane, W - 167, 111, 162, H - 122));
        // Fills the gap between the toolbar background, which ends at 140 + 25, and the second
        // room list's top at H - 110: from 165 to 618 for a height of 728.
        EXPECT_TRUE(Same(l.mainPane, 322, 165, W - 496, H - 275));
        EXPECT_TRUE(Same(l.detailPane, 322, 140, W - 496, H - 160));
        EXPECT_TRUE(Same(l.roomWindow, 2, 140, W - 4, H - 145));
        EXPECT_TRUE(Same(l.tabStrip, 320, 110, W - 491, 30));
        EXPECT_TRUE(Same(l.roomListFrame, 320, 140, W - 491, H - 150));
        EXPECT_TRUE(Same(l.mainRoomList, 321, 140, W - 493, H - 155));
        EXPECT_TRUE(Same(l.secondRoomList, 321, H - 110, W - 493, 98));
        EXPECT_TRUE(Same(l.treeView, 0, 110, 320, H - 120));
        EXPECT_TRUE(Same(l.toolbarBackground, 321, 140, W - 494, 25));
        EXPECT_TRUE(Same(l.toolbarButtons[0], 326, 145, 38, 14));
        // Buttons stand 45 apart, so the fifth is at 326 + 4 * 45.
        EXPECT_TRUE(Same(l.toolbarButtons[4], 506, 145, 38, 14));
    }
}

TEST(FrameLayout, TheRoomPaneWidensTheTabStrip)
{
    const bool none[FEATURE_COUNT] = {};
    EXPECT_TRUE(Same(ComputeFrameLayout(1100, 800, none, true).tabStrip, 2, 110, 1097, 30));
}

// The feature row counts only the present buttons, in its own order (HeCheng before WebSite).
TEST(FrameLayout, FeatureRowTakesThePresentButtonsFromTheRight)
{
    bool present[FEATURE_COUNT] = {};
    present[FEATURE_BASIC_LIVING] = true;
    // Alone it takes the first slot, 1024 - 30 - 71 = 923; with all seven present it moves to the
    // third, at 781.
    EXPECT_TRUE(Same(ComputeFrameLayout(1024, 728, present, false).features[FEATURE_BASIC_LIVING], 923, 30, 70, 74));

    for (bool& p : present) p = true;
    const TFrameLayout l = ComputeFrameLayout(1024, 728, present, false);
    const struct {
        FeatureButton button;
        // Slot counted from the right, starting at 1.
        int n;
    } row[] = {{FEATURE_DEPOSIT_BOX, 1}, {FEATURE_RECHARGE, 2}, {FEATURE_BASIC_LIVING, 3}, {FEATURE_MESSAGE, 4},
               {FEATURE_HE_CHENG, 5},    {FEATURE_WEB_SITE, 6}, {FEATURE_NEW_YEAR, 7}};
    for (const auto& r : row) EXPECT_TRUE(Same(l.features[r.button], 1024 - 30 - 71 * r.n, 30, 70, 74)) << r.n;
}

}  // namespace
