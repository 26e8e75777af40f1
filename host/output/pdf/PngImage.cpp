/*
 * Decodes PNG bytes through libpng's simplified API: the header is read first so that size and
 * format are settled before the pixel buffer is allocated, then interleaved samples are read and
 * alpha, if present, is split into its own plane.
 */
#include "PngImage.h"

#include <png.h>

namespace host::pdf {

// Both pointers must be set, and `out` must be fresh: the alpha branch appends to its strings, and
// the other leaves `alpha` as it was.
bool DecodePng(const std::string& data, DecodedImage* out, std::string* error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data.data(), data.size())) {
        *error = std::string("is a damaged PNG file (") + image.message + ")";
        return false;
    }
    const bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    const bool colour = (image.format & PNG_FORMAT_FLAG_COLOR) != 0;
    // Setting the format makes libpng expand palettes and reduce 16-bit samples to 8.
    image.format = (colour ? PNG_FORMAT_RGB : PNG_FORMAT_GRAY) | (alpha ? PNG_FORMAT_FLAG_ALPHA : 0);
    const uint64_t width = image.width, height = image.height;
    const uint64_t channels = (colour ? 3 : 1) + (alpha ? 1 : 0);
    if (width == 0 || height == 0 || width * height * channels > (uint64_t(1) << 31)) {
        png_image_free(&image);
        *error = "is a PNG file too large to place";
        return false;
    }
    std::string pixels(width * height * channels, '\0');
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        *error = std::string("is a damaged PNG file (") + image.message + ")";
        png_image_free(&image);
        return false;
    }
    DecodedImage& decoded = *out;
    decoded.width = int32_t(width);
    decoded.height = int32_t(height);
    decoded.components = colour ? 3 : 1;
    if (alpha) {
        // RGBA has 4 channels, so `inner` is 3: pixel 2 takes bytes 8 to 10 as colour and byte 11
        // as alpha.
        const uint64_t inner = channels - 1;
        decoded.pixels.reserve(width * height * inner);
        decoded.alpha.reserve(width * height);
        for (uint64_t i = 0; i < width * height; ++i) {
            decoded.pixels.append(pixels, i * channels, inner);
            decoded.alpha.push_back(pixels[i * channels + inner]);
        }
    } else {
        decoded.pixels = std::move(pixels);
    }
    return true;
}

}  // namespace host::pdf
