/*
 * Replaces the collaborators of a merge run with fakes and gives tests a fixture with a known
 * starting state. The fake pulls, report hooks and batch processor write what they are asked to
 * one shared log, and the pulls take their behaviour from one shared script. The fixture's
 * constructor starts the host and resets the globals, then UseData and Open supply records and a
 * document. InstallRunFakes has to come after that constructor, which puts the default seams back.
 * RunPendingBatch drives a run through repeated idle calls, and the destructor undoes the state a
 * run leaves behind.
 */
#include "MergeRunSupport.h"

#include "CPMUnknown.h"
#include "PlugInRegistration.h"
#include "batch/CBNXBatchProcessor.h"
#include "engine/run/MergeRun.h"
#include "engine/walk/FirstOnLinkTracker.h"
#include "engine/walk/VNCVFrameCallback.h"
#include "engine/walk/VNCVStoryCallback.h"
#include "records/settings/MergeModuleMode.h"
#include "strings/PStrCopy.h"

namespace runtest {

// The function-local static is built on first use and outlives each test, so entries stay until
// the next fixture constructor clears them.
std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}
std::vector<BatchDocument>& BatchDocuments() {
    static std::vector<BatchDocument> documents;
    return documents;
}
int16_t& BatchStopWord() {
    static int16_t word = 0;
    return word;
}
PullScript& Pulls() {
    static PullScript script;
    return script;
}

