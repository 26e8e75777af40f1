// Record data turned into a bar code's font text, as a merge gives it: the
// first two bytes choose the symbology, the encodation and the size (Data
// Matrix encoding and format, QR version, PDF417 compaction), the line-break
// mode and whether tilde codes are read; the rest is the data. Whatever the
// data, the text is empty (the encoding failed) or whole lines of the font's
// letters, each ending CR LF; a Data Matrix symbol is one of the standard's
// sizes, and its hexadecimal form fails only with its message.
#include <cstdlib>
#include <string>
#include <string_view>

#include "encoding/SymbolEncoding.h"
#include "encoding/SymbolModules.h"

namespace {

struct Shape {
    std::size_t lines = 0, width = 0;
};

// False where the text is not whole lines of equal width, letters 'A' to
// 'P' (and for PDF417 a space before the line end).
bool ShapeOf(const std::string& text, bool pdf417, Shape* shape) {
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos || end == at) return false;
        std::size_t width = end - at;
        if (pdf417) {
            if (text[end - 1] != ' ') return false;
            --width;
        }
        for (std::size_t i = at; i < at + width; ++i)
            if (text[i] < 'A' || text[i] > 'P') return false;
        if (shape->lines > 0 && width != shape->width) return false;
        shape->width = width;
        ++shape->lines;
        at = end + 2;
    }
    return true;
}

bool IsDataMatrixSize(const Shape& shape) {
    static const int kSizes[][2] = {{10, 10},   {12, 12},   {14, 14},   {16, 16},   {18, 18},  {20, 20},
                                    {22, 22},   {24, 24},   {26, 26},   {32, 32},   {36, 36},  {40, 40},
                                    {44, 44},   {48, 48},   {52, 52},   {64, 64},   {72, 72},  {80, 80},
                                    {88, 88},   {96, 96},   {104, 104}, {120, 120}, {132, 132}, {144, 144},
                                    {8, 18},    {8, 32},    {12, 26},   {12, 36},   {16, 36},  {16, 48}};
    for (const auto& size : kSizes)
        if (shape.lines == static_cast<std::size_t>((size[0] + 3) / 4) && shape.width == static_cast<std::size_t>(size[1]))
            return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 2 || size > 4096) return 0;
    BarcodeDefinition d;
    SetDefaultBarcodeDefinition(d);
    d.symbology = data[0] % 3;
    d.lineBreakMode = (data[0] / 3) % 4;
    d.dmEncoding = data[1] % 6;
    d.dmFormat = data[1] / 6 % 32;
    d.qrVersion = data[1] % 41;
    d.pdf417Encoding = data[1] % 3;
    const std::string_view input(reinterpret_cast<const char*>(data + 2), size - 2);
    SymbolMessage message;
    const std::string text = EncodeBarcodeText(input, d, &message);
    if (message.key && !text.empty()) std::abort();
    if (text.empty()) return 0;
    Shape shape;
    if (!ShapeOf(text, d.symbology == kSymbologyPDF417, &shape)) std::abort();
    if (d.symbology == kSymbologyDataMatrix) {
        if (!IsDataMatrixSize(shape)) std::abort();
        SymbolModules modules;
        SymbolModulesOfText(text, &modules);
        if (modules.columns != static_cast<int32_t>(shape.width)) std::abort();
    }
    return 0;
}
