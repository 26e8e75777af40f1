// Speed and memory of the merge run: a one-page document with ten text
// links and a picture frame linked to a field naming one of four picture
// files is merged record after record against a generated delimited file
// of 10,000 records (each merge undone again, as an output run rolls its
// records back). Prints records per second and the peak resident memory
// after 1,000 and after 10,000 records; the two should stay within 20 %:
// nothing a record's merge makes may stay behind.
//
//   bench_merge_run [records] [noreuse]
//
// The placed-picture cache is on, as in an output run, so an equal
// placement of a picture already placed is only marked on the frame;
// "noreuse" places every record's picture anew.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchHome.h"
#include "HostSession.h"
#include "ICommandProcessor.h"
#include "IDocument.h"
#include "IGraphicFrameData.h"
#include "ILayoutDescription.h"
#include "ISession.h"
#include "IStoryList.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "LayoutModel.h"
#include "PlugInRegistration.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "engine/run/MergeRun.h"
#include "engine/state/pictures/PlacedPictureCache.h"
#include "engine/state/VNCVMergeState.h"
#include "links/ItemVarLink.h"
#include "links/VarLinkRec.h"
#include "links/datatags/DataTagAttrFactory.h"
#include "links/datatags/IVNCVDataTagManager.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/definitions/RecordDefinition.h"
#include "records/definitions/RecordDefinitionEdits.h"
#include "records/definitions/RecordDefinitionSet.h"
#include "records/settings/SettingsFolders.h"
#include "records/sources/DataSources.h"
#include "records/sources/RecordEngine.h"
#include "records/sources/RecordEngineGlobals.h"
#include "strings/PStrCopy.h"

// Runs merges in a hosted session with the plug-in linked in, timing them and reading the
// process's peak memory. Before the loop, main writes the data file and pictures, makes a record
// definition current, then opens a document and links it to that definition. The order matters:
// the definition fetches a record from the data file at once, and the links name extraction
// records that UseDefinition stores. The merge loop is steered through the shared MergeState and
// EngineStatus, and one Undo follows each merge.
PLUGIN_ENTRY IPlugIn* GetPlugIn();

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// ru_maxrss is a high-water mark that never falls, so a later reading can only be equal or larger,
// even when memory has been given back. Linux reports it in kilobytes.
long PeakRssKB() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Writes a Pascal string: a length byte, then the characters without a terminator. The field must
// hold text.size() + 1 bytes and the text may have at most 255 characters; nothing here checks
// either.
void SetPStr(uint8_t* field, const std::string& text) {
    field[0] = static_cast<uint8_t>(text.size());
    std::memcpy(field + 1, text.data(), text.size());
}

// An 8 x 8 RGB picture.
constexpr unsigned char kPicture[] =
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x08\x00\x00\x00\x08\x08\x02"
    "\x00\x00\x00\x4b\x6d\x29\xdc\x00\x00\x00\x11\x49\x44\x41\x54\x78\x9c\x63\x38\xe0\xa0\x80\x15\x31\x0c"
    "\x2d\x09\x00\x4a\x6c\x48\x01\x58\x6e\xa9\x2a\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82";

// key, ten text fields and a picture path (one of four files in `pictures`).
bool Generate(const fs::path& file, const fs::path& pictures, int32_t records) {
    fs::create_directories(pictures);
    for (int i = 0; i < 4; ++i) {
        std::ofstream picture(pictures / ("picture" + std::to_string(i) + ".png"), std::ios::binary);
        // The array comes from a string literal, so one byte is taken off to keep its closing NUL
        // out of the file.
        picture.write(reinterpret_cast<const char*>(kPicture), sizeof kPicture - 1);
        if (!picture) return false;
    }
    std::ofstream out(file, std::ios::binary);
    for (int32_t r = 1; r <= records; ++r) {
        out << "k" << r;
        for (int f = 1; f <= 10; ++f) out << ",value " << f << " of " << r;
        // The remainder rotates the pictures, so neighbouring records differ: record 5 names
        // picture1.png, record 8 picture0.png. A row has 12 columns, in the order UseDefinition
        // numbers them.
        out << "," << (pictures / ("picture" + std::to_string(r % 4) + ".png")).string() << "\r\n";
    }
    return static_cast<bool>(out);
}

