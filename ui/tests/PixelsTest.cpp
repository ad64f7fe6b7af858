// Pixel and geometry arithmetic: premultiplication, blending, PNG decoding bounds, nine-grid
// pieces and sprite cells.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include "platform/Geometry.h"
#include "ui/UIPixels.h"

namespace {

std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t>& rgba)
{
    int length = 0;
    unsigned char* png = stbi_write_png_to_mem(rgba.data(), width * 4, width, height, 4, &length);
    std::vector<uint8_t> bytes(png, png + length);
    STBIW_FREE(png);
    return bytes;
}

TEST(PremultiplyTest, Table)
{
    struct Row {
        uint8_t r, g, b, a;
        uint32_t stored;
    } rows[] = {
        {255, 0, 0, 128, 0x80800000},  // red at half alpha: red 128, alpha 128
        {10, 20, 30, 255, 0xFF0A141E},  // opaque: copied
        {255, 255, 255, 0, 0x00000000},
        {200, 100, 50, 1, 0x01000000},  // 200 * 1 / 255 = 0
        {255, 254, 1, 254, 0xFEFEFD00},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(PremultiplyRgba(row.r, row.g, row.b, row.a), row.stored)
            << int(row.r) << "," << int(row.g) << "," << int(row.b) << "," << int(row.a);
    }
}

TEST(PremultiplyTest, MaskAndAlphaFlag)
{
    const uint8_t opaque[] = {1, 2, 3, 255, 0, 0, 0, 255};
    uint32_t out[2];
    EXPECT_FALSE(ConvertRgbaToPremultiplied(opaque, 2, 0, out));  // mask 0 leaves opaque black alone
    EXPECT_EQ(out[1], 0xFF000000u);
    const uint8_t clear[] = {9, 9, 9, 0};
    EXPECT_TRUE(ConvertRgbaToPremultiplied(clear, 1, 0, out));
    EXPECT_EQ(out[0], 0u);
    EXPECT_TRUE(ConvertRgbaToPremultiplied(opaque, 2, 0xFF010203, out));  // masked pixel cleared
    EXPECT_EQ(out[0], 0u);
    EXPECT_EQ(out[1], 0xFF000000u);
}

TEST(BlendTest, PremultipliedSourceIsScaledOnce)
{
    // Half-transparent white stored premultiplied (128, 128, 128, 128) over opaque black:
    // the result is grey 128, not the 64 a second multiplication by alpha would give.
    const uint32_t source = 0x80808080;
    EXPECT_EQ(BlendPremultiplied(0xFF000000, source, 255), 0xFF808080u);
    // Opaque source replaces; transparent source keeps the destination.
    EXPECT_EQ(BlendPremultiplied(0xFF123456, 0xFFABCDEF, 255), 0xFFABCDEFu);
    EXPECT_EQ(BlendPremultiplied(0xFF123456, 0x00000000, 255), 0xFF123456u);
    // Constant alpha 0 keeps the destination whatever the source.
    EXPECT_EQ(BlendPremultiplied(0xFF123456, 0xFFFFFFFF, 0), 0xFF123456u);
    uint32_t row[2] = {0xFF000000, 0xFFFFFFFF};
    const uint32_t src[2] = {0xFFFFFFFF, 0x00000000};
    BlendRow(row, src, 2, 255);
    EXPECT_EQ(row[0], 0xFFFFFFFFu);
    EXPECT_EQ(row[1], 0xFFFFFFFFu);
}

TEST(DecodeTest, PngIntoPremultipliedPixels)
{
    const std::vector<uint8_t> rgba = {255, 0, 0, 128, 0, 255, 0, 255, 0, 0, 255, 255, 1, 2, 3, 0};
    const std::vector<uint8_t> png = EncodePng(2, 2, rgba);
    TDecodedImage image;
    ASSERT_TRUE(DecodePngImage(png.data(), png.size(), 0, image));
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 2);
    EXPECT_TRUE(image.hasAlpha);
    EXPECT_EQ(image.pixels, (std::vector<uint32_t>{0x80800000, 0xFF00FF00, 0xFF0000FF, 0x00000000}));
}

