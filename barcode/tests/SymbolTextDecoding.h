// Symbol text decoded again: the letters of the 2-D font turned back into
// modules (encoding/SymbolModules.h), drawn with a quiet zone and read with
// zxing-cpp.
#pragma once

#include <string>
#include <vector>

#include <ZXing/ReadBarcode.h>

#include "encoding/SymbolModules.h"

namespace quadrixtest {

// The lines of a symbol text, each without its CR LF.
inline std::vector<std::string> SymbolLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos) break;
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

// What zxing-cpp reads from the symbol; not valid when it reads none.
inline ZXing::Result ReadSymbolText(const std::string& text, ZXing::BarcodeFormat format) {
    ::SymbolModules m;
    SymbolModulesOfText(text, &m);
    if (m.rows == 0 || m.columns == 0) return ZXing::Result();
    const int scale = 4, quiet = 6;
    const int width = (m.columns + 2 * quiet) * scale, height = (m.rows + 2 * quiet) * scale;
    std::vector<uint8_t> pixels(static_cast<std::size_t>(width * height), 255);
    for (int r = 0; r < m.rows; ++r)
        for (int c = 0; c < m.columns; ++c)
            if (m.dark[static_cast<std::size_t>(r * m.columns + c)])
                for (int y = 0; y < scale; ++y)
                    for (int x = 0; x < scale; ++x)
                        pixels[static_cast<std::size_t>(((r + quiet) * scale + y) * width + (c + quiet) * scale + x)] =
                            0;
    ZXing::DecodeHints hints;
    hints.setFormats(format);
    hints.setTryHarder(true);
    return ZXing::ReadBarcode(ZXing::ImageView(pixels.data(), width, height, ZXing::ImageFormat::Lum), hints);
}

// The bytes zxing-cpp reads from the symbol, and whether it read one.
inline bool DecodeSymbolText(const std::string& text, ZXing::BarcodeFormat format, std::string* bytes) {
    const ZXing::Result result = ReadSymbolText(text, format);
    if (!result.isValid()) return false;
    const ZXing::ByteArray& read = result.bytes();
    bytes->assign(read.begin(), read.end());
    return true;
}

}  // namespace quadrixtest