// Loads a one-definition file and makes that definition current, then fills in its fields in
// memory only. The field list must match the columns Generate writes.
bool UseDefinition(const fs::path& maker, const fs::path& data) {
    const fs::path definitions = maker / "Corvane" / "Record Definitions";
    fs::create_directories(definitions.parent_path());
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the load below.
    std::ofstream(definitions, std::ios::binary) << "\"Bench\" recordDefinition;\r\n\tBRENMOORJNT signature;\r\n\r\n";
    uint8_t unused = 0, loaded[32] = {0};
    // Zero means success for both calls. The load hands the definition's name over in `loaded`,
    // and the second call runs only if the first succeeded.
    if (LoadRecordDefinitions(0, &unused, loaded, 0) != 0 || MakeRecordDefinitionCurrent(loaded, 0) != 0) return false;
    RefreshCurrentRecordDefinition();
    RecordDefinition* d = CurrentRecordDefinition;
    if (!d) return false;
    d->fileType = 1;
    d->osType = 1;
    d->dataType = 0;
    std::memset(d->fieldName, 0, sizeof d->fieldName);
    for (int16_t i = 0; i < 12; ++i) {
        const int16_t number = static_cast<int16_t>(i + 1);
        // Field numbers start at 1: i = 0 gives field 1 "key", i = 1 field 2 "f1", i = 11 field 12
        // "pic". Copying the bytes works whatever the alignment of the member.
        std::memcpy(&d->fieldName[i].number, &number, sizeof number);
        SetPStr(d->fieldName[i].name, i == 0 ? "key" : i == 11 ? "pic" : "f" + std::to_string(i));
    }
    SetPStr(d->keyField, "key");
    d->databasePath[0] = 0;
    std::snprintf(d->databaseFullPath, sizeof d->databaseFullPath, "%s", data.c_str());
    // Stores extraction records L1 to L10 for fields f1 to f10, and Pic for pic. TagLinks and
    // LinkPicture refer to these names, so a change here must be made there too.
    for (int i = 1; i <= 11; ++i) {
        ExtractionRecord record{};
        const std::string name = i == 11 ? "Pic" : "L" + std::to_string(i);
        SetPStr(record.field, i == 11 ? "pic" : "f" + std::to_string(i));
        uint8_t key[256];
        SetPStr(key, name);
        if (PutExtractionRecordIn(LoadedRecordDefinitionSets, d, key, &record, 0) != 0) return false;
    }
    DataSource* source = nullptr;
    int16_t status = 0;
    // Fetching a record tests definition and data together. Only the return value decides; source
    // and status are not looked at.
    return GetRecord(d, 0, 0, 0, &source, &status, nullptr, nullptr, 0, data.c_str()) == 0;
}

UIDRef OpenDocument() {
    std::string text;
    // Ten words of four characters with single spaces, 49 characters in all, so word i starts at i
    // * 5. TagLinks counts on that spacing.
    for (int i = 1; i <= 10; ++i) text += (i > 1 ? " " : "") + std::string("XXXX");
    const std::string json = R"({"format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}],
      "spreads": [{"pages": [{"size": [612, 792]}], "items": [
        {"type": "frame", "content": "text", "bounds": [0, 0, 400, 300],
         "text": {"paragraphs": [{"runs": [{"text": ")" + text + R"("}]}]}},
        {"type": "frame", "content": "graphic", "bounds": [0, 320, 200, 520]}]}]})";
    InterfacePtr<ILayoutDescription> descriptions(GetExecutionContextSession(), IID_ILAYOUTDESCRIPTION);
    UIDRef doc;
    if (!descriptions || descriptions->OpenDescriptionText(json, &doc) != 0) return UIDRef::gNull;
    return doc;
}

// The graphic frame's link to the picture field.
bool LinkPicture(const UIDRef& frame) {
    // Value initialisation zeroes the whole record, so the members not set below are zero.
    dbLinkRec link{};
    SetPStr(link.key, "k");
    SetPStr(link.extractionRecord, "Pic");
    return StoreVarLinkOnItem(frame, &link) == 0;
}

bool TagLinks(const UIDRef& doc) {
    InterfacePtr<IStoryList> stories(InstantiateAs<IStoryList>(doc));
    if (!stories || stories->GetStoryCount() < 1) return false;
    // The document has a single text frame, so its story is the first one.
    InterfacePtr<ITextModel> model(InstantiateAs<ITextModel>(UIDRef(doc.GetDataBase(), stories->GetNthStoryUID(0))));
    InterfacePtr<IVNCVDataTagManager> manager(GetExecutionContextSession(), IID_IVNCVDATATAGMANAGER);
    if (!model || !manager) return false;
    PMString keys[4];
    FillTagDataKeyNames(keys, 0);
    for (int i = 0; i < 10; ++i) {
        dbLinkRec link{};
        SetPStr(link.key, "k");
        SetPStr(link.extractionRecord, "L" + std::to_string(i + 1));
        void* block = nullptr;
        EncodeVarLinkRec(&link, &block, 0);
        // Tags four characters from i * 5: the fourth word (i = 3) covers positions 15 to 18 and
        // gets L4. The space between words stays untagged.
        if (manager->ApplyDataTag(model.get(), keys, block, i * 5, 4) != 0) return false;
    }
    // The second item of the only spread is the graphic frame.
    const std::vector<UID> spreads = host::layout::Spreads(doc.GetDataBase());
    if (spreads.empty()) return false;
    const std::vector<UID> items = host::layout::SpreadItems(doc.GetDataBase(), spreads[0]);
    // Requires exactly two items, so a changed page description stops the run here instead of
    // linking the wrong frame.
    return items.size() == 2 && LinkPicture(UIDRef(doc.GetDataBase(), items[1]));
}

