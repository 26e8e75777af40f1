// Symbol text decoded again: the letters of the 2-D font are turned back
// into modules (each letter one column of four modules, 'A' + 8 top light
// ... + 1 bottom light; spaces ignored), drawn with a quiet zone and read
// with zxing-cpp.
#pragma once

#include <string>
#include <vector>

#include <ZXing/ReadBarcode.h>

namespace quadrixtest {

struct SymbolModules {
    int rows = 0;
    int columns = 0;
    std::vector<uint8_t> dark;  // row-major
};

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

inline SymbolModules ModulesOfSymbolText(const std::string& text) {
    SymbolModules m;
    std::vector<std::string> lines = SymbolLines(text);
    for (std::string& line : lines) {
        while (!line.empty() && line.back() == ' ') line.pop_back();
        m.columns = std::max<int>(m.columns, static_cast<int>(line.size()));
    }
    m.rows = static_cast<int>(lines.size()) * 4;
    m.dark.assign(static_cast<std::size_t>(m.rows * m.columns), 0);
    for (std::size_t l = 0; l < lines.size(); ++l)
        for (std::size_t c = 0; c < lines[l].size(); ++c) {
            const int value = lines[l][c] - 'A';
            for (int i = 0; i < 4; ++i) {
                const bool light = (value >> (3 - i)) & 1;
                m.dark[(l * 4 + static_cast<std::size_t>(i)) * static_cast<std::size_t>(m.columns) + c] = !light;
            }
        }
    return m;
}

// The bytes zxing-cpp reads from the symbol, and whether it read one.
inline bool DecodeSymbolText(const std::string& text, ZXing::BarcodeFormat format, std::string* bytes) {
    const SymbolModules m = ModulesOfSymbolText(text);
    if (m.rows == 0 || m.columns == 0) return false;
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
    const ZXing::Result result =
        ZXing::ReadBarcode(ZXing::ImageView(pixels.data(), width, height, ZXing::ImageFormat::Lum), hints);
    if (!result.isValid()) return false;
    const ZXing::ByteArray& read = result.bytes();
    bytes->assign(read.begin(), read.end());
    return true;
}

}  // namespace quadrixtest
