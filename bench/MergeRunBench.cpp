// Speed and memory of the merge run: a one-page document with ten text
// links is merged record after record against a generated delimited file
// of 10,000 records (each merge undone again, as an output run rolls its
// records back). Prints records per second and the peak resident memory
// after 1,000 and after 10,000 records; the two should stay within 20 %:
// nothing a record's merge makes may stay behind.
//
//   bench_merge_run [records]
//
// The pulls are whatever the merge plug-in has built in: until the text
// and frame pulls land, the figures are those of the run itself (walks,
// command sequence, undo, report and missing-font steps).
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "BenchHome.h"
#include "HostSession.h"
#include "ICommandProcessor.h"
#include "IDocument.h"
#include "ILayoutDescription.h"
#include "ISession.h"
#include "IStoryList.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "engine/run/MergeRun.h"
#include "engine/state/VNCVMergeState.h"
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

PLUGIN_ENTRY IPlugIn* GetPlugIn();

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

long PeakRssKB() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void SetPStr(uint8_t* field, const std::string& text) {
    field[0] = static_cast<uint8_t>(text.size());
    std::memcpy(field + 1, text.data(), text.size());
}

// key, ten text fields and a picture name (one of four files).
bool Generate(const fs::path& file, int32_t records) {
    std::ofstream out(file, std::ios::binary);
    for (int32_t r = 1; r <= records; ++r) {
        out << "k" << r;
        for (int f = 1; f <= 10; ++f) out << ",value " << f << " of " << r;
        out << ",picture" << (r % 4) << ".png\r\n";
    }
    return static_cast<bool>(out);
}

bool UseDefinition(const fs::path& maker, const fs::path& data) {
    const fs::path definitions = maker / "Corvane" / "Record Definitions";
    fs::create_directories(definitions.parent_path());
    std::ofstream(definitions, std::ios::binary) << "\"Bench\" recordDefinition;\r\n\tBRENMOORJNT signature;\r\n\r\n";
    uint8_t unused = 0, loaded[32] = {0};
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
        std::memcpy(&d->fieldName[i].number, &number, sizeof number);
        SetPStr(d->fieldName[i].name, i == 0 ? "key" : i == 11 ? "pic" : "f" + std::to_string(i));
    }
    SetPStr(d->keyField, "key");
    d->databasePath[0] = 0;
    std::snprintf(d->databaseFullPath, sizeof d->databaseFullPath, "%s", data.c_str());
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
    return GetRecord(d, 0, 0, 0, &source, &status, nullptr, nullptr, 0, data.c_str()) == 0;
}

UIDRef OpenDocument() {
    std::string text;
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

bool TagLinks(const UIDRef& doc) {
    InterfacePtr<IStoryList> stories(InstantiateAs<IStoryList>(doc));
    if (!stories || stories->GetStoryCount() < 1) return false;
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
        if (manager->ApplyDataTag(model.get(), keys, block, i * 5, 4) != 0) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int32_t records = argc > 1 ? std::atoi(argv[1]) : 10000;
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
    if (!Generate(data, records) || !UseDefinition(maker.GetPath(), data)) {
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
    InterfacePtr<IDocument> document(InstantiateAs<IDocument>(doc));
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), IID_ICOMMANDPROCESSOR);
    PStr255 name{};
    CopyCStrToPStr(name, "bench");
    const int16_t noStop = 0;

    std::printf("Merging a one-page document with 10 text links, %d records\n", records);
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
        processor->Undo(doc.GetDataBase());
        MergeState.missingFonts.clear();
        ClearMergeJobProblems(false);
        if (r + 1 == 1000 || r + 1 == records) {
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            const long rss = PeakRssKB();
            if (r + 1 == 1000) rssAt1000 = rss;
            std::printf("  after %6d records: %8.0f records/s, peak resident %ld KB\n", r + 1, (r + 1) / seconds, rss);
        }
    }
    std::printf("  undo steps %d, redo steps %d at the end\n", processor->GetUndoStepCount(doc.GetDataBase()),
                processor->GetRedoStepCount(doc.GetDataBase()));
    std::printf("  peak resident growth from 1,000 records on: %.1f %%\n",
                rssAt1000 ? 100.0 * (PeakRssKB() - rssAt1000) / rssAt1000 : 0.0);
    document.reset();
    processor.reset();
    session.reset();
    std::error_code error;
    fs::remove_all(*home, error);
    return 0;
}