// Whether the graphic frame shows a placed picture.
bool PictureShown(const UIDRef& doc) {
    const std::vector<UID> spreads = host::layout::Spreads(doc.GetDataBase());
    if (spreads.empty()) return false;
    const std::vector<UID> items = host::layout::SpreadItems(doc.GetDataBase(), spreads[0]);
    if (items.size() != 2) return false;
    InterfacePtr<IGraphicFrameData> frame(InstantiateAs<IGraphicFrameData>(UIDRef(doc.GetDataBase(), items[1])));
    return frame && frame->HasContent();
}

}  // namespace

int main(int argc, char** argv) {
    int32_t records = argc > 1 ? std::atoi(argv[1]) : 10000;
    // The growth figure is measured from the reading at 1,000 records, so a shorter run would have
    // no base. Text that is not a number becomes 0 and is raised too.
    if (records < 1000) records = 1000;
    const std::optional<fs::path> home = bench::MakeBenchHome("corvane-merge-bench");
    if (!home) return 1;
    host::HostOptions options = bench::BenchHostOptions(*home);
    options.linkedPlugIns.emplace_back("Corvane", GetPlugIn());
    auto session = host::HostSession::Start(options);
    if (!session) return 1;
    session->RunStartup();
    DetectSettingsBase();
    IDFile maker;
    GetMakerFolder(&maker);

    const fs::path data = *home / "bench.csv";
    const bool reuse = !(argc > 2 && std::strcmp(argv[2], "noreuse") == 0);
    // Generate has to come first, as UseDefinition reads from the file it writes.
    if (!Generate(data, *home / "pictures", records) || !UseDefinition(maker.GetPath(), data)) {
        std::fprintf(stderr, "cannot set up the data\n");
        return 1;
    }
    const UIDRef doc = OpenDocument();
    if (!doc.GetDataBase() || !TagLinks(doc)) {
        std::fprintf(stderr, "cannot set up the document\n");
        return 1;
    }
    AppPrefs().showProgress = 0;
    AppPrefs().showMergeDialog = 0;
    AppPrefs().mergePassOrder = 0;
    PlacedPictureOptions().reusePlacedPictures = reuse ? 1 : 0;
    InterfacePtr<IDocument> document(InstantiateAs<IDocument>(doc));
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), IID_ICOMMANDPROCESSOR);
    PStr255 name{};
    CopyCStrToPStr(name, "bench");
    const int16_t noStop = 0;

    std::printf("Merging a one-page document with 10 text links and a picture link (4 files, reuse %s), %d records\n",
                reuse ? "on" : "off", records);
    // Started after the set-up, so the rates cover merging, undoing and clearing up, but not
    // building the data or the document.
    const auto start = Clock::now();
    long rssAt1000 = 0;
    for (int32_t r = 0; r < records; ++r) {
        MergeState.currentRecord = r;
        MergeState.mergeDataFlag = 1;
        MergeState.recordMode = 1;
        int16_t mergedOk = 0;
        EngineStatus = MergeDocument(document.get(), name, 1, &noStop, &mergedOk, 0);
        if (EngineStatus != 0) {
            std::fprintf(stderr, "record %d: status %d\n", r + 1, EngineStatus);
            return 1;
        }
        // Checked before the Undo, which takes the picture away again. Without this check, a run
        // that places no pictures would still print figures.
        if (r == 0 && !PictureShown(doc)) {
            std::fprintf(stderr, "record 1: no picture placed\n");
            return 1;
        }
        processor->Undo(doc.GetDataBase());
        // These lists live outside the document, so they are emptied by hand after each record.
        MergeState.missingFonts.clear();
        ClearMergeJobProblems(false);
        if (r + 1 == 1000 || r + 1 == records) {
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            const long rss = PeakRssKB();
            if (r + 1 == 1000) rssAt1000 = rss;
            // The rate is the average since the start, not that of the latest stretch: 10,000
            // records after 20 seconds print as 500 records/s.
            std::printf("  after %6d records: %8.0f records/s, peak resident %ld KB\n", r + 1, (r + 1) / seconds, rss);
        }
    }
    std::printf("  undo steps %d, redo steps %d at the end\n", processor->GetUndoStepCount(doc.GetDataBase()),
                processor->GetRedoStepCount(doc.GetDataBase()));
    // Growth from 50,000 KB to 55,000 KB prints as 10.0 %. A base of zero prints 0.0 instead of
    // dividing by it.
    std::printf("  peak resident growth from 1,000 records on: %.1f %%\n",
                rssAt1000 ? 100.0 * (PeakRssKB() - rssAt1000) / rssAt1000 : 0.0);
    // The interface pointers are let go before the session they were obtained from ends.
    document.reset();
    processor.reset();
    session.reset();
    std::error_code error;
    // With an error code passed in, a folder that cannot be removed does not throw, and the
    // finished run still returns 0.
    fs::remove_all(*home, error);
    return 0;
}
