// The framework's pixel and geometry arithmetic, free of any drawing call: PNG decoding into
// premultiplied pixels, blending, nine-grid pieces and sprite-cell choice.
//   TDecodedImage, TNineGrid, TNineGridPiece
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ui/UITypes.h"

// Button state flags shared by labels and buttons.
enum : BYTE { UISTATE_HOT = 0x08, UISTATE_PUSHED = 0x10, UISTATE_CAPTURED = 0x80 };

// One RGBA pixel as the framework stores it: 32-bit BGRA with premultiplied colour (blue in
// the low byte, alpha in the high byte). Opaque pixels keep their colour; others get
// channel * alpha / 255.
uint32_t PremultiplyRgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a);

// Converts decoded RGBA bytes in place of out; a pixel whose stored value equals the mask
// colour becomes 0. Returns whether any pixel is not opaque (or was masked).
bool ConvertRgbaToPremultiplied(const uint8_t* rgba, size_t pixelCount, uint32_t mask, uint32_t* out);

// Source-over of a premultiplied source pixel with a constant alpha onto a destination pixel.
uint32_t BlendPremultiplied(uint32_t destination, uint32_t source, uint8_t constantAlpha);
// The same over a run of pixels.
void BlendRow(uint32_t* destination, const uint32_t* source, int count, uint8_t constantAlpha);

// The framework's bounds on decoded images.
const int kMaxImageDimension = 8192;
const size_t kMaxImagePixels = 16u * 1024u * 1024u;

struct TDecodedImage {
    int width = 0;
    int height = 0;
    bool hasAlpha = false;
    std::vector<uint32_t> pixels;  // premultiplied BGRA, top-down
};

// Decodes a PNG (no other format) into premultiplied pixels; false for anything that is not a
// PNG within the bounds above.
bool DecodePngImage(const uint8_t* data, size_t size, uint32_t mask, TDecodedImage& image);

// A nine-grid cell: its size and the four corner sizes.
struct TNineGrid {
    int cellWidth = 1, cellHeight = 1;
    int tlWidth = 0, tlHeight = 0;
    int trWidth = 0, trHeight = 0;
    int blWidth = 0, blHeight = 0;
    int brWidth = 0, brHeight = 0;
};

// One piece to draw: from the source rectangle of the image into the destination.
struct TNineGridPiece {
    RECT source;
    RECT destination;
    bool stretched;
};

// The pieces of a nine-grid drawn into dest, sources shifted to sprite cell `cell`. With
// noTopRow the top row is left out; with bottomEdgeOnTop the bottom piece is stretched over
// the whole width at the top instead. Returns the number of pieces written (at most 9).
int NineGridPieces(const TNineGrid& grid, const RECT& dest, int cell, bool noTopRow, bool bottomEdgeOnTop,
                   TNineGridPiece pieces[9]);

// Sprite cell of a four-state button: 3 disabled, 2 pushed, 1 hot, 0 normal.
int ButtonStateCell(bool enabled, BYTE state);
