// Cost of the bar-code plug-in's symbol encoding in a merge: N symbols of
// each symbology (QR Code with automatic version, Data Matrix with automatic
// size, PDF417 automatic) from record-like data of 30 to 300 bytes, built
// through the whole front end (tilde detection, line breaks, encoder,
// letters), beside zint encoding the same data in the same symbology
// directly (ZBarcode_Encode, no output).
//
//   bench_symbol_encoding [symbols]     default: 10000
//
// Prints symbols per second of each (the best of three rounds) and the
// front end's time per symbol as a multiple of zint's.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <zint.h>

#include "BarcodeBenchData.h"
#include "encoding/SymbolEncoding.h"

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
    if (count <= 0) return 2;
    const std::vector<std::string> data = bench::RecordLikeData(count);
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    std::printf("%d symbols of each symbology, data of 30-300 bytes\n", count);
    const char* only = std::getenv("BENCH_ONLY");
    for (const auto& kind : bench::kBarcodeBenchKinds) {
        if (only && std::string(only) != kind.name) continue;
        int failed = 0;
        const double ours = bench::BestSeconds([&] {
            failed = 0;
            for (const std::string& d : data) {
                BarcodeDefinition definition;
                SetDefaultBarcodeDefinition(definition);
                definition.symbology = kind.symbology;
                definition.lineBreakMode = std::getenv("BENCH_LB0") ? 0 : 2;
                SymbolMessage message;
                if (EncodeBarcodeText(d, definition, &message).empty()) ++failed;
            }
        });
        int zintFailed = 0;
        const double zint = bench::BestSeconds([&] {
            zintFailed = 0;
            for (const std::string& d : data) {
                bench::SetUpZint(symbol.get(), kind.zintSymbology);
                if (ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(d.data()),
                                    static_cast<int>(d.size())) >= ZINT_ERROR)
                    ++zintFailed;
            }
        });
        std::printf("%-12s front end %9.0f symbols/s   zint %9.0f symbols/s   ratio %.2f   (failed %d / %d)\n",
                    kind.name, count / ours, count / zint, ours / zint, failed, zintFailed);
    }
    return 0;
}
