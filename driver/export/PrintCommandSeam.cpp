/*
 * Keeps one shared seam and resets it in place, so references stay valid.
 */
#include "PrintCommandSeam.h"

PrintCommandSeam& GetPrintCommandSeam() {
    static PrintCommandSeam seam;
    return seam;
}

void ResetPrintCommandSeam() { GetPrintCommandSeam() = PrintCommandSeam{}; }