namespace {

// Cycle number, then the raw flag: firstOnPass 0 gives "1/0" and 1 gives "2/1".
std::string Cycle() {
    return std::to_string(MergeState.firstOnPass ? 2 : 1) + "/" + std::to_string(MergeState.firstOnPass);
}

// A null buffer is skipped. The text travels as a C string, so it ends at its first NUL.
void SetMessage(PStr255 message, const std::string& text) {
    if (message) CopyCStrToPStr(message, text.c_str());
}

class FakeFramePull : public VNCVFrameCallback {
public:
    // The status is copied from the script at construction, so a test must set framesStatus before
    // the pull is built. The result and message are looked up later, when ReadFrames runs.
    explicit FakeFramePull(int16_t mode) : mode_(mode) { status = Pulls().framesStatus; }
    int16_t mode_;
};

class FakeStoryPull : public VNCVStoryCallback {
public:
    FakeStoryPull() { status = 0; }
    int32_t ProcessStory(ITextModel* story, int32_t* start, int32_t* length, UIDRef frame,
                         int16_t* stop) override {
        // The stop request does not cut this walk short: the base class still processes the story
        // afterwards.
        if (Pulls().stop && stop) *stop = 1;
        Log().push_back("walk " + std::to_string(MergeState.actionFramePass));
        return VNCVStoryCallback::ProcessStory(story, start, length, frame, stop);
    }
    int16_t BeginTextLink(ITextModel*, IDataTagTextAttr*) override { return 1; }
    int32_t ProcessTextLink(ITextModel* story) override {
        // A first-on link keeps its text and is only counted. The whole scripted number is added
        // per link visited, so firstOnLinks 2 over three links adds 6.
        if (Pulls().firstOnLinks && (!MergeState.firstOnPass || Pulls().firstOnEveryCycle)) {
            MergeState.firstOnLinkCount += Pulls().firstOnLinks;
            return 0;
        }
        if (Pulls().value.empty()) return 0;
        InterfacePtr<ITextModelCmds> cmds(story, IID_ITEXTMODELCMDS);
        InterfacePtr<ICommand> replace(cmds->ReplaceCmd(linkStart, linkLength, WideString(Pulls().value)));
        CmdUtils::ProcessCommand(replace);
        // The lengths are in UTF-16 units. Putting "Paris" over a link of 4 gives a delta of 1,
        // which moves the end of the range, the position and the link's own length. linkLength
        // must still hold the old length here, so it is updated last; without these shifts the
        // inherited walk would work with offsets from before the replacement.
        const int32_t delta = static_cast<int32_t>(Pulls().value.size()) - linkLength;
        rangeEnd += delta;
        position += delta;
        linkLength += delta;
        return 0;
    }
};

VNCVFrameCallback* BuildFrames(int16_t, int32_t total, const PMString&, int16_t mode, int16_t*, int16_t*,
                               int16_t*, const PullRecordSource*) {
    Log().push_back("frames " + Cycle() + " mode " + std::to_string(mode) + " total " + std::to_string(total));
    return new FakeFramePull(mode);
}
// Only the frames pass reports frame results; the frame pull beside the
// story pull reports none.
void ReadFrames(VNCVFrameCallback* callback, int16_t* result, PStr255 message) {
    // The cast holds only because BuildFrames and ReadFrames are installed as a pair; a callback
    // from another builder must not reach this function.
    const bool alone = static_cast<FakeFramePull*>(callback)->mode_ == 1;
    *result = alone ? Pulls().framesResult : 0;
    SetMessage(message, alone ? Pulls().framesMessage : "");
}
VNCVStoryCallback* BuildStories(int16_t, int32_t total, const PMString&, int16_t*, int16_t*, int16_t*,
                                const PullRecordSource*) {
    Log().push_back("text " + Cycle() + " total " + std::to_string(total));
    return new FakeStoryPull;
}
void ReadStories(VNCVStoryCallback*, int16_t* result, PStr255 message) {
    *result = Pulls().textResult;
    SetMessage(message, Pulls().textMessage);
}

// The first byte is the length: 4 followed by "Shop" gives "Shop". Null gives an empty string, so
// hooks can log absent names.
std::string PStr(const uint8_t* text) { return text ? std::string(reinterpret_cast<const char*>(text + 1), text[0]) : ""; }

// Starts from a copy of the current hooks, so those not replaced below keep their behaviour.
ReportHookProcs RecordingHooks() {
    ReportHookProcs hooks = ReportHooks();
    hooks.runPreprocessingScript = [](const char* mode) -> int16_t {
        Log().push_back(std::string("preprocess ") + mode);
        return 0;
    };
    hooks.selectDocumentReport = [](const uint8_t* name) -> int16_t {
        Log().push_back("select " + PStr(name));
        return 0;
    };
    hooks.writeMergeReportEntry = [](int32_t record, int32_t code, const uint8_t* message, const uint8_t*,
                                     const uint8_t* document) -> int16_t {
        // The fourth argument is left out of the log. Record 3, code 120, message "msg" and
        // document "A" give "entry 3 120 msg A"; a null document leaves a trailing space that an
        // exact comparison must include.
        Log().push_back("entry " + std::to_string(record) + " " + std::to_string(code) + " " + PStr(message) + " " +
                        PStr(document));
        return 0;
    };
    hooks.writeExceptionList = []() -> int16_t {
        Log().push_back("exceptions");
        return 0;
    };
    hooks.freeAllReports = [] { Log().push_back("free"); };
    return hooks;
}

// The fake batch processor: one listed document per step.
class FakeBatchProcessor : public CBNXBatchProcessor {
public:
    using CBNXBatchProcessor::CBNXBatchProcessor;
    // Covers a batch that was begun but never ended.
    ~FakeBatchProcessor() override { delete callback_; }
    bool IsCurrentClient(PluginID) const override { return callback_ != nullptr; }
    // Takes ownership of the callback, which must therefore come from new. Position and stop word
    // start again, so a stop left by an earlier batch does not block this one.
    int16_t BeginBatch(PluginID, int16_t, int16_t, IBNXBatchItemCallback* callback) override {
        delete callback_;
        callback_ = callback;
        next_ = 0;
        BatchStopWord() = 0;
        Log().push_back("begin");
        return 0;
    }
    // Handles at most one document per call. With two documents the first call passes last 0 and
    // reports running 1, the second passes last 1 and reports 0. An empty list or a set stop word
    // reports 0 without calling the callback.
    int16_t RunBatchStep(PluginID, int16_t* running) override {
        const auto& documents = BatchDocuments();
        if (callback_ && BatchStopWord() == 0 && next_ < documents.size()) {
            const BatchDocument& d = documents[next_++];
            const int16_t last = next_ == documents.size() ? 1 : 0;
            // The callback gets the shared stop word itself, so a stop it sets already counts when
            // running is worked out below. The log line follows the call, so it comes after
            // whatever the document's run logged.
            const int16_t status = callback_->ProcessDocument(d.file, d.document, last, &BatchStopWord());
            Log().push_back("document " + std::to_string(next_) + " " + std::to_string(status));
        }
        *running = callback_ && BatchStopWord() == 0 && next_ < documents.size() ? 1 : 0;
        return 0;
    }
    int16_t EndBatch(int16_t, int16_t, int16_t* word) override {
        if (word) *word = BatchStopWord();
        // Clearing the pointer makes IsCurrentClient answer false and keeps the destructor from
        // deleting the callback twice. The stop word stays readable until the next BeginBatch.
        delete callback_;
        callback_ = nullptr;
        Log().push_back("end");
        return 0;
    }

private:
    IBNXBatchItemCallback* callback_ = nullptr;
    std::size_t next_ = 0;
};

// The impl number and name must match the node in FakeBatchPlugIn, which supplies the factory for
// this class.
constexpr char kFakeClasses[] = R"({
  "addins": [ { "class": "kSessionBoss",
    "interfaces": [ { "iid": "0x1B9D02", "impl": "0x7D0C01", "name": "FakeBatchProcessor" } ] } ] })";

