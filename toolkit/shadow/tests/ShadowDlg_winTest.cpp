// The shadow popups under Wine: their pieces, their pixels and their manners toward the owner.
#include <gtest/gtest.h>

#include <string>

#include "platform/win/FrameWnd.h"
#include "platform/win/Gdi.h"
#include "testsupport/MessagePump.h"
#include "toolkit/ShadowDlg.h"

namespace {

// The test program stands in for the library that holds the template and the images.
TShadowConfig TestConfig()
{
    static std::string name;
    char path[MAX_PATH];
    ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    name = path;
    name = name.substr(name.find_last_of('\\') + 1);
    TShadowConfig config;
    config.moduleName = name.c_str();
    return config;
}

unsigned Grey(const CBitmapDC& bitmap, int x, int y) { return bitmap.PixelAt(x, y) & 0xFF; }

void Capture(CWnd& wnd, CBitmapDC& shot)
{
    wnd.UpdateWindow();
    PumpMessages();
    CRect client;
    wnd.GetClientRect(&client);
    ASSERT_TRUE(shot.Create(client.Width(), client.Height()));
    ::PatBlt(shot, 0, 0, client.Width(), client.Height(), WHITENESS);
    wnd.SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(shot.GetSafeHdc()), PRF_CLIENT);
    ::GdiFlush();
}

class ShadowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(owner.Create(nullptr, "owner", WS_OVERLAPPEDWINDOW, CRect(100, 100, 542, 440)));
        owner.ShowWindow(SW_SHOW);
        owner.SetFocus();
        PumpMessages();
    }
    CFrameWnd owner;
};

TEST_F(ShadowTest, FrameShadowPiecesPixelsAndManners)
{
    // Other test programs may take the display's activation at any moment (GetActiveWindow
    // then answers null), so the check is that nothing of this thread moved to the shadow.
    const HWND active = ::GetActiveWindow();
    const HWND focus = ::GetFocus();
    auto unchangedOrLost = [](HWND now, HWND before) { return now == before || now == nullptr; };
    CShadowFrameDlg shadow(TestConfig());
    shadow.m_rcOwner = RECT{0, 0, 442, 340};
    ASSERT_TRUE(shadow.Create());
    shadow.MoveOver(CRect(95, 95, 537, 435));
    shadow.ShowNoActivate();
    PumpMessages();
    EXPECT_TRUE(unchangedOrLost(::GetActiveWindow(), active));
    EXPECT_TRUE(unchangedOrLost(::GetFocus(), focus));
    const DWORD ex = shadow.GetExStyle();
    EXPECT_TRUE(ex & WS_EX_TOOLWINDOW);  // no taskbar button
    EXPECT_TRUE(ex & WS_EX_NOACTIVATE);
    EXPECT_EQ(shadow.SendMessage(WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(owner.m_hWnd), 0), MA_NOACTIVATE);
    shadow.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 100));
    EXPECT_TRUE(unchangedOrLost(::GetFocus(), focus));

    EXPECT_EQ(CRect(shadow.GetPiece(3)->GetPos()), CRect(437, 8, 442, 332));
    EXPECT_EQ(CRect(shadow.GetPiece(5)->GetPos()), CRect(434, 332, 442, 340));
    CBitmapDC shot;
    Capture(shadow, shot);
    EXPECT_TRUE(ex & WS_EX_LAYERED || shadow.GetExStyle() & WS_EX_LAYERED);
    EXPECT_EQ(Grey(shot, 221, 170), 255u);  // the middle is left to the window below
    EXPECT_LT(Grey(shot, 439, 170), 230u);  // the right edge shades
    EXPECT_LT(Grey(shot, 2, 170), 230u);
    EXPECT_LT(Grey(shot, 221, 338), 230u);
    EXPECT_LT(Grey(shot, 436, 334), 255u);

    // Resizing lays the pieces out again.
    shadow.MoveOver(CRect(0, 0, 200, 100));
    EXPECT_EQ(CRect(shadow.GetPiece(3)->GetPos()), CRect(195, 8, 200, 92));
    EXPECT_EQ(CRect(shadow.GetRoot()->GetPos()), CRect(0, 0, 200, 100));
    // Too small for edges: they draw nothing, and painting still works.
    shadow.MoveOver(CRect(0, 0, 12, 12));
    Capture(shadow, shot);
    EXPECT_EQ(shot.Width(), 12);
    shadow.EndDialog(IDOK);
}

TEST_F(ShadowTest, ShadeDimsTheWholeArea)
{
    auto* shade = new CShadowDlg(TestConfig());
    shade->m_rcOwner = RECT{0, 0, 100, 80};
    ASSERT_TRUE(shade->Create());
    shade->MoveOver(CRect(120, 120, 220, 200));
    shade->ShowNoActivate();
    CBitmapDC shot;
    Capture(*shade, shot);
    // Black at alpha 100 over white: 255 * (255 - 100) / 255 = 155.
    EXPECT_NEAR(static_cast<int>(Grey(shot, 50, 40)), 155, 2);
    EXPECT_NEAR(static_cast<int>(Grey(shot, 99, 79)), 155, 2);
    HWND hWnd = shade->m_hWnd;
    shade->EndDialog(IDOK);
    delete shade;
    EXPECT_FALSE(::IsWindow(hWnd));
}

TEST(ShadowConfigTest, MissingTemplateFailsCleanly)
{
    TShadowConfig config = TestConfig();
    config.templateId = 4242;
    CShadowFrameDlg shadow(config);
    EXPECT_FALSE(shadow.Create());
}

}  // namespace
