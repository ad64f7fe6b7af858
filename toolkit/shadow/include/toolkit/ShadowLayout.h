// Where the pieces of a frame shadow go: the eight edge and corner images around a window.
//   TShadowImages, TShadowPiece
#pragma once

#include "platform/Geometry.h"

// Resource ids ("PNG") of the shadow images; the hall's by default, the login view has its own.
struct TShadowImages {
    UINT shade = 10067;  // whole-window shade of CShadowDlg
    UINT left = 10080;
    UINT topLeft = 10081;
    UINT bottomLeft = 10082;
    UINT top = 10083;
    UINT bottom = 10084;
    UINT right = 10085;
    UINT topRight = 10086;
    UINT bottomRight = 10087;
};

struct TShadowPiece {
    UINT imageId;
    RECT rect;
};

// The eight pieces for a client area of cx x cy, in the order the frame shadow makes them:
// left edge, top-left, bottom-left, right edge, top-right, bottom-right, top edge, bottom
// edge. Corners are 8 x 8, edges 5 deep; below 16 pixels the edges have no length.
void ShadowFramePieces(const TShadowImages& images, int cx, int cy, TShadowPiece pieces[8]);