const HostResourceFile* FakeResources(std::size_t* count) {
    // One is subtracted from the size to leave out the literal's terminating NUL.
    static const HostResourceFile files[] = {{"classes.json", kFakeClasses, sizeof kFakeClasses - 1}};
    *count = 1;
    return files;
}

class FakeBatchPlugIn final : public IPlugIn {
public:
    const char* GetName() const override { return "FakeRunBatchProcessor"; }
    PluginID GetPluginID() const override { return PluginID{0x7D0C00}; }
    const std::vector<ImplementationNode>& GetImplementationNodes() const override {
        static const std::vector<ImplementationNode> nodes{
            {ImplementationID{0x7D0C01}, "FakeBatchProcessor", &plugin_registration::Create<FakeBatchProcessor>,
             &plugin_registration::Destroy<FakeBatchProcessor>, &plugin_registration::Size<FakeBatchProcessor>,
             nullptr}};
        return nodes;
    }
    const HostResourceFile* GetResources(std::size_t* count) const override { return FakeResources(count); }
};

}  // namespace

void InstallRunFakes() {
    // The destroy entry is carried over from the current seam; only building and reading are
    // faked.
    FramePull() = FramePullProcs{BuildFrames, ReadFrames, FramePull().destroy};
    StoryPull() = StoryPullProcs{BuildStories, ReadStories, StoryPull().destroy};
    ReportHooks() = RecordingHooks();
}

void ResetRunSeams() {
    ResetFramePull();
    ResetStoryPull();
    ResetReportHooks();
    ResetRunServices();
}

// Makes at least one call, even with a limit of 0. A run that stops on the third call returns 3; a
// result equal to the limit may mean that it was still running.
int32_t RunPendingBatch(int32_t limit) {
    MergeState.mergeDataFlag = 1;
    MergeState.reportFlag = 1;
    MergeState.batchFlag = 1;
    AppPrefs().batchModeFlag = 1;
    MergeState.mergePending = 1;
    int32_t calls = 0;
    do {
        RunPendingMergeJob(0);
        ++calls;
    } while (MergeState.mergeRunning && calls < limit);
    return calls;
}

