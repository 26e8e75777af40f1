// The batch processor over real documents: the host opens and closes them
// and delivers its document signals, a recording callback stands in for
// the client.
#include <algorithm>
#include <set>

#include "BatchTestSupport.h"
#include "DocumentFixture.h"
#include "HostConstants.h"
#include "HostLog.h"
#include "IDialog.h"
#include "IDialogMgr.h"
#include "IDocFileHandler.h"
#include "IDocumentUtils.h"
#include "IPanelControlData.h"
#include "SDKLayoutHelper.h"
#include "UIDriver.h"
#include "batch/BNXBatProcDocWatch.h"
#include "batch/BNXBatchProcessor.h"
#include "dialogs/WidgetValues.h"
#include "records/utilities/DocumentFileOverride.h"

namespace batchtest {
namespace {

// Gives null when no such dialog is open for the client, and the tests use that as the check that
// the window is down.
IDialog* ProgressWindow() {
    InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), IID_IDIALOGMGR);
    return mgr->FindOpenDialog(kCorvane, RsrcID{273});
}

// An empty string stands for no window, so the step loops can sample the text after every step,
// even when the window is not up.
std::string ProgressText() {
    IDialog* window = ProgressWindow();
    if (!window) return {};
    InterfacePtr<IPanelControlData> panel(window, IID_IPANELCONTROLDATA);
    return GetWidgetText(panel, WidgetID{0x1B9D83}).GetUTF8String();
}

// Needs the progress window to be up, as the press goes to whatever ProgressWindow finds. The
// assertion leaves only this helper, so the calling test goes on after a failed press.
void PressCancel() {
    host::ui::UIAction press;
    press.kind = host::ui::UIAction::Kind::Press;
    press.widget = WidgetID{0x1B9D88};
    std::string error;
    ASSERT_TRUE(host::ui::Driver()->Perform(ProgressWindow(), press, &error)) << error;
}

// Steps until `done` holds (at most 100 steps).
template <class Done>
void StepUntil(Done done) {
    // The condition is tested before each step, so one that already holds costs no step and the
    // run stays exactly where it was. The running flag is ignored: a run that ends early is
    // stepped on until the limit, and the assertion then reports it.
    InterfacePtr<IBNXBatchProcessor> processor(GetExecutionContextSession(), IID_IBNXBATCHPROCESSOR);
    int16_t running = 0;
    for (int i = 0; i < 100 && !done(); ++i) processor->RunBatchStep(kCorvane, &running);
    ASSERT_TRUE(done());
}

class BatchProcessor : public BatchTest {};

TEST_F(BatchProcessor, CorvaneIsTheClientAndOtherPlugInsCannotStartABatch) {
    InterfacePtr<IBNXBatchProcessor> processor = Processor();
    ASSERT_TRUE(processor);
    EXPECT_TRUE(processor->IsCurrentClient(kCorvane));
    PMString name;
    processor->GetClientName(kCorvane, &name);
    EXPECT_EQ(name.GetUTF8String(), "Corvane");
    int32_t version = 0;
    processor->GetInterfaceVersion(&version);
    EXPECT_EQ(version, 1);

    // The list holds a file, so an empty record at the end shows the foreign plug-in was refused
    // and not that there was nothing to do.
    SetList({Document("a.indd")});
    std::vector<HandedDocument> handed;
    processor->BeginBatch(PluginID{0x13C700}, 0, 0, new RecordingCallback(&handed));
    EXPECT_EQ(CorvaneBatch.state.runState, kBatchIdle);
    // The refused callback must not be kept in the shared state, where a later run could find it.
    EXPECT_FALSE(CorvaneBatch.state.callback);
    // Seeded with 1 so that the 0 expected below has to be written by the call itself.
    int16_t running = 1;
    processor->RunBatchStep(PluginID{0x13C700}, &running);
    EXPECT_EQ(running, 0);
    EXPECT_TRUE(handed.empty());
}

