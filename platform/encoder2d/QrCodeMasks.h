// The eight data masks of QR Code and the choice among them: each mask
// inverts the data modules where its condition holds (i row, j column):
//   0 (i + j) mod 2 = 0          4 (i div 2 + j div 3) mod 2 = 0
//   1 i mod 2 = 0                5 (i j) mod 2 + (i j) mod 3 = 0
//   2 j mod 3 = 0                6 ((i j) mod 2 + (i j) mod 3) mod 2 = 0
//   3 (i + j) mod 3 = 0          7 ((i + j) mod 2 + (i j) mod 3) mod 2 = 0
// The symbol takes the mask whose whole symbol, format information
// included, scores the lowest penalty (the first of equal ones):
//   - 3 + (n - 5) for each run of n >= 5 modules of one colour in a row
//     or column;
//   - 3 for each 2 x 2 block of one colour (blocks may overlap);
//   - 40 for each dark-light-dark-dark-dark-light-dark pattern in a row or
//     column with four light modules before or after it (the quiet zone
//     counts as light);
//   - 10 for each full 5 % by which the share of dark modules is off 50 %.
#pragma once

#include "QrCodeLayout.h"

namespace encoder2d::qrcode {

// The symbol's modules by columns (`columns`, size lines) with the best
// mask applied and its format information for `level`; `data` is the
// unmasked codeword modules by rows and `dataColumns` the same by
// columns. Answers the mask.
int ApplyBestMask(const VersionLayout& layout, int level, const ModuleLine* data, const ModuleLine* dataColumns,
                  ModuleLine* columns);

// The penalty of a whole symbol given by rows and by columns.
int MaskPenalty(int size, const ModuleLine* rows, const ModuleLine* columns);

}  // namespace encoder2d::qrcode
