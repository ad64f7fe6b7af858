// PNG decoding with stb_image, limited to PNG and bounded before any pixel memory is made.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_HDR
#define STBI_NO_LINEAR
// stb_image applies this limit to each side by itself while it reads the PNG header.
#define STBI_MAX_DIMENSIONS 8192
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb_image.h>
#pragma GCC diagnostic pop

#include <climits>

#include "ui/UIPixels.h"

bool DecodePngImage(const uint8_t* data, size_t size, uint32_t mask, TDecodedImage& image)
{
    // Reset first, so a false return never leaves the caller's old picture in place.
    image = TDecodedImage();
    // stb_image takes the length as an int; a larger size would not survive the cast below.
    if (!data || size == 0 || size > static_cast<size_t>(INT_MAX)) return false;
    const int length = static_cast<int>(size);
    int width = 0, height = 0, channels = 0;
    // The header alone first: the bounds are checked before the pixels are decoded.
    if (!stbi_info_from_memory(data, length, &width, &height, &channels)) return false;
    if (width <= 0 || height <= 0 || width > kMaxImageDimension || height > kMaxImageDimension) return false;
    // Both sides can pass their own limit while the area does not, so the product is bounded too.
    const size_t pixelCount = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (pixelCount > kMaxImagePixels) return false;

    stbi_uc* rgba = stbi_load_from_memory(data, length, &width, &height, &channels, 4);
    if (!rgba) return false;
    // The second call wrote width and height again. The buffer below is sized by pixelCount, so a
    // different area would make the copy run past one of the two.
    if (static_cast<size_t>(width) * static_cast<size_t>(height) != pixelCount) {
        stbi_image_free(rgba);
        return false;
    }
    image.pixels.resize(pixelCount);
    image.hasAlpha = ConvertRgbaToPremultiplied(rgba, pixelCount, mask, image.pixels.data());
    image.width = width;
    image.height = height;
    stbi_image_free(rgba);
    return true;
}