// Even with nothing to process, the run goes through its states one step at a time: the first two
// steps report 1 and the third reports 0.
TEST_F(BatchProcessor, AnEmptyListEndsInThreeStepsWithoutACallback) {
    InterfacePtr<IBNXBatchProcessor> processor = Processor();
    std::vector<HandedDocument> handed;
    processor->BeginBatch(kCorvane, 0, 0, new RecordingCallback(&handed));
    std::vector<int16_t> running;
    for (int i = 0; i < 3; ++i) {
        int16_t r = -1;
        processor->RunBatchStep(kCorvane, &r);
        running.push_back(r);
    }
    EXPECT_EQ(running, (std::vector<int16_t>{1, 1, 0}));
    EXPECT_TRUE(handed.empty());
    // Seeded with -1, so the expected 0 shows that EndBatch writes the word even for a batch that
    // handled no file.
    int16_t status = -1;
    processor->EndBatch(0, 1, &status);
    EXPECT_EQ(status, 0);
}

TEST_F(BatchProcessor, EveryDocumentIsOpenedHandedOverAndClosedAndAMissingOneIsSkipped) {
    // The path is listed but no file is created for it, so opening it must fail.
    const fs::path missing = folder_ / "missing.indd";
    SetList({Document("a.indd"), missing, Document("c.indd"), Document("d.indd")});
    InterfacePtr<IBNXBatchProcessor> processor = Processor();
    int32_t index = 0;
    IDFile file;
    // With no batch running the index is -1 and GetCurrentFile answers 1. The same two checks
    // after EndBatch show that it restores this resting state.
    processor->GetCurrentIndex(kCorvane, &index);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(processor->GetCurrentFile(kCorvane, &file), 1);

    std::vector<HandedDocument> handed;
    std::vector<bool> overrideDuringCallback;
    // The last number passed to BeginBatch asks for the progress window: with 1 it comes up, with
    // 0 it must not. The lambda runs inside each callback and notes whether a document file
    // override is still set at that moment.
    processor->BeginBatch(kCorvane, 0, 1, new RecordingCallback(&handed, [&](const IDFile&, const UIDRef&, int16_t*) {
        IDFile kept;
        overrideDuringCallback.push_back(GetDocumentFileOverride(&kept));
        return int16_t{0};
    }));
    std::vector<int32_t> percents;
    std::set<std::string> texts;
    int16_t running = 1;
    for (int i = 0; i < 200 && running; ++i) {
        const int32_t before = CorvaneBatch.state.currentIndex;
        processor->RunBatchStep(kCorvane, &running);
        // Samples the percentage only when the index leaves a file. The move from -1 to 0 is left
        // out by the test on the old index, and a return to -1 by the test on the new one. With
        // four files that leaves four samples, the first at 0 to 1 with 25.
        if (CorvaneBatch.state.currentIndex != before && before >= 0 && CorvaneBatch.state.currentIndex > 0)
            percents.push_back(CorvaneBatch.state.percentDone);
        // The window shows one text at a time, so each is collected as it appears. The set proves
        // that a text was shown after some step, not in which order.
        texts.insert(ProgressText());
    }
    ASSERT_EQ(running, 0);
    // The missing file is handed over too, as not opened, so the client hears of every entry in
    // the list.
    ASSERT_EQ(handed.size(), 4u);
    EXPECT_TRUE(handed[0].opened && handed[2].opened && handed[3].opened);
    EXPECT_FALSE(handed[1].opened);
    EXPECT_EQ(handed[3].isLast, 1);
    EXPECT_EQ(handed[0].isLast + handed[1].isLast + handed[2].isLast, 0);
    // The override a document open takes is gone once the open is done.
    EXPECT_EQ(overrideDuringCallback, (std::vector<bool>{false, false, false, false}));
    EXPECT_EQ(percents, (std::vector<int32_t>{25, 50, 75, 100}));
    for (const char* shown : {"Opening a.indd", "Processing a.indd", "Closing a.indd", "Completed a.indd",
                              "Skipped missing.indd", "Completed d.indd"})
        EXPECT_TRUE(texts.count(shown)) << shown;
    EXPECT_EQ(OpenDocumentCount(), 0);
    // The processed mark is expected on all four entries, the skipped one included.
    for (int32_t i = 0; i < 4; ++i) {
        int16_t processed = 0;
        processor->GetFileAt(kCorvane, i, &processed, &file);
        EXPECT_EQ(processed, 1) << i;
    }
    EXPECT_TRUE(ProgressWindow());  // up until the run ends
    int16_t status = -1;
    processor->EndBatch(0, 1, &status);
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(ProgressWindow());
    processor->GetCurrentIndex(kCorvane, &index);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(processor->GetCurrentFile(kCorvane, &file), 1);
    EXPECT_EQ(CorvaneBatch.state.runState, kBatchIdle);
    EXPECT_EQ(Unexpected(), "");
}

