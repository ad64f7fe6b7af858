// What the skinned-controls stand-in promises beyond what the shared views' tests reach: the
// animated picture's frames, and the rich edit's refusals.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/win/Gdi.h"
#include "zephyrlocket/PictureEx.h"
#include "zephyrlocket/SkinImage.h"
#include "zephyrlocket/SkinRichEdit.h"

namespace {

void Pump(DWORD ms)
{
    const DWORD end = ::GetTickCount() + ms;
    while (::GetTickCount() < end) {
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageA(&msg);
        ::Sleep(10);
    }
}

std::string TempFile(const char* name)
{
    char path[MAX_PATH];
    ::GetTempPathA(MAX_PATH, path);
    return std::string(path) + name;
}

class ZephyrlocketTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_host.CreateEx(0, nullptr, "host", WS_POPUP, CRect(0, 0, 320, 200), nullptr, 0));
    }
    void TearDown() override { m_host.DestroyWindow(); }
    CWnd m_host;
};

TEST_F(ZephyrlocketTest, PictureLoadsAGifResourceAndPlaysItsFrames)
{
    HWND control = ::CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, m_host.m_hWnd, nullptr,
                                     nullptr, nullptr);
    CPictureEx picture;
    ASSERT_TRUE(picture.SubclassWindow(control));
    const HINSTANCE self = ::GetModuleHandleA(nullptr);
    EXPECT_FALSE(picture.Load(self, 999, "GIF"));
    EXPECT_FALSE(picture.Load(self, 301, "GIF"));  // bytes that are no picture
    EXPECT_FALSE(picture.Draw());
    ASSERT_TRUE(picture.Load(self, 300, "GIF"));
    EXPECT_EQ(picture.GetFrameCount(), 8);
    EXPECT_EQ(picture.GetSize().cx, 300);
    EXPECT_EQ(picture.GetSize().cy, 101);
    picture.SetBkColor(RGB(160, 180, 220));
    ASSERT_TRUE(picture.Draw());
    EXPECT_TRUE(picture.IsPlaying());
    Pump(350);  // frames of 100 ms
    EXPECT_GT(picture.GetCurrentFrame(), 0);
    picture.Stop();
    const int stopped = picture.GetCurrentFrame();
    Pump(250);
    EXPECT_EQ(picture.GetCurrentFrame(), stopped);
}

TEST_F(ZephyrlocketTest, KeyedImageDrawLeavesTheKeyColourOut)
{
    CSkinImage image;
    EXPECT_FALSE(image.SetLoadInfo(999, ::GetModuleHandleA(nullptr)));
    EXPECT_TRUE(image.IsNull());
    ASSERT_TRUE(image.SetLoadInfo(302, ::GetModuleHandleA(nullptr)));
    EXPECT_EQ(image.GetWidth(), 256);
    CBitmapDC target;
    target.Create(40, 40);
    RECT all{0, 0, 40, 40};
    ::FillRect(target, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    CDC dc;
    dc.Attach(target.GetSafeHdc());
    ASSERT_TRUE(image.AlphaDrawImage(&dc, 4, 4, 32, 32, 32, 0));  // the second cell
    dc.Detach();
    ::GdiFlush();
    EXPECT_EQ(target.PixelAt(4, 4) & 0xFFFFFF, 0xFFFFFFu);  // magenta corner left out
    EXPECT_NE(target.PixelAt(8, 20) & 0xFFFFFF, 0xFFFFFFu);  // the icon's disc drawn
}

TEST_F(ZephyrlocketTest, RichEditRefusesWhatItCannotHold)
{
    CSkinRichEdit edit;
    EXPECT_FALSE(edit.InsertString("x", 0));  // no window yet
    ASSERT_TRUE(edit.Create(WS_VISIBLE, CRect(0, 0, 320, 200), &m_host, 1));
    const std::string notImage = TempFile("zephyr-not-image.gif");
    FILE* file = std::fopen(notImage.c_str(), "wb");
    std::fputs("GIF89a but nothing more", file);
    std::fclose(file);
    EXPECT_FALSE(edit.InsertImageFile(notImage.c_str()));
    EXPECT_FALSE(edit.InsertImageFile(TempFile("zephyr-missing.gif").c_str()));
    EXPECT_EQ(edit.GetImageCount(), 0);
    std::remove(notImage.c_str());

    // A file past 16 MiB is not read.
    const std::string big = TempFile("zephyr-big.rtf");
    file = std::fopen(big.c_str(), "wb");
    std::string chunk(1 << 20, 'a');
    std::fputs("{\\rtf1 ", file);
    for (int i = 0; i < 17; ++i) std::fwrite(chunk.data(), 1, chunk.size(), file);
    std::fputs("}", file);
    std::fclose(file);
    EXPECT_TRUE(edit.InsertString("kept", 0));
    EXPECT_FALSE(edit.LoadMessage(big.c_str()));
    EXPECT_EQ(std::string(edit.GetPlainText()), "kept");
    std::remove(big.c_str());
    EXPECT_FALSE(edit.SaveMessage("Z:\\no-such-folder\\x\\y.rtf"));
}

}  // namespace