TEST(DecodeTest, RefusesTruncatedOtherFormatsAndOversizedImages)
{
    const std::vector<uint8_t> rgba(4 * 3 * 3, 200);
    const std::vector<uint8_t> png = EncodePng(3, 3, rgba);
    TDecodedImage image;
    // Every prefix that ends before the image data is complete (the last 12 bytes are the
    // closing IEND chunk, which the decoder does not need).
    for (size_t length = 0; length + 12 < png.size(); ++length) {
        std::vector<uint8_t> prefix(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_FALSE(DecodePngImage(prefix.empty() ? nullptr : prefix.data(), prefix.size(), 0, image)) << length;
        EXPECT_TRUE(image.pixels.empty());
    }
    // A BMP header is not a PNG.
    const uint8_t bmp[] = {'B', 'M', 0x3A, 0, 0, 0, 0, 0, 0, 0, 0x36, 0, 0, 0, 0x28, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0,
                           1, 0, 24, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0x13, 0x0B, 0, 0, 0x13, 0x0B, 0, 0, 0, 0, 0, 0,
                           0, 0, 0, 0, 0, 0, 255, 0};
    EXPECT_FALSE(DecodePngImage(bmp, sizeof bmp, 0, image));

    // A header announcing 8193 x 1 (and 4096 x 4097, over the pixel bound) is refused before
    // any pixel memory is made.
    for (auto [w, h] : {std::pair<uint32_t, uint32_t>{8193, 1}, {4096, 4097}}) {
        std::vector<uint8_t> big = png;
        auto put32 = [&](size_t at, uint32_t v) {
            big[at] = uint8_t(v >> 24);
            big[at + 1] = uint8_t(v >> 16);
            big[at + 2] = uint8_t(v >> 8);
            big[at + 3] = uint8_t(v);
        };
        put32(16, w);
        put32(20, h);
        EXPECT_FALSE(DecodePngImage(big.data(), big.size(), 0, image)) << w << "x" << h;
    }
}

TEST(NineGridTest, SpecimenPieces)
{
    // Corners 4 x 3 in a cell of 12 x 29 drawn into 100 x 40.
    TNineGrid grid{12, 29, 4, 3, 4, 3, 4, 3, 4, 3};
    TNineGridPiece pieces[9];
    ASSERT_EQ(NineGridPieces(grid, RECT{0, 0, 100, 40}, 0, false, false, pieces), 9);
    struct Expect {
        CRect source, destination;
        bool stretched;
    } expected[9] = {
        {CRect(0, 0, 4, 3), CRect(0, 0, 4, 3), false},        // top-left
        {CRect(4, 0, 8, 3), CRect(4, 0, 96, 3), true},        // top: 92 x 3 from 4 x 3
        {CRect(8, 0, 12, 3), CRect(96, 0, 100, 3), false},    // top-right
        {CRect(0, 3, 4, 26), CRect(0, 3, 4, 37), true},       // left: 4 x 34 from 4 x 23
        {CRect(4, 3, 8, 26), CRect(4, 3, 96, 37), true},      // centre: 92 x 34 from 4 x 23
        {CRect(8, 3, 12, 26), CRect(96, 3, 100, 37), true},   // right
        {CRect(0, 26, 4, 29), CRect(0, 37, 4, 40), false},    // bottom-left
        {CRect(4, 26, 8, 29), CRect(4, 37, 96, 40), true},    // bottom
        {CRect(8, 26, 12, 29), CRect(96, 37, 100, 40), false} // bottom-right
    };
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(CRect(pieces[i].source), expected[i].source) << i;
        EXPECT_EQ(CRect(pieces[i].destination), expected[i].destination) << i;
        EXPECT_EQ(pieces[i].stretched, expected[i].stretched) << i;
    }
}

TEST(NineGridTest, CellsAndTopRowVariations)
{
    TNineGrid grid{12, 12, 4, 4, 4, 4, 4, 4, 4, 4};
    TNineGridPiece pieces[9];
    ASSERT_EQ(NineGridPieces(grid, RECT{10, 10, 108, 38}, 2, false, false, pieces), 9);
    EXPECT_EQ(CRect(pieces[0].source), CRect(24, 0, 28, 4));  // shifted by 2 cells of 12
    EXPECT_EQ(CRect(pieces[8].source), CRect(32, 8, 36, 12));

    ASSERT_EQ(NineGridPieces(grid, RECT{0, 0, 50, 30}, 0, true, false, pieces), 6);
    EXPECT_EQ(CRect(pieces[0].destination), CRect(0, 0, 4, 26));  // left edge from the top
    EXPECT_EQ(CRect(pieces[1].destination), CRect(4, 0, 46, 26));

    TNineGrid thin{16, 16, 2, 2, 2, 2, 3, 5, 3, 5};
    ASSERT_EQ(NineGridPieces(thin, RECT{0, 0, 50, 30}, 0, true, true, pieces), 7);
    EXPECT_EQ(CRect(pieces[0].source), CRect(3, 11, 13, 16));    // the bottom piece...
    EXPECT_EQ(CRect(pieces[0].destination), CRect(0, 0, 50, 5)); // ...across the top
    EXPECT_EQ(CRect(pieces[1].destination), CRect(0, 5, 2, 25)); // middle row below it
}

TEST(ButtonCellTest, StateSelectsTheCell)
{
    struct Row {
        bool enabled;
        BYTE state;
        int cell;
    } rows[] = {
        {true, 0, 0},
        {true, UISTATE_HOT, 1},
        {true, UISTATE_CAPTURED, 0},
        {true, UISTATE_PUSHED | UISTATE_CAPTURED | UISTATE_HOT, 2},
        {false, UISTATE_PUSHED | UISTATE_HOT, 3},
        {false, 0, 3},
    };
    for (const Row& row : rows) EXPECT_EQ(ButtonStateCell(row.enabled, row.state), row.cell) << int(row.state);
    // A disabled 60 x 24 button draws 180, 0 to 240, 24 of its strip.
    const int cell = ButtonStateCell(false, 0);
    EXPECT_EQ(CRect(cell * 60, 0, cell * 60 + 60, 24), CRect(180, 0, 240, 24));
}

}  // namespace
