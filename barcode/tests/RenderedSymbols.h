// Symbols read back from a render: a raw grey image (PGM "P5", as
// Ghostscript's pgmraw device writes it) given a white quiet zone and read
// with zxing-cpp, every symbol it finds.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <ZXing/ReadBarcode.h>

namespace quadrixtest {

struct GreyImage {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // rows of `width` bytes, 0 black
};

// "P5", width, height, maximum (comments between), one whitespace, pixels.
inline bool ReadPgm(const std::string& bytes, GreyImage* image) {
    std::istringstream header(bytes);
    std::string magic, word;
    std::vector<int> numbers;
    header >> magic;
    while (numbers.size() < 3 && header >> word) {
        if (word[0] == '#') {
            std::getline(header, word);
            continue;
        }
        numbers.push_back(std::stoi(word));
    }
    if (magic != "P5" || numbers.size() != 3 || numbers[0] <= 0 || numbers[1] <= 0 || numbers[2] != 255) return false;
    const std::size_t start = static_cast<std::size_t>(header.tellg()) + 1;
    const std::size_t size = static_cast<std::size_t>(numbers[0]) * static_cast<std::size_t>(numbers[1]);
    if (bytes.size() < start + size) return false;
    image->width = numbers[0];
    image->height = numbers[1];
    image->pixels.assign(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                         bytes.begin() + static_cast<std::ptrdiff_t>(start + size));
    return true;
}

// The image inside a white border `pad` pixels wide.
inline GreyImage WithQuietZone(const GreyImage& image, int pad) {
    GreyImage out;
    out.width = image.width + 2 * pad;
    out.height = image.height + 2 * pad;
    out.pixels.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height), 255);
    for (int y = 0; y < image.height; ++y)
        std::memcpy(&out.pixels[static_cast<std::size_t>((y + pad) * out.width + pad)],
                    &image.pixels[static_cast<std::size_t>(y * image.width)], static_cast<std::size_t>(image.width));
    return out;
}

// The part of the image from (x, y), `width` by `height` pixels, cut to the
// image: a symbol is looked for where it should be, as a reader is held
// over it (zxing-cpp misses a symbol far from the middle of a large page).
inline GreyImage Cropped(const GreyImage& image, int x, int y, int width, int height) {
    GreyImage out;
    const int x0 = std::clamp(x, 0, image.width), y0 = std::clamp(y, 0, image.height);
    out.width = std::clamp(x + width, 0, image.width) - x0;
    out.height = std::clamp(y + height, 0, image.height) - y0;
    for (int row = y0; row < y0 + out.height; ++row) {
        const auto first = image.pixels.begin() + static_cast<std::ptrdiff_t>(row * image.width + x0);
        out.pixels.insert(out.pixels.end(), first, first + out.width);
    }
    return out;
}

struct FoundSymbol {
    ZXing::BarcodeFormat format;
    std::string bytes;
};

// Every symbol of `formats` in the image, with the bytes it carries.
inline std::vector<FoundSymbol> FindSymbols(const GreyImage& image, ZXing::BarcodeFormats formats) {
    ZXing::DecodeHints hints;
    hints.setFormats(formats);
    hints.setTryHarder(true);
    std::vector<FoundSymbol> found;
    for (const ZXing::Result& result :
         ZXing::ReadBarcodes(ZXing::ImageView(image.pixels.data(), image.width, image.height, ZXing::ImageFormat::Lum),
                             hints))
        if (result.isValid()) found.push_back({result.format(), std::string(result.bytes().begin(), result.bytes().end())});
    return found;
}

}  // namespace quadrixtest