TEST_F(BatchProcessor, OneInThreeIsThirtyThreePercentAndALoneDocumentIsTheLast) {
    SetList({Document("only.indd")});
    std::vector<HandedDocument> handed;
    InterfacePtr<IBNXBatchProcessor> processor = Processor();
    processor->BeginBatch(kCorvane, 0, 0, new RecordingCallback(&handed));
    RunToEnd();
    ASSERT_EQ(handed.size(), 1u);
    // With one file the first hand-over is also the last, so the flag must already be set on it.
    EXPECT_EQ(handed[0].isLast, 1);
    // A caller that does not want the status passes a null pointer.
    processor->EndBatch(0, 1, nullptr);

    SetList({Document("x.indd"), Document("y.indd"), Document("z.indd")});
    processor->BeginBatch(kCorvane, 0, 0, new RecordingCallback(&handed));
    // Stops on the first step at which the index is 1, when one of three files is done: 33.3
    // percent, expected as the whole number 33.
    StepUntil([] { return CorvaneBatch.state.currentIndex == 1; });
    EXPECT_EQ(CorvaneBatch.state.percentDone, 33);
    RunToEnd();
    processor->EndBatch(0, 1, nullptr);
}

// A cancel does not cut off the document already open: it is still handed over and closed. The
// files after it are no longer opened but still reach the callback, so five files give five
// hand-overs, two of them opened.
TEST_F(BatchProcessor, CancelWhileTheSecondOfFiveIsOpenSkipsTheRest) {
    std::vector<fs::path> files;
    for (const char* name : {"a.indd", "b.indd", "c.indd", "d.indd", "e.indd"}) files.push_back(Document(name));
    SetList(files);
    std::vector<HandedDocument> handed;
    InterfacePtr<IBNXBatchProcessor> processor = Processor();
    processor->BeginBatch(kCorvane, 0, 1, new RecordingCallback(&handed));
    // Index 1 is the second file, and in this state it is open but the callback has not yet had
    // it.
    StepUntil([] { return CorvaneBatch.state.currentIndex == 1 && CorvaneBatch.state.runState == kBatchHandOver; });
    EXPECT_EQ(OpenDocumentCount(), 1);
    PressCancel();
    std::set<std::string> texts;
    int16_t running = 1;
    for (int i = 0; i < 200 && running; ++i) {
        processor->RunBatchStep(kCorvane, &running);
        texts.insert(ProgressText());
    }
    ASSERT_EQ(handed.size(), 5u);
    EXPECT_TRUE(handed[0].opened && handed[1].opened);
    EXPECT_FALSE(handed[2].opened || handed[3].opened || handed[4].opened);
    // The last-file flag goes with the position in the list, so it is set on e.indd although that
    // file was skipped.
    EXPECT_EQ(handed[4].isLast, 1);
    for (const char* shown : {"Completed b.indd", "Skipped c.indd", "Skipped e.indd"})
        EXPECT_TRUE(texts.count(shown)) << shown;
    EXPECT_EQ(OpenDocumentCount(), 0);
    EXPECT_TRUE(ProgressWindow());
    int16_t status = 0;
    processor->EndBatch(0, 1, &status);
    // Status 1 reports a cancelled batch, 0 one that ran through.
    EXPECT_EQ(status, 1);

    // The next batch starts with the cancel cleared.
    handed.clear();
    // The list is not set again, so the same five files run a second time, and now all five must
    // open.
    processor->BeginBatch(kCorvane, 0, 1, new RecordingCallback(&handed));
    RunToEnd();
    processor->EndBatch(0, 1, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(std::count_if(handed.begin(), handed.end(), [](const HandedDocument& d) { return d.opened; }), 5);
}

TEST_F(BatchProcessor, ACancelAfterTheLastUpdateReachesTheStatusThroughTheClosingUpdate) {
    SetList({Document("a.indd")});
    InterfacePtr<IBNXBatchProcessor> processor = Processor();
    std::vector<HandedDocument> handed;
    processor->BeginBatch(kCorvane, 0, 1, new RecordingCallback(&handed));
    RunToEnd();
    // The run has already reported its end, but the window stays up until EndBatch, so the button
    // can still be pressed. No step follows, which leaves EndBatch as the one call that can notice
    // it.
    PressCancel();
    int16_t status = 0;
    processor->EndBatch(0, 1, &status);
    EXPECT_EQ(status, 1);
}

TEST_F(BatchProcessor, WithoutProgressNoWindowOpensAndTheStatusWordIsLeftAlone) {
    SetList({Document("a.indd"), Document("b.indd")});
    InterfacePtr<IBNXBatchProcessor> processor = Processor();
    std::vector<HandedDocument> handed;
    processor->BeginBatch(kCorvane, 0, 0, new RecordingCallback(&handed));
    // Even a pending cancel does not reach the status word.
    CorvaneBatch.progress.cancelRequested = 1;
    int16_t running = 1;
    for (int i = 0; i < 200 && running; ++i) {
        processor->RunBatchStep(kCorvane, &running);
        EXPECT_FALSE(ProgressWindow());
    }
    int16_t status = -1;
    processor->EndBatch(0, 1, &status);
    // The word goes from -1 to 0, where a cancel that counted would have given 1.
    EXPECT_EQ(status, 0);
    EXPECT_EQ(handed.size(), 2u);
    // The check after each step would miss a window opened and closed within one step. The
    // recorded dialog events would still show it, as 273 is the resource number ProgressWindow
    // looks for.
    for (const host::ui::UIEvent& event : Events(host::ui::UIEvent::Kind::Dialog))
        EXPECT_EQ(event.subject.find("/273"), std::string::npos) << event.subject;
}

// The callback raises document signals for three other documents before it saves the one in hand.
// The run state is read on both sides of that last save, so any signal wrongly taken for the
// current document shows up in the first reading.
TEST_F(BatchProcessor, OnlyTheDocumentInHandMovesTheRun) {
    const fs::path scratch = Document("scratch.indd");
    SetList({Document("a.indd"), Document("b.indd")});
    InterfacePtr<IBNXBatchProcessor> processor = Processor();
    std::vector<HandedDocument> handed;
    std::vector<int32_t> statesInCallback;
    // Stays open for the whole test, which is why one open document is expected at the end.
    hosttest::DocumentFixture userDocument(1);
    const fs::path userFile = folder_ / "user.indd";
    SDKLayoutHelper helper;
    // Saved once up front so that the document has a file before the callback asks its handler for
    // a plain save.
    ASSERT_EQ(helper.SaveDocumentAs(userDocument.Doc(), IDFile(userFile.string()), 0), 0);
    processor->BeginBatch(kCorvane, 0, 0, new RecordingCallback(&handed, [&](const IDFile& file, const UIDRef& doc,
                                                                               int16_t*) {
        SDKLayoutHelper h;
        // A scratch document opened and closed, a working copy saved as, a
        // user's save: none of them is the document in hand.
        UIDRef other;
        EXPECT_EQ(h.OpenDocument(IDFile(scratch.string()), 0, false, &other), 0);
        EXPECT_EQ(h.SaveDocumentAs(other, IDFile((folder_ / ("copy-" + file.GetName())).string()), 0), 0);
        EXPECT_EQ(h.CloseDocument(other, 0), 0);
        InterfacePtr<IDocFileHandler> handler(InterfacePtr<IDocumentUtils>(GetExecutionContextSession(),
                                                                            IID_IDOCUMENTUTILS)
                                                  ->QueryDocFileHandler(userDocument.Doc()));
        if (handler) handler->Save(userDocument.Doc(), 0);
        // Still kBatchInCallback here, after all the signals of the other documents.
        statesInCallback.push_back(CorvaneBatch.state.runState);
        // The callback's own save-as of the document in hand moves it on.
        EXPECT_EQ(h.SaveDocumentAs(doc, IDFile((folder_ / ("merged-" + file.GetName())).string()), 0), 0);
        statesInCallback.push_back(CorvaneBatch.state.runState);
        return int16_t{0};
    }));
    RunToEnd();
    processor->EndBatch(0, 1, nullptr);
    ASSERT_EQ(handed.size(), 2u);
    EXPECT_TRUE(handed[0].opened && handed[1].opened);
    // Two readings for each of two files: waiting in the callback before the save-as, ready to
    // close right after it, while the callback is still running.
    EXPECT_EQ(statesInCallback, (std::vector<int32_t>{kBatchInCallback, kBatchClose, kBatchInCallback, kBatchClose}));
    EXPECT_EQ(OpenDocumentCount(), 1);  // the user's own document only
}

TEST_F(BatchProcessor, AWaitThatNoSignalEndsIsRecovered) {
    SetList({Document("a.indd"), Document("b.indd")});
    InterfacePtr<IBNXBatchProcessor> processor = Processor();
    std::vector<HandedDocument> handed;
    processor->BeginBatch(kCorvane, 0, 0, new RecordingCallback(&handed));
    // A reference, so the test sees each change the processor makes and its own changes take
    // effect in the run.
    BatchState& state = CorvaneBatch.state;

    // The close happened but its signal was lost: the document list says so.
    StepUntil([&] { return state.runState == kBatchClose; });
    // In the idle state the responder ignores a close signal, so the real close below leaves the
    // run unmoved. Setting the await state only afterwards gives a wait whose signal has already
    // gone by.
    state.runState = kBatchIdle;  // the responder misses the signal
    SDKLayoutHelper helper;
    ASSERT_EQ(helper.CloseDocument(state.openedDocument, 0), 0);
    state.runState = kBatchAwaitClose;
    int16_t running = 0;
    processor->RunBatchStep(kCorvane, &running);
    EXPECT_EQ(state.runState, kBatchAdvance);

    // The document never closes: the run goes on after the wait limit and
    // says so in the log.
    StepUntil([&] { return state.runState == kBatchClose; });
    // Copied now, because the run moves on and gives up this document. The test must close it
    // itself at the end, or it would stay open.
    const UIDRef stuck = state.openedDocument;
    state.runState = kBatchAwaitClose;
    // A limit of zero makes the wait run out on the next step, so the test need not wait in real
    // time.
    state.waitLimit = 0;
    // Cleared right before the step, so the message found below can only come from it.
    ClearHostLog();
    processor->RunBatchStep(kCorvane, &running);
    EXPECT_EQ(state.runState, kBatchAdvance);
    const std::vector<std::string> log = HostLogLines();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(),
                            [](const std::string& l) { return l.find("did not close in time") != std::string::npos; }));
    RunToEnd();
    processor->EndBatch(0, 1, nullptr);
    // Both files reached the callback before their closes went wrong, so neither recovery loses or
    // repeats a hand-over.
    EXPECT_EQ(handed.size(), 2u);
    ASSERT_EQ(helper.CloseDocument(stuck, 0), 0);
}