host::HostOptions RunHostOptions(std::initializer_list<std::string> standIns, bool fakeBatch) {
    std::vector<std::string> names(standIns);
    names.push_back("Corvane");
    host::HostOptions options = hosttest::Only(bustest::OutsidePlugInFolder(), {});
    options.only = names;
    options.linkedPlugIns.emplace_back("Corvane", GetPlugIn());
    // Static because the options keep a pointer to it, which is used after this function returns.
    static FakeBatchPlugIn batch;
    if (fakeBatch) options.linkedPlugIns.emplace_back("FakeRunBatchProcessor", &batch);
    return options;
}

namespace {
void ResetDefinitions() {
    ClearRecordDefinitionSet(0);
    SingleDefinitionMode = 1;
    std::memset(CurrentRecordDefinitionName, 0, sizeof CurrentRecordDefinitionName);
    // Reset along with the set, so no pointer to a cleared definition is left.
    CurrentRecordDefinition = nullptr;
}
}  // namespace

MergeRunTest::MergeRunTest(std::initializer_list<std::string> standIns, bool fakeBatch)
    : host_(RunHostOptions(standIns, fakeBatch)) {
    // Start-up failures and warnings fail the test here rather than surfacing later as an odd
    // merge result.
    for (const auto& failure : host_->Failures()) ADD_FAILURE() << failure.plugIn << ": " << failure.reason;
    for (const auto& warning : host_->Warnings()) ADD_FAILURE() << warning;
    datatest::ClearShown();
    DetectSettingsBase();
    maker = roaming / "Brenmoor";
    // Saved before the preferences are overridden below, so the destructor restores the values the
    // host started with.
    savedPrefs_ = AppPrefs();
    ResetMergeState();
    ResetRunSeams();
    Log().clear();
    BatchDocuments().clear();
    BatchStopWord() = 0;
    Pulls() = PullScript{};
    MergeModuleMode = 0;
    EngineStatus = 0;
    BusJobFlags = BusJobFlagBytes{};
    AppPrefs().showMergeDialog = 0;
    AppPrefs().showProgress = 0;
    AppPrefs().mergePassOrder = 1;
    AppPrefs().rulesOn = 0;
    AppPrefs().saveBatchCopies = 0;
    AppPrefs().useDocumentNameForOutput = 0;
    AppPrefs().firstRecordOffset = 0;
    AppPrefs().batchRecordSource = AppPrefs().keepBatchReports = 0;
    ResetDefinitions();
}

MergeRunTest::~MergeRunTest() {
    // The document goes first, while the host, the data sources and the definitions still exist;
    // host_ is destroyed after this body.
    doc_.reset();
    ShutdownDataSources(0);
    ResetDefinitions();
    AppPrefs() = savedPrefs_;
    // Freed and set to null before ResetMergeState, so the tracker is neither lost nor left
    // dangling. Deleting null does nothing.
    delete MergeState.firstOnTracker;
    MergeState.firstOnTracker = nullptr;
    ResetMergeState();
    ResetRunSeams();
    BatchDocuments().clear();
    MergeModuleMode = 0;
    EngineStatus = 0;
    BusJobFlags = BusJobFlagBytes{};
    ClearGlobalErrorCode();
}

