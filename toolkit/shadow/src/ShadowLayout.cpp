/*
 * Computes the frame pieces by plain arithmetic from the client size.
 */
#include "toolkit/ShadowLayout.h"

void ShadowFramePieces(const TShadowImages& ids, int cx, int cy, TShadowPiece pieces[8])
{
    // With cy 340 the left edge runs from 8 to 332; below 16 its bottom lies above its top.
    pieces[0] = {ids.left, RECT{0, 8, 5, cy - 8}};
    pieces[1] = {ids.topLeft, RECT{0, 0, 8, 8}};
    pieces[2] = {ids.bottomLeft, RECT{0, cy - 8, 8, cy}};
    pieces[3] = {ids.right, RECT{cx - 5, 8, cx, cy - 8}};
    pieces[4] = {ids.topRight, RECT{cx - 8, 0, cx, 8}};
    pieces[5] = {ids.bottomRight, RECT{cx - 8, cy - 8, cx, cy}};
    pieces[6] = {ids.top, RECT{8, 0, cx - 8, 5}};
    pieces[7] = {ids.bottom, RECT{8, cy - 5, cx - 8, cy}};
}
