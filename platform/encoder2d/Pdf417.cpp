// PDF417 symbols over zint, its rows turned into the font's letters.
#include "Encoder2D.h"

#include <array>
#include <cstring>
#include <memory>

#include <zint.h>

namespace encoder2d {

namespace {

// One zint symbol for the whole session: the library clears it between
// symbols, so nothing is allocated per symbol.
zint_symbol* SharedZintSymbol() {
    static std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    return symbol.get();
}

}  // namespace

bool EncodePdf417(std::string_view data, const Pdf417Options& options, std::string* letters) {
    if (!letters || data.empty() || options.errorLevel < -1 || options.errorLevel > 8 || options.rows < 0 ||
        options.rows > 90 || options.columns < 0 || options.columns > 30)
        return false;
    zint_symbol* symbol = SharedZintSymbol();
    if (!symbol) return false;
    ZBarcode_Clear(symbol);
    symbol->symbology = options.truncated ? BARCODE_PDF417COMP : BARCODE_PDF417;
    symbol->input_mode = DATA_MODE;
    symbol->option_1 = options.errorLevel;
    symbol->option_2 = options.columns;
    symbol->option_3 = options.rows;
    symbol->whitespace_width = 0;
    symbol->whitespace_height = 0;
    symbol->border_width = 0;
    symbol->show_hrt = 0;
    const int result =
        ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
    if (result >= ZINT_ERROR) return false;
    // Eight modules at a time: each byte of a row gives eight letters.
    static const std::array<std::array<char, 8>, 256> kEightLetters = [] {
        std::array<std::array<char, 8>, 256> table{};
        for (int value = 0; value < 256; ++value)
            for (int bit = 0; bit < 8; ++bit) table[value][bit] = (value >> bit) & 1 ? 'A' : 'P';
        return table;
    }();
    const std::size_t width = static_cast<std::size_t>(symbol->width);
    const std::size_t start = letters->size();
    letters->resize(start + static_cast<std::size_t>(symbol->rows) * (width + 3) + 8);
    char* out = letters->data() + start;
    for (int row = 0; row < symbol->rows; ++row) {
        const unsigned char* bits = symbol->encoded_data[row];
        for (std::size_t at = 0; at < width; at += 8) std::memcpy(out + at, kEightLetters[bits[at >> 3]].data(), 8);
        out += width;
        *out++ = ' ';
        *out++ = '\r';
        *out++ = '\n';
    }
    letters->resize(static_cast<std::size_t>(out - letters->data()));
    return true;
}

}  // namespace encoder2d
