// Speed of filling picture links during an output run: one picture link in
// many equal frames (one per record page), filled from one large JPEG and
// from as many distinct small PNGs, with the placed-picture reuse cache on
// and off. Prints placements per second for each, and how often the JPEG
// was opened and imported: with reuse on, the 2nd..Nth placement must open
// nothing.
//
//   bench_picture_reuse [frames]
//
// The pictures are generated into a temporary home that goes when the run
// ends.
#include <stdio.h>

#include <jpeglib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "BenchHome.h"
#include "BenchJpeg.h"
#include "HostSession.h"
#include "IDocumentUtils.h"
#include "ILayoutDescription.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "engine/frames/FramePlacementSeam.h"
#include "engine/frames/ReusedPlacement.h"
#include "engine/state/pictures/PlacedPictureCache.h"
#include "LayoutModel.h"

// Times filling one graphic frame per record page, in four runs that pair one JPEG or many PNGs
// with reuse on or off. The main function starts the host session, makes the pictures and puts a
// counting wrapper in the placement table's entry before Measure is called for each run. Measure
// builds a new document, sets the options, fills the frames against the clock, prints one line and
// closes the document. The watched path, its counter and the saved function pointer are shared by
// these steps, so runs must follow one another.
PLUGIN_ENTRY IPlugIn* GetPlugIn();

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Imports of the file being watched: each place of a file opens, reads and
// imports it, so this counts the file's opens by the placing.
std::string watched;
int watchedImports = 0;
// Null until main saves the table's entry here, which has to happen before CountingPlace can be
// called.
int16_t (*realPlace)(const UIDRef&, const IDFile&, int16_t, bool, int32_t, int32_t, int16_t, int16_t,
                     int16_t) = nullptr;
int16_t CountingPlace(const UIDRef& frame, const IDFile& file, int16_t position, bool barcode, int32_t page,
                      int32_t crop, int16_t transparent, int16_t hAlign, int16_t vAlign) {
    // The match is on path text, so Measure builds the watched string and the placed file from the
    // same path. In a PNG run no file matches and the count stays 0.
    if (file.GetPath() == watched) ++watchedImports;
    return realPlace(frame, file, position, barcode, page, crop, transparent, hAlign, vAlign);
}

}  // namespace

namespace {

// Builds one single-page spread per record, each with one 200 by 200 frame at the same place, so
// that geometry gives no reason for one placement to differ from the next.
std::string Description(int frames) {
    std::string json = R"({"format": "corvane-layout", "version": 1,
        "pageSetup": {"width": 612, "height": 792, "pagesPerSpread": 1},
        "layers": [{"name": "Layer 1"}], "spreads": [)";
    for (int i = 0; i < frames; ++i) {
        if (i) json += ",";
        json += R"({"pages": [{"size": [612, 792]}], "items": [
            {"type": "frame", "content": "graphic", "bounds": [100, 100, 300, 300]}]})";
    }
    return json + "]}";
}

// Returns the null reference on failure, which Measure recognises by its missing database.
UIDRef OpenDocument(int frames) {
    InterfacePtr<ILayoutDescription> descriptions(GetExecutionContextSession(), IID_ILAYOUTDESCRIPTION);
    UIDRef doc;
    if (!descriptions || descriptions->OpenDescriptionText(Description(frames), &doc) != 0) return UIDRef::gNull;
    return doc;
}

void CloseDocument(const UIDRef& doc) {
    InterfacePtr<IDocumentUtils> utils(GetExecutionContextSession(), IID_IDOCUMENTUTILS);
    if (!utils) return;
    InterfacePtr<IDocFileHandler> handler(utils->QueryDocFileHandler(doc));
    if (handler) handler->Close(doc, 0, false, IDocFileHandler::kCloseWithoutSaving);
}

// Collects the frames spread by spread, so their order follows the records.
std::vector<UIDRef> Frames(const UIDRef& doc) {
    std::vector<UIDRef> frames;
    IDataBase* db = doc.GetDataBase();
    for (UID spread : host::layout::Spreads(db))
        for (UID item : host::layout::SpreadItems(db, spread)) frames.emplace_back(db, item);
    return frames;
}

struct Run {
    const char* name;
    bool reuse;
    bool onePicture;
};