// A failed ASSERT returns from this helper only; the calling test carries on unless it checks for
// the failure.
void MergeRunTest::UseData(const std::string& rows) {
    using recordtest::P;
    using recordtest::Set;
    const fs::path definitions = maker / "Corvane" / "Record Definitions";
    fs::create_directories(definitions.parent_path());
    datatest::WriteText(definitions, datatest::DefinitionText("Shop"));
    uint8_t unused = 0, loaded[32] = {0};
    ASSERT_EQ(LoadRecordDefinitions(0, &unused, loaded, 0), 0);
    ASSERT_EQ(MakeRecordDefinitionCurrent(loaded, 0), 0);
    const fs::path work = own / "data";
    fs::create_directories(work);
    dataPath_ = (work / "shop.csv").string();
    datatest::WriteText(dataPath_, rows);
    RefreshCurrentRecordDefinition();
    RecordDefinition* d = CurrentRecordDefinition;
    ASSERT_TRUE(d);
    d->fileType = 1;
    d->osType = 1;
    d->dataType = 0;
    // Empties the whole field table, so no field from the definition file remains beside the four
    // set below.
    std::memset(d->fieldName, 0, sizeof d->fieldName);
    const char* names[] = {"key", "city", "zip", "pic"};
    for (int16_t i = 0; i < 4; ++i) {
        // Field numbers count from 1: "key" gets 1 and "pic" gets 4. The bytes are copied, which
        // works whatever the member's alignment.
        const int16_t number = static_cast<int16_t>(i + 1);
        std::memcpy(&d->fieldName[i].number, &number, sizeof number);
        Set(d->fieldName[i].name, names[i]);
    }
    Set(d->keyField, "key");
    d->databasePath[0] = 0;
    std::snprintf(d->databaseFullPath, sizeof d->databaseFullPath, "%s", dataPath_.c_str());
    for (const char* link : {"City", "Zip", "Pic"}) {
        ExtractionRecord record{};
        const std::string name = link;
        Set(record.field, name == "City" ? "city" : name == "Zip" ? "zip" : "pic");
        ASSERT_EQ(PutExtractionRecordIn(LoadedRecordDefinitionSets, d, P(link), &record, 0), 0);
    }
    DataSource* source = nullptr;
    int16_t sourceStatus = 0;
    // Reading once here makes unreadable data fail the set-up instead of a later merge step.
    ASSERT_EQ(GetRecord(d, 0, 0, 0, &source, &sourceStatus, nullptr, nullptr, 0, dataPath_.c_str()), 0);
}

// The text is pasted unescaped into JSON, so a quote or backslash in it must already be
// JSON-escaped. The old document is closed before the new one is built.
void MergeRunTest::Open(const std::string& text) {
    doc_.reset();
    doc_ = std::make_unique<hosttest::DocumentFixture>(hosttest::DocumentFixture::Description{OneFrame(text)});
    frame_ = doc_->Item(0);
    story_ = datatagtest::StoryOfFrame(frame_);
}

// Needs an open document. The record name goes into a link block under the fixed key "k"; without
// a manager the test fails and -1 comes back.
int16_t MergeRunTest::Tag(int32_t start, int32_t length, const std::string& record) {
    PMString keys[4];
    FillTagDataKeyNames(keys, MergeModuleMode);
    InterfacePtr<IVNCVDataTagManager> manager(GetExecutionContextSession(), IID_IVNCVDATATAGMANAGER);
    if (!manager) {
        ADD_FAILURE() << "no data-tag manager";
        return -1;
    }
    return manager->ApplyDataTag(datatagtest::Model(story_).get(), keys, datatagtest::LinkBlock("k", record), start,
                                 length);
}

std::string MergeRunTest::Utf8() const {
    return WideString(std::u16string_view(datatagtest::Text(story_))).GetUTF8String();
}

int32_t MergeRunTest::UndoSteps() const {
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), IID_ICOMMANDPROCESSOR);
    return processor ? processor->GetUndoStepCount(doc_->DB()) : -1;
}

std::string MergeRunTest::UndoName() const {
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), IID_ICOMMANDPROCESSOR);
    const int32_t count = processor->GetUndoStepCount(doc_->DB());
    // The newest step has the highest index: with three steps it is index 2. With none the name is
    // empty.
    return count > 0 ? processor->GetUndoStepName(doc_->DB(), count - 1).GetUTF8String() : "";
}

bool MergeRunTest::Undo() {
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), IID_ICOMMANDPROCESSOR);
    return processor->Undo(doc_->DB());
}

}  // namespace runtest
