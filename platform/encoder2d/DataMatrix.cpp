// Data Matrix ECC 200 symbols, built here from the codewords to the font's
// letters: the encodation (DataMatrixCodewords), the error correction
// (DataMatrixReedSolomon) and the module layout (DataMatrixLayout), all on
// the stack and in tables built once.
#include <cstring>

#include "DataMatrixCodewords.h"
#include "DataMatrixLayout.h"
#include "DataMatrixReedSolomon.h"
#include "Encoder2D.h"

namespace encoder2d {

namespace {

// kAscii leaves the switch and shares the final return, which also catches values outside the
// enum.
datamatrix::Scheme SchemeOf(DmScheme scheme) {
    switch (scheme) {
        case DmScheme::kC40: return datamatrix::Scheme::kC40;
        case DmScheme::kText: return datamatrix::Scheme::kText;
        case DmScheme::kBase256: return datamatrix::Scheme::kBase256;
        case DmScheme::kAscii: break;
    }
    return datamatrix::Scheme::kAscii;
}

}  // namespace

// Appends to `letters` and leaves it unchanged when it answers false.
bool EncodeDataMatrix(std::string_view data, const DmOptions& options, std::string* letters) {
    static_assert(kDmSizeCount == datamatrix::kSizeCount && kDmLargestSquare == datamatrix::kSquareSizeCount - 1);
    if (!letters || data.empty() || options.sizeIndex < -1 || options.sizeIndex >= kDmSizeCount) return false;
    datamatrix::CodewordBuffer buffer;
    const int index =
        datamatrix::EncodeCodewords(data, SchemeOf(options.scheme), options.fnc1First, options.sizeIndex, buffer.bytes);
    if (index < 0) return false;
    const datamatrix::SymbolSize& size = datamatrix::kSymbolSizes[index];
    // Runs on the padded data codewords, and must precede the drawing, which reads the error
    // correction codewords too.
    datamatrix::AddErrorCorrection(size, buffer.bytes);

    const uint8_t* bytes = buffer.bytes;
    const uint16_t* bits = datamatrix::LetterBits(index);
    // Bit 0 is the top bit of byte 0. Bit 10 is in byte 1, where a shift by 2 brings 0x20 up to
    // 0x80.
    auto dark = [bytes](uint16_t bit) { return (bytes[bit >> 3] << (bit & 7) & 0x80) != 0; };
    const std::size_t columns = size.columns;
    // One letter covers four rows, rounded up: 10 rows and 10 columns give 3 lines of 12
    // characters, CR and LF included.
    const std::size_t lines = (size.rows + 3u) / 4u;
    const std::size_t start = letters->size();
    letters->resize(start + lines * (columns + 2));
    char* out = letters->data() + start;
    for (std::size_t line = 0; line < lines; ++line) {
        // The table lists four bits per letter from the top down, with light ones below the last
        // row. All light gives 'P', all dark 'A', and only the top one dark 'H'.
        for (std::size_t column = 0; column < columns; ++column, bits += 4)
            *out++ =
                static_cast<char>('P' - (8 * dark(bits[0]) + 4 * dark(bits[1]) + 2 * dark(bits[2]) + dark(bits[3])));
        *out++ = '\r';
        *out++ = '\n';
    }
    return true;
}

}  // namespace encoder2d
