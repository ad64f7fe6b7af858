// What the skinned-controls stand-in promises beyond what the shared views' tests reach: the
// animated picture's frames, and the rich edit's refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win/Gdi.h"
#include "testsupport/MessagePump.h"
#include "testsupport/TempFolder.h"
#include "testsupport/Wait.h"
#include "zephyrlocket/PictureEx.h"
#include "zephyrlocket/PngImage.h"
#include "zephyrlocket/SkinListCtrl.h"
#include "zephyrlocket/SkinImage.h"
#include "zephyrlocket/SkinRichEdit.h"

namespace {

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
    // Frames of 100 ms: the next one comes while the queue runs (waited for, not timed, since
    // timers come late on a loaded machine).
    WaitUntil(
        [&] {
            PumpMessages();
            return picture.GetCurrentFrame() != 0;
        },
        10000);
    EXPECT_GT(picture.GetCurrentFrame(), 0);
    picture.Stop();
    const int stopped = picture.GetCurrentFrame();
    // Stopped, it stays on its frame for as long as a witness timer of the frames' period takes
    // to fire three times.
    static int witnessTicks;
    witnessTicks = 0;
    const UINT_PTR witness = ::SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR, DWORD) { ++witnessTicks; });
    ASSERT_NE(witness, 0u);
    WaitUntil(
        [] {
            PumpMessages();
            return witnessTicks >= 3;
        },
        10000);
    ::KillTimer(nullptr, witness);
    EXPECT_GE(witnessTicks, 3);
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
    CTestFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    const std::string notImage = folder / "zephyr-not-image.gif";
    ASSERT_TRUE(WriteTextFile(notImage, "GIF89a but nothing more"));
    EXPECT_FALSE(edit.InsertImageFile(notImage.c_str()));
    EXPECT_FALSE(edit.InsertImageFile((folder / "zephyr-missing.gif").c_str()));
    EXPECT_EQ(edit.GetImageCount(), 0);

    // A file past 16 MiB is not read.
    const std::string big = folder / "zephyr-big.rtf";
    ASSERT_TRUE(WriteTextFile(big, "{\\rtf1 " + std::string(17 << 20, 'a') + "}"));
    EXPECT_TRUE(edit.InsertString("kept", 0));
    EXPECT_FALSE(edit.LoadMessage(big.c_str()));
    EXPECT_EQ(std::string(edit.GetPlainText()), "kept");
    EXPECT_FALSE(edit.SaveMessage("Z:\\no-such-folder\\x\\y.rtf"));
}

