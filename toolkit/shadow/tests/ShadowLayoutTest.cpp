/*
 * Checks the shadow geometry without creating a window: one ordinary size with the default ids,
 * then one too small for edges.
 */
#include <gtest/gtest.h>

#include "toolkit/ShadowLayout.h"

namespace {

TEST(ShadowLayoutTest, PiecesOfAFrameShadow)
{
    TShadowPiece pieces[8];
    ShadowFramePieces(TShadowImages(), 442, 340, pieces);
    struct Row {
        UINT id;
        CRect rect;
    } expected[8] = {
        {10080, CRect(0, 8, 5, 332)},     {10081, CRect(0, 0, 8, 8)},       {10082, CRect(0, 332, 8, 340)},
        {10085, CRect(437, 8, 442, 332)}, {10086, CRect(434, 0, 442, 8)},   {10087, CRect(434, 332, 442, 340)},
        {10083, CRect(8, 0, 434, 5)},     {10084, CRect(8, 335, 434, 340)},
    };
    // Position matters as well as content, because callers index the pieces by number; the
    // streamed i names the failing one.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(pieces[i].imageId, expected[i].id) << i;
        EXPECT_EQ(CRect(pieces[i].rect), expected[i].rect) << i;
    }
}

TEST(ShadowLayoutTest, SmallShadowsHaveEmptyEdgesAndOwnIds)
{
    TShadowImages ids;
    ids.top = 1;
    TShadowPiece pieces[8];
    // Width 12 inverts the top edge and height 16 gives the left edge zero length, so both kinds
    // of empty rectangle are covered.
    ShadowFramePieces(ids, 12, 16, pieces);
    EXPECT_EQ(pieces[6].imageId, 1u);
    EXPECT_TRUE(CRect(pieces[6].rect).IsRectEmpty());  // top edge 8 .. 4
    EXPECT_TRUE(CRect(pieces[0].rect).IsRectEmpty());  // left edge 8 .. 8
    EXPECT_FALSE(CRect(pieces[1].rect).IsRectEmpty());
}

}  // namespace
