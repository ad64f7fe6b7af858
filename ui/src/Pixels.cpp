/*
 * Turns straight RGBA bytes into premultiplied 32-bit pixels, blends such pixels, and computes the
 * rectangles and cell numbers used to draw stretched images and buttons.
 * ConvertRgbaToPremultiplied yields the form BlendPremultiplied needs as its source, so conversion
 * has to come before blending. The geometry half touches no pixels: NineGridPieces fills the
 * caller's array with source and destination pairs and returns how many it wrote. Nothing is
 * shared between calls.
 */
#include "ui/UIPixels.h"

// Packs as 0xAARRGGBB. The division truncates: 255 at alpha 128 gives 128, while 200 at alpha 1
// gives 0.
uint32_t PremultiplyRgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    if (a != 255) {
        r = static_cast<uint8_t>(r * a / 255);
        g = static_cast<uint8_t>(g * a / 255);
        b = static_cast<uint8_t>(b * a / 255);
    }
    return static_cast<uint32_t>(b) | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(r) << 16 |
           static_cast<uint32_t>(a) << 24;
}

bool ConvertRgbaToPremultiplied(const uint8_t* rgba, size_t pixelCount, uint32_t mask, uint32_t* out)
{
    bool hasAlpha = false;
    for (size_t i = 0; i < pixelCount; ++i) {
        const uint8_t* p = rgba + i * 4;
        uint32_t pixel = PremultiplyRgba(p[0], p[1], p[2], p[3]);
        if (p[3] != 255) hasAlpha = true;
        // The mask is compared after premultiplication, so it must be given in the packed,
        // premultiplied form. A mask of 0 matches just pixels that are already 0 and changes
        // nothing.
        if (pixel == mask) {
            pixel = 0;
            hasAlpha = true;
        }
        out[i] = pixel;
    }
    return hasAlpha;
}

uint32_t BlendPremultiplied(uint32_t destination, uint32_t source, uint8_t constantAlpha)
{
    // The source is already multiplied by its own alpha: scale it by the constant alpha only,
    // and let the destination through by what the scaled source alpha leaves.
    uint32_t result = 0;
    // Adding 127 rounds to nearest. The channels below truncate, so a source channel no larger
    // than its alpha stays within the scaled alpha.
    const uint32_t sourceAlpha = ((source >> 24) * constantAlpha + 127) / 255;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t s = ((source >> shift) & 0xFF) * constantAlpha / 255;
        const uint32_t d = (destination >> shift) & 0xFF;
        uint32_t c = s + (d * (255 - sourceAlpha) + 127) / 255;
        // Reached when a source channel exceeds its alpha: 0x00FFFFFF over white sums to 510, and
        // the excess would spill into the next channel.
        if (c > 255) c = 255;
        result |= c << shift;
    }
    return result;
}

void BlendRow(uint32_t* destination, const uint32_t* source, int count, uint8_t constantAlpha)
{
    for (int i = 0; i < count; ++i) destination[i] = BlendPremultiplied(destination[i], source[i], constantAlpha);
}

namespace {

RECT Box(int x, int y, int cx, int cy) { return RECT{x, y, x + cx, y + cy}; }
RECT Edges(int l, int t, int r, int b) { return RECT{l, t, r, b}; }

}  // namespace

// Writes 9 pieces normally, 6 with noTopRow and 7 with bottomEdgeOnTop, which wins when both are
// set. Corners keep their size; edges and centre are marked stretched.
int NineGridPieces(const TNineGrid& g, const RECT& d, int cell, bool noTopRow, bool bottomEdgeOnTop,
                   TNineGridPiece pieces[9])
{
    const int W = g.cellWidth, H = g.cellHeight;
    const RECT topLeft = Box(0, 0, g.tlWidth, g.tlHeight);
    const RECT top = Box(g.tlWidth, 0, W - g.tlWidth - g.trWidth, g.tlHeight);
    const RECT topRight = Box(W - g.trWidth, 0, g.trWidth, g.trHeight);
    const RECT left = Box(0, g.tlHeight, g.tlWidth, H - g.tlHeight - g.blHeight);
    const RECT centre = Box(g.tlWidth, g.tlHeight, W - g.tlWidth - g.trWidth, H - g.tlHeight - g.blHeight);
    const RECT right = Box(W - g.trWidth, g.trHeight, g.trWidth, H - g.trHeight - g.brHeight);
    const RECT bottomLeft = Box(0, H - g.blHeight, g.blWidth, g.blHeight);
    const RECT bottom = Box(g.blWidth, H - g.blHeight, W - g.blWidth - g.brWidth, g.blHeight);
    const RECT bottomRight = Box(W - g.brWidth, H - g.brHeight, g.brWidth, g.brHeight);

    int n = 0;
    auto add = [&](const RECT& source, const RECT& destination, bool stretched) {
        RECT shifted = source;
        // Cells lie side by side, so just the x coordinates move: cell 2 of width 12 starts at 24.
        shifted.left += cell * W;
        shifted.right += cell * W;
        pieces[n++] = TNineGridPiece{shifted, destination, stretched};
    };

    // Where the middle row starts, and how far down each column's top reaches.
    int middleTop = d.top + g.tlHeight;
    // The right column has its own start because its top corner may differ in height from the left
    // one.
    int rightTop = d.top + g.trHeight;
    if (bottomEdgeOnTop) {
        add(bottom, Edges(d.left, d.top, d.right, d.top + g.blHeight), true);
        middleTop = rightTop = d.top + g.blHeight;
    } else if (noTopRow) {
        middleTop = rightTop = d.top;
    } else {
        add(topLeft, Box(d.left, d.top, g.tlWidth, g.tlHeight), false);
        add(top, Edges(d.left + g.tlWidth, d.top, d.right - g.trWidth, d.top + g.tlHeight), true);
        add(topRight, Box(d.right - g.trWidth, d.top, g.trWidth, g.trHeight), false);
    }
    add(left, Edges(d.left, middleTop, d.left + g.tlWidth, d.bottom - g.blHeight), true);
    add(centre, Edges(d.left + g.tlWidth, middleTop, d.right - g.trWidth, d.bottom - g.blHeight), true);
    add(right, Edges(d.right - g.trWidth, rightTop, d.right, d.bottom - g.brHeight), true);
    add(bottomLeft, Box(d.left, d.bottom - g.blHeight, g.blWidth, g.blHeight), false);
    add(bottom, Edges(d.left + g.blWidth, d.bottom - g.blHeight, d.right - g.brWidth, d.bottom), true);
    add(bottomRight, Box(d.right - g.brWidth, d.bottom - g.brHeight, g.brWidth, g.brHeight), false);
    return n;
}

int ButtonStateCell(bool enabled, BYTE state)
{
    // Order sets priority: disabled beats pushed, and pushed beats hot.
    if (!enabled) return 3;
    if (state & UISTATE_PUSHED) return 2;
    if (state & UISTATE_HOT) return 1;
    return 0;
}
