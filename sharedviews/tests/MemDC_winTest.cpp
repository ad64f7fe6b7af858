// The memory drawing context: drawing in the target's coordinates, one copy at the end.
#include <gtest/gtest.h>

#include "platform/win/Gdi.h"
#include "sharedviews/MemDC.h"

namespace {

// Checks CMemDC against a real 40 by 30 bitmap whose pixels can be read back. The fixture paints
// the bitmap white and lends its DC to a CDC, which serves as the target; each test then builds a
// CMemDC on it, draws, and looks at the bitmap. The inner scopes matter: the copy to the target
// happens when the CMemDC is destroyed, so pixels are read before or after the closing brace on
// purpose.
unsigned At(const CBitmapDC& bitmap, int x, int y) { return bitmap.PixelAt(x, y) & 0xFFFFFF; }

class MemDCTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The bitmap must exist before its DC can be filled or attached.
        ASSERT_TRUE(m_pixels.Create(40, 30));
        RECT all{0, 0, 40, 30};
        ::FillRect(m_pixels, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        m_target.Attach(m_pixels.GetSafeHdc());
    }
    // The handle belongs to m_pixels, so m_target gives it up before either is destroyed.
    void TearDown() override { m_target.Detach(); }

    CBitmapDC m_pixels;
    CDC m_target;
};

TEST_F(MemDCTest, DrawsOffScreenInTheTargetsCoordinatesAndCopiesOnce)
{
    {
        CMemDC dc(&m_target, CRect(10, 5, 30, 25));
        EXPECT_TRUE(dc.IsMemDC());
        // Starts at the target's origin, not the rectangle's, to show that coordinates are not
        // shifted.
        dc.FillSolidRect(CRect(0, 0, 40, 30), RGB(255, 0, 0));  // clipped to the rectangle on copy
        dc.FillSolidRect(CRect(12, 7, 14, 9), RGB(0, 0, 255));
        ::GdiFlush();
        EXPECT_EQ(At(m_pixels, 12, 7), 0xFFFFFFu);  // nothing reaches the target before the end
    }
    ::GdiFlush();
    EXPECT_EQ(At(m_pixels, 12, 7), 0x0000FFu);
    EXPECT_EQ(At(m_pixels, 10, 5), 0xFF0000u);
    EXPECT_EQ(At(m_pixels, 29, 24), 0xFF0000u);
    // One pixel left of the rectangle; the next check is one past its exclusive right edge, 30.
    EXPECT_EQ(At(m_pixels, 9, 5), 0xFFFFFFu);
    EXPECT_EQ(At(m_pixels, 30, 24), 0xFFFFFFu);
}

TEST_F(MemDCTest, CopyFirstStartsFromTheTargetsPixels)
{
    RECT mark{20, 10, 22, 12};
    CGdiHandle<HBRUSH> green(::CreateSolidBrush(RGB(0, 255, 0)));
    ::FillRect(m_pixels, &mark, green);
    { CMemDC kept(&m_target, CRect(15, 5, 35, 25), TRUE); }
    ::GdiFlush();
    EXPECT_EQ(At(m_pixels, 20, 10), 0x00FF00u);
    // A pixel beside the mark shows that the white background was carried over too.
    EXPECT_EQ(At(m_pixels, 16, 6), 0xFFFFFFu);
    // Without the first copy the untouched bitmap covers the target.
    { CMemDC blank(&m_target, CRect(15, 5, 35, 25), FALSE); }
    ::GdiFlush();
    // Only "not green" is checked, since the content of a bitmap nobody has drawn on is not
    // something to rely on.
    EXPECT_NE(At(m_pixels, 20, 10), 0x00FF00u);
}

TEST_F(MemDCTest, AnEmptyRectangleCoversTheClipBox)
{
    CGdiHandle<HRGN> clip(::CreateRectRgn(5, 6, 25, 16));
    ::SelectClipRgn(m_pixels, clip);
    {
        // The clip region is already selected here, because the constructor takes its rectangle
        // from it.
        CMemDC dc(&m_target);
        EXPECT_EQ(dc.GetRect(), CRect(5, 6, 25, 16));
        dc.FillSolidRect(CRect(0, 0, 40, 30), RGB(0, 0, 0));
    }
    ::SelectClipRgn(m_pixels, nullptr);
    ::GdiFlush();
    EXPECT_EQ(At(m_pixels, 5, 6), 0u);
    EXPECT_EQ(At(m_pixels, 24, 15), 0u);
    // The region's right edge is exclusive, so column 25 keeps its white although the fill covered
    // it.
    EXPECT_EQ(At(m_pixels, 25, 15), 0xFFFFFFu);
}

TEST_F(MemDCTest, APrintingTargetIsDrawnToDirectly)
{
    m_target.m_bPrinting = TRUE;
    {
        CMemDC dc(&m_target, CRect(0, 0, 40, 30));
        EXPECT_FALSE(dc.IsMemDC());
        EXPECT_EQ(dc.GetSafeHdc(), m_pixels.GetSafeHdc());
        dc.FillSolidRect(CRect(1, 1, 3, 3), RGB(0, 0, 255));
        ::GdiFlush();
        // Read while the CMemDC is still alive: the pixel is there without waiting for a final
        // copy.
        EXPECT_EQ(At(m_pixels, 1, 1), 0x0000FFu);
    }
    // The borrowed DC outlives the drawing context.
    EXPECT_EQ(::GetObjectType(m_pixels.GetSafeHdc()), static_cast<DWORD>(OBJ_MEMDC));
}

}  // namespace
