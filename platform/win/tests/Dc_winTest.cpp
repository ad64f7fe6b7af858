// Device-context and bitmap wrappers, and binding existing windows.
#include <gtest/gtest.h>

#include "platform/win/Dc.h"
#include "platform/win/Edit.h"

namespace {

// Both wrappers end with the inner scope. GetObjectType then returns 0 for the handle that was
// deleted and the object's type for the one that lives on.
TEST(DcTest, AnOwnedDcIsDeletedABorrowedOneIsNot)
{
    HDC borrowed = ::CreateCompatibleDC(nullptr);
    HDC owned = nullptr;
    {
        CDC a, b;
        ASSERT_TRUE(a.CreateCompatibleDC(nullptr));
        owned = a.GetSafeHdc();
        ASSERT_TRUE(b.Attach(borrowed));
        EXPECT_FALSE(b.Attach(owned));  // one DC per object
        EXPECT_EQ(b.m_hAttribDC, borrowed);
    }
    EXPECT_EQ(::GetObjectType(owned), 0u);
    EXPECT_EQ(::GetObjectType(borrowed), static_cast<DWORD>(OBJ_MEMDC));
    ::DeleteDC(borrowed);
}

TEST(DcTest, DrawsThroughItsWindowOrigin)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap bitmap;
    // A new memory DC holds a monochrome bitmap, so the compatible one is monochrome too. The test
    // therefore draws in black and white.
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&dc, 8, 8));
    BITMAP info{};
    ASSERT_GT(bitmap.GetBitmap(&info), 0);
    EXPECT_EQ(info.bmWidth, 8);
    HGDIOBJ old = dc.SelectObject(bitmap.GetSafeHandle());
    dc.FillSolidRect(CRect(0, 0, 8, 8), RGB(0, 0, 0));
    EXPECT_EQ(dc.SetWindowOrg(10, 20), CPoint(0, 0));
    // With the origin at (10, 20), logical (12, 22) lands on device pixel (2, 2), the single pixel
    // this rectangle covers.
    dc.FillSolidRect(CRect(12, 22, 13, 23), RGB(255, 255, 255));
    dc.SetWindowOrg(0, 0);
    EXPECT_EQ(dc.GetPixel(2, 2), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetPixel(3, 3), RGB(0, 0, 0));
    // The bitmap must leave the DC before it can be deleted.
    dc.SelectObject(old);
}

TEST(DcTest, BitmapsLoadFromAModuleAndMoveByAttach)
{
    CBitmap missing;
    EXPECT_FALSE(missing.LoadBitmap(::GetModuleHandleA(nullptr), 4242));
    // The null pointer is never used: without a handle, GetBitmap returns 0 before it calls GDI.
    EXPECT_EQ(missing.GetBitmap(nullptr), 0);
    CBitmap system;
    // A system bitmap (the check mark) from the system module.
    ASSERT_TRUE(system.LoadBitmap(nullptr, 32760 /* OBM_CHECK */));
    HBITMAP handle = system.Detach();
    EXPECT_EQ(system.GetSafeHandle(), nullptr);
    CBitmap taker;
    EXPECT_TRUE(taker.Attach(handle));
    // Attach refuses because taker already holds a handle, even though it is the same one.
    EXPECT_FALSE(taker.Attach(handle));
    EXPECT_TRUE(taker.DeleteObject());
    EXPECT_EQ(::GetObjectType(handle), 0u);
}

class KeyCounter : public CEdit {
public:
    int chars = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_CHAR) ++chars;
        return CEdit::WindowProc(message, wParam, lParam);
    }
};

TEST(WindowTest, SubclassedWindowsRouteThroughTheObjectUntilDetached)
{
    HWND edit = ::CreateWindowExA(0, "EDIT", "", WS_POPUP, 0, 0, 100, 20, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(edit, nullptr);
    {
        KeyCounter counter;
        ASSERT_TRUE(counter.SubclassWindow(edit));
        EXPECT_EQ(CWnd::FromHandlePermanent(edit), &counter);
        ::SendMessageA(edit, WM_CHAR, 'a', 0);
        // The replacement text arrives without WM_CHAR, so the text becomes "abc" while the count
        // stays at 1.
        counter.ReplaceSel("bc", TRUE);
        char text[8] = {};
        ::GetWindowTextA(edit, text, sizeof text);
        EXPECT_STREQ(text, "abc");
        EXPECT_TRUE(counter.CanUndo());
        EXPECT_EQ(counter.chars, 1);
        // Detach puts the control's own procedure back, so the next character no longer passes
        // through counter.
        EXPECT_EQ(counter.Detach(), edit);
        ::SendMessageA(edit, WM_CHAR, 'd', 0);
        EXPECT_EQ(counter.chars, 1);
    }
    // The window outlives the object that let it go.
    EXPECT_TRUE(::IsWindow(edit));
    ::DestroyWindow(edit);
}

}  // namespace