TEST_F(BatchProcessor, AnOpenThatNeverSignalsGoesOnWithoutTheOverride) {
    const fs::path a = Document("a.indd");
    SetList({a});
    InterfacePtr<IBNXBatchProcessor> processor = Processor();
    std::vector<HandedDocument> handed;
    processor->BeginBatch(kCorvane, 0, 0, new RecordingCallback(&handed));
    BatchState& state = CorvaneBatch.state;
    // Stops before the open is started, so that the waiting state can be built by hand without a
    // real document behind it.
    StepUntil([&] { return state.runState == kBatchOpenNext; });
    // As if the open had been started and neither answered nor signalled.
    ASSERT_EQ(SetDocumentFileOverride(IDFile(a.string())), 0);
    state.currentFile = IDFile(a.string());
    state.runState = kBatchAwaitOpen;
    state.waitLimit = 0;
    int16_t running = 0;
    processor->RunBatchStep(kCorvane, &running);
    EXPECT_EQ(state.runState, kBatchHandOver);
    IDFile kept;
    EXPECT_FALSE(GetDocumentFileOverride(&kept));
    RunToEnd();
    processor->EndBatch(0, 1, nullptr);
    ASSERT_EQ(handed.size(), 1u);
    // No document ever arrived, so the file is handed over as not opened, just like a missing one.
    EXPECT_FALSE(handed[0].opened);
}

