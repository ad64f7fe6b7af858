// The emoticon picker: its sheets and tabs, the face hit table and the message it posts.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "BoxDriver_win.h"
#include "platform/win/ResourceHandle.h"
#include "sharedviews/DlgExpress.h"
#include "testsupport/MessagePump.h"

namespace {

// The picker's owner: records the picks it is sent.
class CPickOwner : public CWnd {
public:
    std::vector<std::pair<int, int>> picks;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_EXPRESS_PICK) {
            picks.emplace_back(static_cast<int>(wParam), static_cast<int>(lParam));
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Client point of a face cell's centre (grid at (10, 31), cells of 26).
LPARAM CellPoint(int cell) { return MAKELPARAM(10 + (cell % 9) * 26 + 13, 31 + (cell / 9) * 26 + 13); }
// Client point of a tab's centre (tabs of 53 from (8, 8)).
LPARAM TabPoint(int tab) { return MAKELPARAM(8 + tab * 53 + 26, 18); }

class DlgExpressTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_owner.CreateEx(0, nullptr, "owner", WS_POPUP, CRect(50, 400, 450, 700), nullptr, 0));
        m_owner.ShowWindow(SW_SHOWNOACTIVATE);
    }
    void TearDown() override
    {
        if (m_picker.m_hWnd) m_picker.DestroyWindow();
        m_owner.DestroyWindow();
    }
    // Shown without the focus and without running the queue: other programs on the display
    // may take the activation, and a picker that loses the focus ends.
    void Open(int level = 2)
    {
        ASSERT_TRUE(m_picker.CreateWnd(&m_owner, level));
        m_picker.SetWindowPos(nullptr, 60, 420, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        m_picker.ShowWindow(SW_SHOWNOACTIVATE);
    }

    CPickOwner m_owner;
    CDlgExpress m_picker;
};

TEST_F(DlgExpressTest, MadeFromTheLibrarysTemplateWithTheCallersModuleGivenBack)
{
    const HINSTANCE mine = ::GetModuleHandleA(nullptr);
    CResourceSwitch caller(mine);
    Open(1);
    EXPECT_EQ(AfxGetResourceHandle(), mine);
    EXPECT_EQ(m_picker.GetMemberLevel(), 1);
    EXPECT_EQ(::GetWindow(m_picker.m_hWnd, GW_OWNER), m_owner.m_hWnd);
    // The client holds the tabs and the whole grid.
    const CSize size = m_picker.GetFixSize();
    EXPECT_GE(size.cx, 245);
    EXPECT_GE(size.cy, 188);
    EXPECT_FALSE(m_picker.CreateWnd(&m_owner, 1));  // one window at a time
}

TEST_F(DlgExpressTest, TabsSwitchSheetsAndAFacePostsSheetAndCell)
{
    Open();
    m_picker.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, TabPoint(0));  // the selected tab: nothing
    EXPECT_EQ(m_picker.GetCurrentSheet(), 0);
    m_picker.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, TabPoint(1));
    EXPECT_EQ(m_picker.GetCurrentSheet(), 1);
    ASSERT_TRUE(m_picker.IsWindow());
    m_picker.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, CellPoint(7));
    EXPECT_FALSE(m_picker.IsWindow());
    PumpMessages();
    ASSERT_EQ(m_owner.picks.size(), 1u);
    EXPECT_EQ(m_owner.picks[0], std::make_pair(1, 7));

    // Made again, it shows the sheet chosen last and picks from it.
    Open();
    EXPECT_EQ(m_picker.GetCurrentSheet(), 1);
    m_picker.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, TabPoint(2));
    m_picker.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, CellPoint(53));
    PumpMessages();
    ASSERT_EQ(m_owner.picks.size(), 2u);
    EXPECT_EQ(m_owner.picks[1], std::make_pair(2, 53));
}

TEST_F(DlgExpressTest, HoverFramesACellUntilTheMouseLeaves)
{
    Open();
    m_picker.SendMessage(WM_MOUSEMOVE, 0, CellPoint(16));
    EXPECT_EQ(m_picker.GetHoverCell(), 16);
    m_picker.SendMessage(WM_MOUSEMOVE, 0, TabPoint(2));
    EXPECT_EQ(m_picker.GetHoverCell(), -1);
    EXPECT_EQ(m_picker.GetHoverTab(), 2);
    m_picker.SendMessage(WM_MOUSEMOVE, 0, CellPoint(16));
    EXPECT_EQ(m_picker.GetHoverTab(), -1);

    CBitmapDC shot;
    ASSERT_TRUE(CaptureClient(m_picker.m_hWnd, shot));
    SaveScreenshot(shot, "emoticon-picker.png");
    // The hovered cell's frame, moved up-left by one, is blue; the selected tab is white.
    const int frameX = 10 + 7 * 26 - 1, frameY = 31 + 26 + 5;
    EXPECT_EQ(Rgb(shot, frameX, frameY), 0x0000FFu);
    EXPECT_EQ(Rgb(shot, 8 + 2, 18), 0xFFFFFFu);
    EXPECT_NE(Rgb(shot, 8 + 53 + 2, 18), 0xFFFFFFu);

    m_picker.SendMessage(WM_MOUSELEAVE);
    EXPECT_EQ(m_picker.GetHoverCell(), -1);
    CBitmapDC left;
    ASSERT_TRUE(CaptureClient(m_picker.m_hWnd, left));
    EXPECT_NE(Rgb(left, frameX, frameY), 0x0000FFu);
    EXPECT_TRUE(m_picker.IsWindow());
}

TEST_F(DlgExpressTest, LosingTheFocusEndsItWithoutAPick)
{
    Open();
    m_picker.SendMessage(WM_KILLFOCUS, reinterpret_cast<WPARAM>(m_owner.m_hWnd));
    PumpMessages();
    EXPECT_FALSE(m_picker.IsWindow());
    EXPECT_TRUE(m_owner.picks.empty());
}

// The tab names' font: Song of 12 pixels, normal weight, GB2312, stroke output and clipping
// precision, draft quality and variable pitch (no family asked for).
TEST(DlgExpressFontTest, TabFontAsTheLookGivesIt)
{
    struct Probe : CDlgExpress {
        HFONT Font() const { return m_font.Get(); }
    } probe;
    LOGFONTA font{};
    ASSERT_EQ(::GetObjectA(probe.Font(), sizeof font, &font), static_cast<int>(sizeof font));
    EXPECT_EQ(font.lfHeight, -12);
    EXPECT_EQ(font.lfWeight, FW_NORMAL);
    EXPECT_EQ(font.lfCharSet, GB2312_CHARSET);
    EXPECT_EQ(font.lfOutPrecision, OUT_STROKE_PRECIS);
    EXPECT_EQ(font.lfClipPrecision, CLIP_STROKE_PRECIS);
    EXPECT_EQ(font.lfQuality, DRAFT_QUALITY);
    EXPECT_EQ(font.lfPitchAndFamily, VARIABLE_PITCH);
    EXPECT_STREQ(font.lfFaceName, "宋体");
}

}  // namespace
