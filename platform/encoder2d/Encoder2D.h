// Encoder2D: the 2-D symbols of the bar-code plug-in, QR Code (QrCode.cpp)
// and Data Matrix ECC 200 (DataMatrix.cpp) built here and PDF417 over zint,
// returned as the letters of the 2-D bar-code font.
//
// Contract:
// - The data is bytes as they go into the symbol: escape codes were
//   resolved by the caller; no library escape processing is ever on.
// - Letters: each line stands for four module rows, each letter for one
//   module column of them: 'A' + 8 (top module light) + 4 (second light) +
//   2 (third light) + 1 (fourth light); rows below the symbol count as
//   light. Every line ends with CR LF. No quiet zone.
// - PDF417: each row of the symbol is one line of 'A' (dark) and 'P'
//   (light) letters, so a row is four modules tall; each line ends with a
//   space and CR LF.
// - A requested QR version or Data Matrix size is exact: data that does not
//   fit it fails. Every failure appends nothing and answers false.
// - QR Code: one mode for the whole data; alphanumeric data is upper case
//   already (lower-case letters fail, like any character outside the
//   mode). With FNC1 in first position a group separator (0x1D) in the
//   data separates fields. Empty data builds a symbol that holds nothing.
// - The text is appended to `letters`, so that a caller reusing one string
//   allocates nothing per symbol beyond zint's own work for PDF417; QR Code
//   and Data Matrix allocate nothing but the letters.
#pragma once

#include <string>
#include <string_view>

namespace encoder2d {

enum class QrMode { kByte, kAlphanumeric, kNumeric };
// The four levels of error correction.
enum class QrLevel { kL, kM, kQ, kH };

struct QrOptions {
    QrMode mode = QrMode::kByte;
    QrLevel level = QrLevel::kQ;
    int version = 0;         // 0: the smallest that holds the data; else 1..40
    bool fnc1First = false;  // FNC1 in first position
};

bool EncodeQrCode(std::string_view data, const QrOptions& options, std::string* letters);

enum class DmScheme { kAscii, kC40, kText, kBase256 };
// The sizes in the standard's order: the 24 square ones (10 x 10 to
// 144 x 144), then the 6 rectangular ones (8 x 18 to 16 x 48).
inline constexpr int kDmSizeCount = 30;
inline constexpr int kDmLargestSquare = 23;  // 144 x 144

// The scheme holds for the whole data: C40 and Text end in ASCII when the
// data ends inside a triplet. Empty data fails.
struct DmOptions {
    DmScheme scheme = DmScheme::kAscii;
    int sizeIndex = -1;      // -1: the smallest square size that holds the data
    bool fnc1First = false;  // FNC1 in first position
};

bool EncodeDataMatrix(std::string_view data, const DmOptions& options, std::string* letters);

enum class Pdf417Compaction { kText, kByte };

struct Pdf417Options {
    // The library picks its own compaction (text, byte and numeric
    // segments as the data asks); this is the caller's preference only.
    Pdf417Compaction compaction = Pdf417Compaction::kText;
    int errorLevel = -1;  // -1: by the data's length; else 0..8
    bool truncated = false;
    int rows = 0;         // 0: automatic; else 3..90
    int columns = 0;      // 0: automatic; else 1..30
};

bool EncodePdf417(std::string_view data, const Pdf417Options& options, std::string* letters);

}  // namespace encoder2d
