/*
 * Turns bytes into the letters of a 2-D bar-code font, QR Code through libqrencode and PDF417
 * through zint. Both encoders check their options, let the library build the symbol and append
 * letters only once that has succeeded, so a failed call leaves the caller's string as it was. QR
 * modules are packed four rows to a letter, while a PDF417 row becomes a line of its own. The
 * PDF417 path works on one zint symbol that outlives the call, so its rows must be copied out
 * before the next call clears it.
 */
#include "Encoder2D.h"

#include <array>
#include <cstring>
#include <cstdint>
#include <memory>

#include <qrencode.h>
#include <zint.h>

namespace encoder2d {

namespace {

// Appends the four-row letters of a matrix of `rows` x `columns` modules.
template <class IsDark>
void AppendMatrixLetters(int rows, int columns, IsDark isDark, std::string* letters) {
    // The line count is rounded up and each line has two more characters for CR LF: 21 rows of 21
    // columns reserve 6 * 23.
    letters->reserve(letters->size() + static_cast<std::size_t>((rows + 3) / 4) * static_cast<std::size_t>(columns + 2));
    for (int top = 0; top < rows; top += 4) {
        for (int column = 0; column < columns; ++column) {
            int value = 0;
            for (int i = 0; i < 4; ++i) {
                const int row = top + i;
                // The bound is tested before isDark, which is therefore never asked for a row
                // below the matrix: with 21 rows the last line reads row 20 and takes the next
                // three as light.
                const bool light = row >= rows || !isDark(row, column);
                // The top module ends up in the highest bit: dark above three light ones is 0111,
                // so 7 and the letter 'H'.
                value = value * 2 + (light ? 1 : 0);
            }
            letters->push_back(static_cast<char>('A' + value));
        }
        letters->append("\r\n");
    }
}

QRencodeMode QrencodeMode(QrMode mode) {
    switch (mode) {
        case QrMode::kAlphanumeric: return QR_MODE_AN;
        case QrMode::kNumeric: return QR_MODE_NUM;
        case QrMode::kByte: break;
    }
    return QR_MODE_8;
}

QRecLevel QrencodeLevel(QrLevel level) {
    switch (level) {
        case QrLevel::kL: return QR_ECLEVEL_L;
        case QrLevel::kM: return QR_ECLEVEL_M;
        case QrLevel::kH: return QR_ECLEVEL_H;
        case QrLevel::kQ: break;
    }
    return QR_ECLEVEL_Q;
}

// These deleters return the library's objects on every path out of EncodeQrCode, early failures
// included.
struct QrInputFree {
    void operator()(QRinput* input) const { QRinput_free(input); }
};
struct QrCodeFree {
    void operator()(QRcode* code) const { QRcode_free(code); }
};

// One zint symbol for the whole session: the library clears it between
// symbols, so nothing is allocated per symbol.
zint_symbol* SharedZintSymbol() {
    static std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    return symbol.get();
}


}  // namespace

bool EncodeQrCode(std::string_view data, const QrOptions& options, std::string* letters) {
    if (!letters || options.version < 0 || options.version > 40 || data.size() > 7089) return false;
    std::unique_ptr<QRinput, QrInputFree> input(QRinput_new2(options.version, QrencodeLevel(options.level)));
    if (!input) return false;
    // libqrencode (4.1.1) refuses every input with FNC1 in first position:
    // such data fails like any other the encoder cannot take.
    if (options.fnc1First && QRinput_setFNC1First(input.get()) != 0) return false;
    if (!data.empty() && QRinput_append(input.get(), QrencodeMode(options.mode), static_cast<int>(data.size()),
                                        reinterpret_cast<const unsigned char*>(data.data())) != 0)
        return false;
    std::unique_ptr<QRcode, QrCodeFree> code(QRcode_encodeInput(input.get()));
    if (!code) return false;
    // The library grows a version that is too small; a fixed version is exact.
    if (options.version != 0 && code->version != options.version) return false;
    const int width = code->width;
    const unsigned char* modules = code->data;
    // Only bit 0 tells dark from light; libqrencode keeps the module's role in the other bits.
    AppendMatrixLetters(width, width, [&](int row, int column) { return modules[row * width + column] & 1; },
                        letters);
    return true;
}

bool EncodePdf417(std::string_view data, const Pdf417Options& options, std::string* letters) {
    if (!letters || data.empty() || options.errorLevel < -1 || options.errorLevel > 8 || options.rows < 0 ||
        options.rows > 90 || options.columns < 0 || options.columns > 30)
        return false;
    zint_symbol* symbol = SharedZintSymbol();
    if (!symbol) return false;
    ZBarcode_Clear(symbol);
    // The symbol is shared between calls, so these fields are written each time and nothing set
    // for an earlier symbol carries over.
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
    // Codes below ZINT_ERROR are warnings, with which zint still delivers a symbol.
    if (result >= ZINT_ERROR) return false;
    // Eight modules at a time: each byte of a row gives eight letters.
    static const std::array<std::array<char, 8>, 256> kEightLetters = [] {
        std::array<std::array<char, 8>, 256> table{};
        // Bit 0 is the leftmost module: the byte 5 gives "APAPPPPP".
        for (int value = 0; value < 256; ++value)
            for (int bit = 0; bit < 8; ++bit) table[value][bit] = (value >> bit) & 1 ? 'A' : 'P';
        return table;
    }();
    const std::size_t width = static_cast<std::size_t>(symbol->width);
    const std::size_t start = letters->size();
    // The copy below writes whole groups of eight and may run past the row's width: 103 modules
    // take 13 copies, 104 letters. The surplus is overwritten by the line end, and the 8 spare
    // bytes keep the last row's copy inside the string.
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