// The responder's table: which signal moves which state, for the document
// in hand and for any other.
TEST(BatchDocWatch, SignalsMoveTheRunOnlyForTheDocumentInHand) {
    // Only its address is used, to give both references the same non-null database pointer. They
    // differ in the UID alone, 5 against 6.
    int dummy = 0;
    const UIDRef inHand(reinterpret_cast<IDataBase*>(&dummy), UID{5});
    const UIDRef other(reinterpret_cast<IDataBase*>(&dummy), UID{6});
    const IDFile file("/tmp/batch/a.indd"), otherFile("/tmp/batch/b.indd");
    struct Row {
        // Holds the source line of the row, so a failure names the row that caused it.
        int line;
        int32_t state;
        uint32_t signal;
        bool sameDocument;
        int32_t expected;
    };
    // Where the expected state equals the starting one, the signal must be ignored. A save counts
    // only inside the callback, and a close only once it is complete, so the signal sent before
    // closing moves nothing.
    const Row rows[] = {
        {__LINE__, kBatchAwaitOpen, kAfterOpenDocSignal.Get(), true, kBatchHandOver},
        {__LINE__, kBatchAwaitOpen, kAfterOpenDocSignal.Get(), false, kBatchAwaitOpen},
        {__LINE__, kBatchInCallback, kAfterOpenDocSignal.Get(), false, kBatchInCallback},
        {__LINE__, kBatchInCallback, kAfterSaveDocSignal.Get(), true, kBatchClose},
        {__LINE__, kBatchInCallback, kAfterSaveAsDocSignal.Get(), true, kBatchClose},
        {__LINE__, kBatchInCallback, kAfterSaveAsDocSignal.Get(), false, kBatchInCallback},
        {__LINE__, kBatchAwaitOpen, kAfterSaveDocSignal.Get(), true, kBatchAwaitOpen},
        {__LINE__, kBatchHandOver, kAfterSaveDocSignal.Get(), true, kBatchHandOver},
        {__LINE__, kBatchAwaitClose, kAfterCloseDocSignal.Get(), true, kBatchAdvance},
        {__LINE__, kBatchAwaitClose, kAfterCloseDocSignal.Get(), false, kBatchAwaitClose},
        {__LINE__, kBatchAwaitClose, kBeforeCloseDocSignal.Get(), true, kBatchAwaitClose},
        {__LINE__, kBatchIdle, kAfterCloseDocSignal.Get(), true, kBatchIdle},
    };
    for (const Row& row : rows) {
        // Each row starts from a new state, so no row depends on the one before it.
        BatchState state;
        state.runState = row.state;
        state.currentFile = file;
        // While an open is awaited there is no document reference yet, so the match has to come
        // from the file. In the other rows the reference is already known.
        state.openedDocument = row.state == kBatchAwaitOpen ? UIDRef() : inHand;
        RespondToDocumentSignal(state, row.signal, row.sameDocument ? inHand : other,
                                row.sameDocument ? file : otherFile);
        EXPECT_EQ(state.runState, row.expected) << "row at line " << row.line;
    }
}

}  // namespace
}  // namespace batchtest