TEST_F(ZephyrlocketTest, PngImagesDrawWithTheirAlphaWholePartAndScaled)
{
    CPngImage image;
    EXPECT_FALSE(image.LoadImageA(::GetModuleHandleA(nullptr), "NO_SUCH_PICTURE"));
    ASSERT_TRUE(image.LoadImageA(::GetModuleHandleA(nullptr), "TEST_PICTURE"));
    EXPECT_EQ(image.GetWidth(), 35);
    EXPECT_EQ(image.GetHeight(), 38);
    CBitmapDC target;
    target.Create(160, 80);
    RECT all{0, 0, 160, 80};
    ::FillRect(target, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    CDC dc;
    dc.Attach(target.GetSafeHdc());
    ASSERT_TRUE(image.DrawImage(&dc, 0, 0));
    ASSERT_TRUE(image.DrawImage(&dc, 40, 0, 17, 38, 0, 0));          // the left half
    ASSERT_TRUE(image.DrawImage(&dc, 80, 0, 70, 76, 0, 0, 35, 38));  // twice the size
    EXPECT_FALSE(image.DrawImage(&dc, 0, 0, 10, 10, 30, 30));       // a part past the image
    dc.Detach();
    ::GdiFlush();
    auto rgb = [&](int x, int y) { return target.PixelAt(x, y) & 0xFFFFFF; };
    EXPECT_EQ(rgb(0, 0), 0xFFFFFFu);          // a clear corner leaves the ground
    EXPECT_LT(rgb(6, 19) >> 16, 0x80u);        // the blue disc, opaque
    EXPECT_GT(rgb(6, 19) & 0xFF, 0xA0u);
    EXPECT_EQ(rgb(40 + 6, 19), rgb(6, 19));  // the left half drawn the same
    EXPECT_EQ(rgb(40 + 30, 19), 0xFFFFFFu);   // its right half not drawn
    EXPECT_LT(rgb(80 + 12, 38) >> 16, 0x80u);  // the scaled disc reaches further
}

// Rows drawn by a derived list, as the room panels' rank list does.
class CCountingList : public CSkinListCtrl {
public:
    std::vector<int> rows;
    void DrawItem(LPDRAWITEMSTRUCT item) override
    {
        rows.push_back(static_cast<int>(item->itemID));
        CSkinListCtrl::DrawItem(item);
    }
};

// A parent that answers the list's measure request and hands owner drawing back to it.
class CListParent : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_MEASUREITEM) {
            reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)->itemHeight = 20;
            return TRUE;
        }
        if (message == WM_DRAWITEM) {
            return ::SendMessageA(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)->hwndItem, message + 0x2000, wParam, lParam);
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST(SkinListTest, RowsHeaderAndColours)
{
    CListParent parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "list", WS_POPUP, CRect(0, 0, 300, 200), nullptr, 0));
    CCountingList list;
    ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_SINGLESEL | LVS_SHOWSELALWAYS, CRect(0, 0, 300, 200), &parent, 1511));
    ASSERT_NE(list.GetHeadCtrl().m_hWnd, nullptr);
    EXPECT_EQ(list.InsertColumn(0, "名次", LVCFMT_CENTER, 45), 0);
    EXPECT_EQ(list.InsertColumn(1, "用户名", LVCFMT_CENTER, 140), 1);
    list.SetTextColor(RGB(10, 10, 10));
    list.SetBkColor(RGB(211, 229, 241));
    list.SetExtendedStyle(LVS_EX_SUBITEMIMAGES);
    EXPECT_EQ(list.GetExtendedStyle() & LVS_EX_SUBITEMIMAGES, static_cast<DWORD>(LVS_EX_SUBITEMIMAGES));
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(list.InsertItem(i, std::to_string(i + 1).c_str()), i);
        list.SetItemText(i, 1, ("玩家" + std::to_string(i)).c_str());
    }
    EXPECT_EQ(list.GetItemCount(), 3);
    EXPECT_EQ(std::string(list.GetItemText(2, 1)), "玩家2");
    RECT row{LVIR_BOUNDS, 0, 0, 0};
    list.SendMessage(LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
    EXPECT_EQ(row.bottom - row.top, 20);

    CBitmapDC shot;
    shot.Create(300, 200);
    list.SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(shot.GetSafeHdc()), PRF_CLIENT);
    EXPECT_EQ(list.rows, (std::vector<int>{0, 1, 2}));

    // The header: the system's look until the skin takes it with its images.
    auto capture = [&](CBitmapDC& bitmap) {
        bitmap.Create(300, 30);
        list.GetHeadCtrl().SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(bitmap.GetSafeHdc()), PRF_CLIENT);
        ::GdiFlush();
    };
    CBitmapDC system, skinned;
    capture(system);
    tagHeaderAttribute& skin = CSkinHeaderCtrl::GetSkinAttribute();
    ASSERT_TRUE(skin.m_ImageHead.SetLoadInfo(303, ::GetModuleHandleA(nullptr)));
    skin.nFirstSetting = 0;
    capture(skinned);
    skin.nFirstSetting = 1;
    int differences = 0;
    for (int x = 0; x < 185; ++x) differences += system.PixelAt(x, 4) != skinned.PixelAt(x, 4);
    EXPECT_GT(differences, 100);
    parent.DestroyWindow();
}

}  // namespace