void Measure(const Run& run, int frames, const fs::path& jpeg, const std::vector<fs::path>& pngs) {
    const UIDRef doc = OpenDocument(frames);
    if (!doc.GetDataBase()) {
        std::printf("  %s: the document cannot be made\n", run.name);
        return;
    }
    const std::vector<UIDRef> items = Frames(doc);
    // Emptied before each run, so that no run profits from pictures an earlier one placed.
    ClearPlacedPictureCache();
    PlacedPictureOptions().reusePlacedPictures = run.reuse ? 1 : 0;
    PlacedPictureOptions().matchPlacementGeometry = 1;
    watched = jpeg.string();
    watchedImports = 0;
    int failed = 0, reusedCount = 0;
    // The direct call in the loop repeats these values as literals: position 2, no barcode, page
    // -1, then four zeros. Change both together, or the two modes no longer do the same work.
    const PicturePlacement placement{2, false, -1, 0, 0, 0, 0};
    const auto start = Clock::now();
    for (std::size_t i = 0; i < items.size(); ++i) {
        // There are as many PNGs as requested frames, so with 1000 of each, frame 7 gets PNG 7;
        // the remainder keeps the index in range if the document yields more items.
        const fs::path& file = run.onePicture ? jpeg : pngs[i % pngs.size()];
        const IDFile id(file.string());
        const PMString path = PMString::FromUTF8(file.string(), nullptr, PMString::kNoTranslate);
        int16_t result;
        if (run.reuse) {
            bool reused = false;
            result = PlacePictureWithReuse(items[i], id, path, placement, &reused);
            reusedCount += reused;
        } else {
            result = FramePlacement().placeGraphicFile(items[i], id, placement.picturePosition, false, -1, 0, 0, 0, 0);
        }
        // A failed placement is counted and the loop goes on, so the printed rate includes
        // failures and must be read with their number.
        failed += result != 0;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("  %-34s %8.0f placements/s  (%zu frames, %.3f s, %d reused, %d failed, JPEG opened and imported %d times)\n",
                run.name, static_cast<double>(items.size()) / seconds, items.size(), seconds, reusedCount, failed,
                watchedImports);
    watched.clear();
    CloseDocument(doc);
    ClearPlacedPictureCache();
    // Back to the defaults, so that one run's settings do not reach the next.
    PlacedPictureOptions() = PlacedPictureJobOptions{};
}

}  // namespace

int main(int argc, char** argv) {
    // Text that is not a number reads as 0 and becomes 1 frame; 1000 applies only when the
    // argument is absent.
    int frames = argc > 1 ? std::atoi(argv[1]) : 1000;
    if (frames < 1) frames = 1;
    const std::optional<fs::path> home = bench::MakeBenchHome("corvane-reuse-bench");
    if (!home) return 1;
    const fs::path folder = *home;
    host::HostOptions options = bench::BenchHostOptions(folder);
    options.linkedPlugIns.emplace_back("Corvane", GetPlugIn());
    auto session = host::HostSession::Start(options);
    if (!session) return 1;
    session->RunStartup();

    const fs::path jpeg = folder / "large.jpg";
    if (!bench::WriteNoiseJpeg(jpeg, 1450)) return 1;
    std::vector<fs::path> pngs;
    std::printf("Picture links in %d equal frames; JPEG of %.1f MB\n", frames,
                static_cast<double>(fs::file_size(jpeg)) / (1024.0 * 1024.0));
    // Distinct small PNGs: the bench's fixture picture under many names.
    const fs::path png = fs::path(CORVANE_SOURCE_DIR) / "merge/engine/tests/fixtures/frame-picture.png";
    fs::create_directories(folder / "pngs");
    for (int i = 0; i < frames; ++i) {
        const fs::path copy = folder / "pngs" / ("picture-" + std::to_string(i) + ".png");
        fs::copy_file(png, copy);
        pngs.push_back(copy);
    }

    const Run runs[] = {{"one JPEG, reuse on", true, true},
                        {"one JPEG, reuse off", false, true},
                        {"distinct PNGs, reuse on", true, false},
                        {"distinct PNGs, reuse off", false, false}};
    // Saved before the entry is replaced: the other way round, CountingPlace would call itself
    // without end.
    realPlace = FramePlacement().placeGraphicFile;
    FramePlacement().placeGraphicFile = CountingPlace;
    for (const Run& run : runs) Measure(run, frames, jpeg, pngs);
    ResetFramePlacement();

    session.reset();
    std::error_code ignored;
    // Runs after the session has ended, since its home lies in this folder. The error code
    // overload keeps a failed removal from throwing.
    fs::remove_all(folder, ignored);
    return 0;
}
