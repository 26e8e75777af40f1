// Speed of the text pull, the inner loop of every merge: a one-frame story
// with 50 text links over a delimited data file of 10,000 records; the pull
// story callback runs over the story once per record and replaces all 50
// links each time. Prints links replaced per second and the share of the
// time spent finishing the story (its one recomposition per pull).
//
//   bench_link_text_pull [records]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "BenchHome.h"
#include "CmdUtils.h"
#include "GlobalErrorCode.h"
#include "HostSession.h"
#include "IDocumentUtils.h"
#include "INewPageItemCmdData.h"
#include "ISession.h"
#include "ITextModel.h"
#include "ITextModelCmds.h"
#include "ITextUtils.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "core/PrefsSeam.h"
#include "engine/state/VNCVMergeState.h"
#include "engine/text/VNCVPullStoryCallback.h"
#include "links/VarLinkRec.h"
#include "links/datatags/DataTagAttrFactory.h"
#include "links/datatags/IVNCVDataTagManager.h"
#include "memory/Pointers.h"
#include "records/definitions/RecordDefinition.h"
#include "records/sources/DataSources.h"
#include "records/sources/RecordEngine.h"

// Writes a data file, describes it in a record definition built by hand, and lays out a story of
// equal cells that are tagged as links. A link names an extraction record, which names a field,
// which stands for a column of the file; the pull follows that chain for the current record. The
// definition must be complete before the source is opened, and the links must be in place before
// the timed loop. The loop then moves the shared MergeState from record to record and runs a new
// TimedPull over the same story, so a pull works on the text that the previous one left.
PLUGIN_ENTRY IPlugIn* GetPlugIn();

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kLinks = 50;
constexpr int kFields = 10;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Stores a length byte followed by the characters, with no terminating zero: "L3" becomes 2, 'L',
// '3'. The text must be at most 255 bytes and fit the field with its length byte, since nothing is
// checked here.
void SetName(uint8_t* field, const std::string& text) {
    field[0] = static_cast<uint8_t>(text.size());
    std::memcpy(field + 1, text.data(), text.size());
}

template <class T>
InterfacePtr<T> Session() {
    return InterfacePtr<T>(GetExecutionContextSession(), T::kDefaultIID);
}

// The pull, with the time its FinishStory takes.
class TimedPull : public VNCVPullStoryCallback {
public:
    using VNCVPullStoryCallback::VNCVPullStoryCallback;
    // Hands back the base class's result unchanged, so the timing does not alter the pull. The
    // time is added up, so repeated calls within one pull would all count.
    int32_t FinishStory(ITextModel* story) override {
        const auto start = Clock::now();
        const int32_t result = VNCVPullStoryCallback::FinishStory(story);
        finishing += Seconds(start);
        return result;
    }
    double finishing = 0;
};

bool Generate(const fs::path& path, int32_t records) {
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    for (int32_t r = 0; r < records; ++r) {
        std::fprintf(out, "K%06d", r);
        // Record 3, field 2 gives (21 + 26) % 9973 = 47, written as "v2-47". The number moves on
        // by 7 from one record to the next, so a link gets new text at each pull.
        for (int f = 1; f < kFields; ++f) std::fprintf(out, ",v%d-%d", f, (r * 7 + f * 13) % 9973);
        std::fputs("\r\n", out);
    }
    return std::fclose(out) == 0;
}

// Makes a text frame under the database's root and fills its story. The command's item list names
// the root before processing and is read for the new frame afterwards. A failed step returns the
// null reference, which main notices when it gets no text model.
UIDRef NewFramedStory(IDataBase* db, const std::u16string& text) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kNewPageItemCmdBoss));
    InterfacePtr<INewPageItemCmdData> data(cmd, IID_INEWPAGEITEMCMDDATA);
    if (!data) return UIDRef::gNull;
    data->Set(UIDRef::gNull, PMRect(36, 36, 559, 806), IFrameContentKind::kText);
    cmd->SetItemList(UIDList(UIDRef(db, db->GetRootUID())));
    if (CmdUtils::ProcessCommand(cmd) != 0) return UIDRef::gNull;
    const UIDRef story = Session<ITextUtils>()->GetStoryOfFrame(cmd->GetItemList().GetRef(0));
    InterfacePtr<ITextModelCmds> cmds(InstantiateAs<ITextModelCmds>(story));
    InterfacePtr<ICommand> insert(cmds ? cmds->InsertCmd(0, WideString(text)) : nullptr);
    if (!insert || CmdUtils::ProcessCommand(insert) != 0) return UIDRef::gNull;
    return story;
}

}  // namespace

