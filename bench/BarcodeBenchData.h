// Record-like data for the bar-code benchmarks, the symbologies beside
// zint's, zint set up as our encoders are, and the best of three timed
// rounds.
#pragma once

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <vector>

#include <zint.h>

#include "settings/BarcodeDefinition.h"

namespace bench {

// Names, streets, towns, numbers and codes, as merge records give them.
inline std::vector<std::string> RecordLikeData(int count) {
    static const char* const words[] = {"Anna",      "Berger",  "Hauptstrasse", "12b",    "Lindau",  "CH-8001",
                                        "Zurich",    "Ms.",     "Order",        "4711",   "due",     "2027-03-01",
                                        "Customer",  "No.",     "0049123456",   "Apt.",   "Floor",   "Suite",
                                        "Rue de la", "Paix",    "Paris",        "75002",  "ID",      "X-93B7",
                                        "Invoice",   "EUR",     "129.95",       "mailto", "a@b.org", "www.example.com"};
    std::mt19937 random(20271217);
    std::uniform_int_distribution<int> length(30, 300), word(0, sizeof words / sizeof *words - 1), breakLine(0, 9);
    std::vector<std::string> data;
    data.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const std::size_t target = static_cast<std::size_t>(length(random));
        std::string text;
        while (text.size() < target) {
            if (!text.empty()) text += breakLine(random) == 0 ? "\r\n" : " ";
            text += words[word(random)];
        }
        text.resize(target);
        data.push_back(std::move(text));
    }
    return data;
}

template <class F>
double BestSeconds(F run) {
    double best = 1e30;
    for (int round = 0; round < 3; ++round) {
        const auto start = std::chrono::steady_clock::now();
        run();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

struct BarcodeBenchKind {
    const char* name;
    int32_t symbology;
    int zintSymbology;
};
inline constexpr BarcodeBenchKind kBarcodeBenchKinds[] = {{"QR Code", kSymbologyQRCode, BARCODE_QRCODE},
                                                          {"Data Matrix", kSymbologyDataMatrix, BARCODE_DATAMATRIX},
                                                          {"PDF417", kSymbologyPDF417, BARCODE_PDF417}};

// zint for one symbol of `kind`, with the options ours use: plain data,
// QR level Q, square Data Matrix.
inline void SetUpZint(zint_symbol* symbol, int kind) {
    ZBarcode_Clear(symbol);
    symbol->symbology = kind;
    symbol->input_mode = DATA_MODE;
    symbol->option_1 = kind == BARCODE_QRCODE ? 3 : -1;
    symbol->option_2 = 0;
    symbol->option_3 = kind == BARCODE_DATAMATRIX ? DM_SQUARE : 0;
}

}  // namespace bench
