// QR Code symbols, built here from the data to the font's letters: the
// data codewords (QrCodeCodewords), the blocks and their error correction
// (QrCodeReedSolomon), the module layout of the version (QrCodeLayout) and
// the best of the eight masks (QrCodeMasks), all on the stack and in tables
// built once.
#include <array>

#include "Encoder2D.h"
#include "QrCodeCodewords.h"
#include "QrCodeLayout.h"
#include "QrCodeMasks.h"
#include "QrCodeReedSolomon.h"

namespace encoder2d {

namespace {

qrcode::Mode ModeOf(QrMode mode) {
    switch (mode) {
        case QrMode::kNumeric: return qrcode::Mode::kNumeric;
        case QrMode::kAlphanumeric: return qrcode::Mode::kAlphanumeric;
        case QrMode::kByte: break;
    }
    return qrcode::Mode::kByte;
}

int LevelIndex(QrLevel level) {
    switch (level) {
        case QrLevel::kL: return 0;
        case QrLevel::kM: return 1;
        case QrLevel::kH: return 3;
        case QrLevel::kQ: break;
    }
    return 2;
}

// The letter of four modules, bit 0 the top one, a set bit dark.
constexpr std::array<char, 16> kLetterOfNibble = [] {
    std::array<char, 16> letters{};
    for (int dark = 0; dark < 16; ++dark) {
        int value = 0;
        for (int row = 0; row < 4; ++row) value = value * 2 + (((dark >> row) & 1) ? 0 : 1);
        letters[static_cast<std::size_t>(dark)] = static_cast<char>('A' + value);
    }
    return letters;
}();

}  // namespace

bool EncodeQrCode(std::string_view data, const QrOptions& options, std::string* letters) {
    if (!letters || options.version < 0 || options.version > qrcode::kVersions) return false;
    const int level = LevelIndex(options.level);
    uint8_t dataCodewords[qrcode::kMaxDataCodewords];
    const int version =
        qrcode::EncodeCodewords(data, ModeOf(options.mode), options.fnc1First, level, options.version, dataCodewords);
    if (version == 0) return false;
    uint8_t codewords[qrcode::kMaxCodewords];
    qrcode::InterleaveWithCorrection(version, level, dataCodewords, codewords);

    // The codeword bits in their modules, unmasked; remainder bits stay
    // light.
    const qrcode::VersionLayout& layout = qrcode::LayoutOf(version);
    const int size = layout.size;
    qrcode::ModuleLine rows[qrcode::kMaxSize], columns[qrcode::kMaxSize];
    for (int n = 0; n < size; ++n) rows[n] = columns[n] = qrcode::ModuleLine{};
    const int total = qrcode::TotalCodewords(version);
    const uint16_t* placement = layout.placement.data();
    for (int i = 0; i < total; ++i) {
        const unsigned byte = codewords[i];
        if (byte == 0) continue;
        for (int bit = 0; bit < 8; ++bit)
            if (byte & (0x80u >> bit)) {
                const uint16_t at = placement[i * 8 + bit];
                qrcode::SetModule(rows[at >> 8], at & 0xFF);
                qrcode::SetModule(columns[at & 0xFF], at >> 8);
            }
    }
    qrcode::ModuleLine symbol[qrcode::kMaxSize];
    qrcode::ApplyBestMask(layout, level, rows, columns, symbol);

    // Four rows a line, read from the columns: 64 is a multiple of four, so
    // a line's four modules of a column lie in one word.
    const std::size_t lines = static_cast<std::size_t>(size + 3) / 4;
    const std::size_t start = letters->size();
    letters->resize(start + lines * static_cast<std::size_t>(size + 2));
    char* out = letters->data() + start;
    for (std::size_t line = 0; line < lines; ++line) {
        const std::size_t top = line * 4;
        for (int column = 0; column < size; ++column)
            *out++ = kLetterOfNibble[(symbol[column].words[top >> 6] >> (top & 63)) & 0xF];
        *out++ = '\r';
        *out++ = '\n';
    }
    return true;
}

}  // namespace encoder2d