int main(int argc, char** argv) {
    // A missing number means 10,000; zero, a negative number or plain text becomes 1, which also
    // keeps the division by records valid.
    int32_t records = argc > 1 ? std::atoi(argv[1]) : 10000;
    if (records < 1) records = 1;
    const std::optional<fs::path> home = bench::MakeBenchHome("corvane-pull-bench");
    if (!home) return 1;
    const fs::path folder = *home;
    host::HostOptions options = bench::BenchHostOptions(folder);
    options.linkedPlugIns.emplace_back("Corvane", GetPlugIn());
    auto session = host::HostSession::Start(options);
    if (!session) return 1;
    session->RunStartup();

    const fs::path data = folder / "records.csv";
    if (!Generate(data, records)) return 1;
    // Starts from zeroed memory, so what is not set below or by the initialiser stays zero.
    RecordDefinition* definition = static_cast<RecordDefinition*>(NewPtrClear(sizeof(RecordDefinition)));
    InitNewRecordDefinition(definition);
    SetName(definition->name, "Bench");
    definition->fileType = 1;
    definition->osType = 1;
    definition->dataType = 0;
    for (int16_t i = 0; i < kFields; ++i) {
        // Field numbers count from 1 while the array counts from 0: f0 is number 1, the K column.
        // Copying the bytes makes no demand on the alignment of the field in the record.
        const int16_t number = static_cast<int16_t>(i + 1);
        std::memcpy(&definition->fieldName[i].number, &number, sizeof number);
        SetName(definition->fieldName[i].name, "f" + std::to_string(i));
        auto* extraction = static_cast<ExtractionRecord*>(NewPtrClear(sizeof(ExtractionRecord)));
        SetName(extraction->name, "L" + std::to_string(i));
        SetName(extraction->field, "f" + std::to_string(i));
        // Extraction record L3 reads field f3, and so on, one for each column.
        definition->extractionRecords[i] = extraction;
    }
    SetName(definition->keyField, "f0");
    std::snprintf(definition->databaseFullPath, sizeof definition->databaseFullPath, "%s", data.c_str());
    EnginePrefs().singleDefinitionMode = 0;
    DataSource* source = nullptr;
    int16_t sourceStatus = 0;
    // Opens the source once, before the clock starts; the loop then passes the same source and
    // status to each pull. Both the return code and the pointer are tested, as both are needed to
    // go on.
    const int16_t opened = GetRecord(definition, 0, 0, 0, &source, &sourceStatus, nullptr, nullptr, 0, data.c_str());
    if (opened != 0 || !source) {
        std::printf("the data file cannot be opened (%d, source status %d)\n", opened, sourceStatus);
        return 1;
    }

    UIDRef doc;
    NewDocumentSettings settings;
    if (Session<IDocumentUtils>()->CreateNewDocument(settings, 0, &doc) != 0) {
        std::printf("no document\n");
        return 1;
    }
    std::u16string text;
    // Each cell is eight characters and a separator, nine in all, and every fifth separator is a
    // return, which makes ten paragraphs of five links.
    for (int i = 0; i < kLinks; ++i) text += (i % 5 == 4) ? u"XXXXXXXX\r" : u"XXXXXXXX ";
    const UIDRef story = NewFramedStory(doc.GetDataBase(), text);
    InterfacePtr<ITextModel> model(InstantiateAs<ITextModel>(story));
    InterfacePtr<IVNCVDataTagManager> manager = Session<IVNCVDataTagManager>();
    if (!model || !manager) {
        std::printf("no story or no data-tag manager\n");
        return 1;
    }
    PMString keys[4];
    FillTagDataKeyNames(keys, 0);
    for (int i = 0; i < kLinks; ++i) {
        dbLinkRec link{};
        SetName(link.key, "k");
        // Runs through L1 to L9 and starts again, so link 8 uses L9 and link 9 uses L1. L0, the
        // key column, is not linked.
        SetName(link.extractionRecord, "L" + std::to_string(1 + i % (kFields - 1)));
        void* block = nullptr;
        EncodeVarLinkRec(&link, &block, 0);
        // Link 7 starts at 63 and covers 63 to 70, leaving the separator at 71 untagged so that
        // neighbouring links stay apart. These offsets depend on the nine-character cells above.
        manager->ApplyDataTag(model.get(), keys, block, i * 9, 8);
    }
    const UIDRef frame = Session<ITextUtils>()->GetFirstFrameOfStory(story);

    // The reset comes before the two settings, so that they stand for the whole loop.
    ResetMergeState();
    MergeState.mergeDataFlag = 1;
    MergeState.recordMode = 1;
    double finishing = 0;
    int32_t recompositions = 0;
    const auto start = Clock::now();
    for (int32_t r = 0; r < records; ++r) {
        MergeState.currentRecord = r;
        // A new object for each record starts with finishing at zero, so its time can simply be
        // added to the total below.
        TimedPull pull(0, 0, PMString(), nullptr, nullptr, nullptr, definition, source, sourceStatus, nullptr, 0);
        // Measured afresh for each record because the replaced texts differ in length, such as
        // "v1-13" and "v1-9972". The range leaves out the model's last character.
        int32_t first = 0, length = model->TotalLength() - 1;
        int16_t stop = 0;
        // A pull can report failure through its return value or through the global EngineStatus,
        // so both end the run.
        if (pull.ProcessStory(model.get(), &first, &length, frame, &stop) != 0 || EngineStatus != 0) {
            std::printf("the pull failed at record %d with %d\n", r + 1, EngineStatus);
            return 1;
        }
        finishing += pull.finishing;
        recompositions += pull.GetRecomposeCount();
    }
    const double total = Seconds(start);
    const double links = static_cast<double>(records) * kLinks;
    std::printf("Text pull: %d records x %d links in %.3f s\n", records, kLinks, total);
    std::printf("  links replaced per second   %12.0f\n", total > 0 ? links / total : 0.0);
    std::printf("  recompositions per pull     %12.2f\n", static_cast<double>(recompositions) / records);
    // For example, 1.5 s of finishing in a 6 s run prints 25.0 %.
    std::printf("  time in recomposition       %11.1f %%\n", total > 0 ? 100.0 * finishing / total : 0.0);
    // The interface pointers are released while the session still exists, and the folder is
    // removed after the session has gone.
    model.reset();
    manager.reset();
    session.reset();
    fs::remove_all(folder);
    return 0;
}
