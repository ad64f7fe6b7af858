// What the reward and task panels share through their base: the state text painted in place of
// the boxes, each panel with its own empty text and its own rule for a long text's lines.
#include <windows.h>

#include <gtest/gtest.h>

#include <climits>

#include "BoxDriver_win.h"
#include "PanelLayout.h"
#include "RewardPanel_win.h"
#include "UserTaskPanel_win.h"
#include "support/SideTestSupport_win.h"

namespace {

using namespace roompanels;

// Text pixels are dark on the light background.
bool IsInk(const CBitmapDC& picture, int x, int y) { return (Rgb(picture, x, y) & 0xFF) < 0x60; }

TEST(ServicePanels, EachStateTextIsPaintedWhereItsPanelsRulePutsIt)
{
    CRecordingView view;
    CRewardPanel rewards;
    CUserTaskPanel tasks;
    ASSERT_TRUE(rewards.Create(WS_VISIBLE, CRect(0, 0, 280, 500), &view, 403));
    ASSERT_TRUE(tasks.Create(WS_VISIBLE, CRect(0, 0, 280, 500), &view, 404));
    const struct {
        const char* label;
        CServicePanel* panel;
        int state;
        const char* text;  // null: nothing painted
        bool twoLines;     // the panel's rule for a text of 26 bytes or more
    } cases[] = {
        {"reward, boxes (none)", &rewards, CServicePanel::kBoxes, nullptr, true},
        {"reward, loading", &rewards, CServicePanel::kLoading, "加载中，请稍候...", true},
        {"reward, failed", &rewards, CServicePanel::kFailed, "系统繁忙，请稍后再试！", true},
        {"reward, empty: two lines", &rewards, CServicePanel::kEmpty, "暂无可领取的奖品！建议您参与我们的活动或比赛！", true},
        {"task, boxes (none)", &tasks, CServicePanel::kBoxes, nullptr, false},
        {"task, loading", &tasks, CServicePanel::kLoading, "加载中，请稍候...", false},
        {"task, failed", &tasks, CServicePanel::kFailed, "系统繁忙，请稍后再试！", false},
        {"task, empty", &tasks, CServicePanel::kEmpty, "本房间暂无任务", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        c.panel->SetState(c.state);
        CBitmapDC picture;
        ASSERT_TRUE(CaptureWindowTree(c.panel->m_hWnd, picture));
        RECT inner{};
        c.panel->GetClientRect(&inner);
        ::InflateRect(&inner, -4, -4);
        tagStateLine lines[2];
        const int count = c.text ? StateTextLines(c.text, inner.left, inner.top, inner.right - inner.left,
                                                  inner.bottom - inner.top, c.twoLines, lines)
                                 : 0;
        // Each line's ink starts at its place and lies within a line's height under it; no ink
        // lies anywhere else.
        int inkRows = 0, rowsInLines = 0;
        for (int y = 0; y < picture.Height(); ++y) {
            int left = INT_MAX;
            for (int x = 0; x < picture.Width(); ++x)
                if (IsInk(picture, x, y) && x < left) left = x;
            if (left == INT_MAX) continue;
            ++inkRows;
            for (int n = 0; n < count; ++n) {
                if (y < lines[n].y || y >= lines[n].y + 16) continue;
                ++rowsInLines;
                EXPECT_GE(left, lines[n].x) << "row " << y;
            }
        }
        EXPECT_EQ(inkRows, rowsInLines) << "ink outside the text's lines";
        for (int n = 0; n < count; ++n) {
            int lineLeft = INT_MAX;
            for (int y = lines[n].y; y < lines[n].y + 16; ++y)
                for (int x = 0; x < picture.Width() && x < lineLeft; ++x)
                    if (IsInk(picture, x, y)) lineLeft = x;
            EXPECT_LE(lineLeft, lines[n].x + 3) << "line " << n;
        }
        if (count == 0) {
            EXPECT_EQ(inkRows, 0);
        }
    }
    tasks.DestroyWindow();
    rewards.DestroyWindow();
}

}  // namespace
