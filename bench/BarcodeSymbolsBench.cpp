// Cost of a merge's bar-code frames, per record, in the two forms a symbol
// reaches the page, for every symbology and record-like data of 30 to 300
// bytes:
//   (a) the text form rebuilt in one text frame (BuildTextBarcodeInFrame,
//       size mode 1, and size mode 0 that fits by whole points), with the
//       time split into the encoding (data to the font's letters) and the
//       host's text commands;
//   (b) one EPS file written (MakeBarcodeTempFile and WriteBarcodeEps);
// beside zint encoding the same data (ZBarcode_Encode) and writing it as
// an EPS file itself (ZBarcode_Encode_and_Print).
//
//   bench_barcode_symbols [records]     default: 5000
//
// Prints symbols per second (the best of three rounds for what takes no
// document edits, one round for the text form) and the ratios to zint.
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <zint.h>

#include "BarcodeBenchData.h"
#include "BenchHome.h"
#include "HostSession.h"
#include "IStoryList.h"
#include "ITextUtils.h"
#include "PlugInRegistration.h"
#include "encoding/SymbolEncoding.h"
#include "eps/BarcodeEpsFile.h"
#include "eps/BarcodeTempFiles.h"
#include "text/BuildTextBarcode.h"

extern "C" IPlugIn* GetPlugIn();

namespace fs = std::filesystem;

namespace {

double Seconds(const std::chrono::steady_clock::time_point& since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 5000;
    if (count <= 0) return 2;
    const std::optional<fs::path> home = bench::MakeBenchHome("corvane-barcode-bench");
    if (!home) return 1;
    host::HostOptions options = bench::BenchHostOptions(*home);
    options.linkedPlugIns.emplace_back("Quadrix", GetPlugIn());
    auto session = host::HostSession::Start(options);
    if (!session) return 1;
    session->RunStartup();
    UIDRef doc;
    if (!bench::OpenFixturePage(R"({"format": "corvane-layout", "version": 1,
            "pageSetup": {"width": 612, "height": 792, "pagesPerSpread": 1}, "layers": [{"name": "Layer 1"}],
            "spreads": [{"pages": [{"size": [612, 792]}], "items": [
              {"type": "frame", "content": "text", "bounds": [36, 36, 336, 336],
               "text": {"paragraphs": [{"runs": [{"text": "x"}]}]}}]}]})",
                                "", &doc))
        return 1;
    InterfacePtr<ILayoutDescription> descriptions(GetExecutionContextSession(), IID_ILAYOUTDESCRIPTION);
    InterfacePtr<ITextUtils> textUtils(GetExecutionContextSession(), IID_ITEXTUTILS);
    // The one frame of the page: the first frame of the document's story.
    UIDRef frame;
    {
        InterfacePtr<IStoryList> stories(InstantiateAs<IStoryList>(doc));
        frame = stories ? textUtils->GetFirstFrameOfStory(UIDRef(doc.GetDataBase(), stories->GetNthStoryUID(0)))
                        : UIDRef::gNull;
    }
    if (!frame.GetDataBase()) {
        std::printf("no text frame\n");
        return 1;
    }

    const std::vector<std::string> data = bench::RecordLikeData(count);
    std::vector<PMString> texts;
    for (const std::string& d : data) texts.push_back(PMString::FromUTF8(d, nullptr, PMString::kNoTranslate));
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    const fs::path zintFile = *home / "zint.eps";
    std::printf("%d records of 30-300 bytes; symbols per second\n", count);
    const char* only = std::getenv("BENCH_ONLY");  // one symbology by its name
    for (const auto& kind : bench::kBarcodeBenchKinds) {
        if (only && std::string(only) != kind.name) continue;
        BarcodeDefinition definition;
        SetDefaultBarcodeDefinition(definition);
        definition.symbology = kind.symbology;
        definition.lineBreakMode = 2;
        const double encode = bench::BestSeconds([&] {
            for (const std::string& d : data) {
                BarcodeDefinition work = definition;
                EncodeBarcodeText(d, work, nullptr);
            }
        });
        const double zintEncode = bench::BestSeconds([&] {
            for (const std::string& d : data) {
                bench::SetUpZint(symbol.get(), kind.zintSymbology);
                ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(d.data()), static_cast<int>(d.size()));
            }
        });
        // (b) the EPS form.
        definition.sizeMode = 0;
        definition.symbolWidth = definition.symbolHeight = 144 << 16;
        const double eps = bench::BestSeconds([&] {
            for (const std::string& d : data) {
                const std::size_t n = std::min(d.size(), sizeof definition.data - 1);
                std::memcpy(definition.data, d.data(), n);
                definition.data[n] = '\0';
                IDFile file;
                MakeBarcodeTempFile(&file, kind.symbology);
                WriteBarcodeEps(definition, file);
            }
            ClearBarcodeTempFiles();
        });
        std::snprintf(symbol->outfile, sizeof symbol->outfile, "%s", zintFile.c_str());
        const double zintEps = bench::BestSeconds([&] {
            for (const std::string& d : data) {
                bench::SetUpZint(symbol.get(), kind.zintSymbology);
                std::snprintf(symbol->outfile, sizeof symbol->outfile, "%s", zintFile.c_str());
                ZBarcode_Encode_and_Print(symbol.get(), reinterpret_cast<const unsigned char*>(d.data()),
                                          static_cast<int>(d.size()), 0);
            }
        });
        // (a) the text form, size mode 1 and then 0.
        definition.sizeMode = 1;
        auto start = std::chrono::steady_clock::now();
        int failed = 0;
        for (const PMString& t : texts)
            if (BuildTextBarcodeInFrame(t, &definition, frame, TextBarcodeFlags{true, true, false}, nullptr, nullptr))
                ++failed;
        const double text1 = Seconds(start);
        definition.sizeMode = 0;
        const int fitted = std::max(1, count / 10);
        start = std::chrono::steady_clock::now();
        for (int i = 0; i < fitted; ++i)
            BuildTextBarcodeInFrame(texts[static_cast<std::size_t>(i)], &definition, frame,
                                    TextBarcodeFlags{true, true, false}, nullptr, nullptr);
        const double text0 = Seconds(start);

        std::printf("%s\n", kind.name);
        std::printf("  encoding (data to modules)   %9.0f   zint encode %9.0f   ratio %.2f (aim 1.2)\n", count / encode,
                    count / zintEncode, encode / zintEncode);
        std::printf("  (b) EPS file written         %9.0f   zint EPS    %9.0f   ratio %.2f (aim 1.5)\n", count / eps,
                    count / zintEps, eps / zintEps);
        std::printf("  (a) text form, size mode 1   %9.0f   %.3f ms a symbol: encoding %.3f ms, host text commands %.3f ms"
                    " (failed %d)\n",
                    count / text1, text1 / count * 1e3, encode / count * 1e3, (text1 - encode) / count * 1e3, failed);
        std::printf("  (a) text form, size mode 0   %9.0f   %.3f ms a symbol (%d records)\n", fitted / text0,
                    text0 / fitted * 1e3, fitted);
    }
    descriptions.reset();
    textUtils.reset();
    session.reset();
    fs::remove_all(*home);
    return 0;
}
