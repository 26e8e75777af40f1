// The merge run: a merge command leaves a pending merge and the next idle
// call merges the front document (its text links and linked picture frames
// filled from the current record) in one undo step; the passes follow the
// configured order with at most one first-on cycle; the passes' results
// combine into the report code; batches merge one document per idle call
// and save copies beside their sources; missing fonts are listed once.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "IDialogMgr.h"
#include "IDocument.h"
#include "IGraphicFrameData.h"
#include "IHierarchy.h"
#include "ITextFontUtils.h"
#include "MergeRunSupport.h"
#include "bus/ModuleCodes.h"
#include "core/actions/ActionDispatch.h"
#include "core/startup/Startup.h"
#include "dialogs/VNCVDialogIDs.h"
#include "docops/items/PlacedFileLinks.h"
#include "engine/run/BatchCopyPath.h"
#include "links/actions/ActionFrameAttrRec.h"
#include "links/actions/ActionFrameList.h"
#include "engine/run/MergePasses.h"
#include "engine/run/MergeRun.h"
#include "engine/run/OutputJob.h"
#include "engine/run/OutputTypes.h"
#include "engine/run/OutputPasses.h"
#include "links/ItemVarLink.h"
#include "strings/PStrCopy.h"
#include "engine/text/PullSeams.h"
#include "links/VarLinkRec.h"
#include "reports/mergereport/MergeReportLists.h"
#include "reports/mergereport/ReportHookInstall.h"

namespace {

namespace fs = std::filesystem;
using runtest::Log;
using runtest::MergeRunTest;
using runtest::Pulls;

// The second field is the "City" value the tests look for. MergeState.currentRecord counts from 0,
// so 2 selects "k3,Rome,00" and a tagged "XXXX" becomes "Rome".
const char* const kRows =
    "k1,Paris,75\r\n"
    "k2,Lyon,69\r\n"
    "k3,Rome,00\r\n";

// Picks the run log lines that begin with the prefix, in logged order. A line shorter than the
// prefix compares unequal and is left out. The match is on raw characters, so a prefix must be
// long enough to tell one kind of line from another.
std::vector<std::string> Only(const std::string& prefix) {
    std::vector<std::string> lines;
    for (const std::string& line : Log())
        if (line.compare(0, prefix.size(), prefix) == 0) lines.push_back(line);
    return lines;
}

InterfacePtr<IDocument> DocumentOf(const UIDRef& ref) { return InterfacePtr<IDocument>(InstantiateAs<IDocument>(ref)); }

// Calls the merge directly, without the menu command and the idle call. The callers here set
// MergeState.mergeDataFlag before each call. The stop word is a local zero passed by address,
// which lasts as long as the call. Without mergedOk the merge gets a null pointer for it.
int16_t Merge(const UIDRef& document, int16_t* mergedOk = nullptr) {
    PStr255 name{};
    CopyCStrToPStr(name, "doc");
    const int16_t noStop = 0;
    return MergeDocument(DocumentOf(document).get(), name, 1, &noStop, mergedOk, 0);
}

TEST_F(MergeRunTest, TheMergeCommandLeavesAPendingMergeAndTheNextIdleCallMergesInOneUndoStep) {
    // Two menu actions must behave alike, so the whole sequence runs once for each, with data,
    // document, tag and fakes set up again in each round.
    for (const uint32_t action : {0x1B9B08u, 0x1B9B14u}) {
        SCOPED_TRACE(action);
        UseData(kRows);
        Open("Dear XXXX, hello.");
        // Offset 5, length 4 covers exactly the "XXXX" of "Dear XXXX, hello.", since "Dear " takes
        // offsets 0 to 4. The comma and the rest must survive the merge.
        ASSERT_EQ(Tag(5, 4, "City"), 0);
        runtest::InstallRunFakes();
        // Has to follow InstallRunFakes. The other way round, the fake pull would be back in place
        // and the text would stay "XXXX".
        ResetStoryPull();  // the link text pull itself
        MergeState.currentRecord = 2;  // record 3, "k3,Rome,00"
        const int32_t steps = UndoSteps();
        const std::string before = Utf8();

        DispatchMenuAction(nullptr, ActionID{action}, nullptr);
        // The command itself only sets the pending flag. Text and undo count are compared with the
        // values taken before it, so work done too early would show here and not be mistaken for
        // the idle call's.
        EXPECT_EQ(MergeState.mergePending, 1);
        EXPECT_EQ(Utf8(), before);
        EXPECT_EQ(UndoSteps(), steps);

        RunCorvaneIdle();
        EXPECT_EQ(MergeState.mergePending, 0);
        EXPECT_EQ(MergeState.mergeRunning, 0);
        EXPECT_EQ(Utf8(), "Dear Rome, hello.");
        // Text changes and link bookkeeping must share one step. With two steps, the single Undo
        // below would not bring back both the old text and the old count.
        EXPECT_EQ(UndoSteps(), steps + 1);
        EXPECT_EQ(UndoName(), "0x1B9B00kVNCVPriceDocumentStringKey");
        ASSERT_EQ(Only("entry").size(), 1u);
        EXPECT_EQ(Only("entry")[0].substr(0, 10), "entry 0 0 ");

        ASSERT_TRUE(Undo());
        EXPECT_EQ(Utf8(), before);
        EXPECT_EQ(UndoSteps(), steps);
        // The log and the merge state outlive a round. Old "entry" lines would make the next
        // action's count 2 instead of 1.
        Log().clear();
        ResetMergeState();
    }
}

// The merge command end to end with the real pulls: a document of a linked
// text frame and a picture frame linked to the "Pic" field is merged from
// record 3 in one undo step named for the merge, and one undo takes both the
// text and the picture away again. Graphic frames are filled by the frames
// pass, so the pass order runs it beside the frames-and-text pass.
TEST_F(MergeRunTest, TheMergeCommandFillsTextLinksAndAPictureFrameFromTheRecord) {
    const fs::path pictures = own / "data";
    fs::create_directories(pictures);
    fs::copy_file(fs::path(ENGINE_FIXTURE_DIR) / "run" / "rome.png", pictures / "rome.png");
    // A fourth field is added for "Pic". Record 3 alone holds the full path of a file created
    // here, so a picture named rome.png can only come from the right record.
    UseData("k1,Paris,75,paris.png\r\nk2,Lyon,69,lyon.png\r\nk3,Rome,00," + (pictures / "rome.png").string() +
            "\r\n");
    doc_ = std::make_unique<hosttest::DocumentFixture>(hosttest::DocumentFixture::Description{
        R"({"format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}],
            "spreads": [{"pages": [{"size": [612, 792]}], "items": [
              {"type": "frame", "content": "text", "bounds": [0, 0, 400, 300],
               "text": {"paragraphs": [{"runs": [{"text": "Dear XXXX, hello."}]}]}},
              {"type": "frame", "content": "graphic", "bounds": [0, 320, 200, 520]}]}]})"});
    // The document is built here instead of through Open, because it needs a second frame. The
    // fixture's frame and story must therefore be set by hand before Tag and Utf8 are used.
    frame_ = doc_->Item(0);
    story_ = datatagtest::StoryOfFrame(frame_);
    ASSERT_EQ(Tag(5, 4, "City"), 0);
    const UIDRef picture = doc_->Item(1);
    dbLinkRec link{};
    recordtest::Set(link.key, "k3");
    // The picture's link is stored on the frame item itself, unlike the text link, which covers a
    // range of characters. It names key "k3" and field "Pic".
    recordtest::Set(link.extractionRecord, "Pic");
    ASSERT_EQ(StoreVarLinkOnItem(picture, &link), 0);
    InterfacePtr<IGraphicFrameData> frame(InstantiateAs<IGraphicFrameData>(picture));
    ASSERT_TRUE(frame);
    ASSERT_FALSE(frame->HasContent());
    // Order 0 runs the frames pass as well as the frames-and-text pass. Order 1 would leave out
    // the frames pass, and the picture frame with it.
    AppPrefs().mergePassOrder = 0;
    MergeState.currentRecord = 2;
    const int32_t steps = UndoSteps();
    const std::string before = Utf8();

    DispatchMenuAction(nullptr, ActionID{0x1B9B08}, nullptr);
    EXPECT_EQ(MergeState.mergePending, 1);
    EXPECT_FALSE(frame->HasContent());
    RunCorvaneIdle();
    EXPECT_EQ(MergeState.mergePending, 0);
    EXPECT_EQ(EngineStatus, 0);
    EXPECT_EQ(Utf8(), "Dear Rome, hello.");
    EXPECT_TRUE(frame->HasContent());
    int32_t state = 0;
    unsigned char placed[256] = {};
    GetPlacedFileName(picture, &state, placed);
    // The placed name comes back as a Pascal string: placed[0] is the length and the characters
    // start at placed + 1. Only the last path component is compared, so the folder does not
    // matter.
    EXPECT_EQ(fs::path(std::string(reinterpret_cast<const char*>(placed + 1), placed[0])).filename(), "rome.png");
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_EQ(UndoName(), "0x1B9B00kVNCVPriceDocumentStringKey");

    ASSERT_TRUE(Undo());
    // Checks that the picture went in under the same undo step as the text. A separate step for
    // the picture would leave one of the two behind after a single Undo.
    EXPECT_FALSE(frame->HasContent());
    EXPECT_EQ(Utf8(), before);
    EXPECT_EQ(UndoSteps(), steps);
}

TEST_F(MergeRunTest, PassesRunInTheConfiguredOrder) {
    // The frames pass logs one "frames ... mode 1" line. The frames-and-text pass logs "text" and
    // then "frames ... mode 0". With order 0, optionA 1 puts the frames pass first and optionA 0
    // puts it last. Order 1 keeps only the frames-and-text pass, order 2 only the frames pass, and
    // order 3 runs neither.
    struct Case {
        int line;
        int16_t order;
        uint8_t optionA;
        int32_t framesStatus;
        std::vector<std::string> passes;
    } cases[] = {
        {__LINE__, 0, 1, 0, {"frames 1/0 mode 1 total 0", "text 1/0 total 0", "frames 1/0 mode 0 total 0"}},
        {__LINE__, 0, 0, 0, {"text 1/0 total 0", "frames 1/0 mode 0 total 0", "frames 1/0 mode 1 total 0"}},
        // A frames pass that fails keeps the frames-and-text pass from running.
        {__LINE__, 0, 1, 7, {"frames 1/0 mode 1 total 0"}},
        {__LINE__, 1, 1, 0, {"text 1/0 total 0", "frames 1/0 mode 0 total 0"}},
        {__LINE__, 2, 0, 0, {"frames 1/0 mode 1 total 0"}},
        {__LINE__, 3, 1, 0, {}},
    };
    UseData(kRows);
    Open("Dear XXXX.");
    ASSERT_EQ(Tag(5, 4, "City"), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        runtest::InstallRunFakes();
        Log().clear();
        AppPrefs().mergePassOrder = c.order;
        AppPrefs().framesPassFirst = c.optionA;
        // Written for each case, so the failing status 7 of the third case does not carry over
        // into the fourth.
        Pulls().framesStatus = c.framesStatus;
        MergeState.mergeDataFlag = 1;
        // The return value stays 0 even when the frames pass fails or no pass runs. The difference
        // shows only in the log.
        EXPECT_EQ(Merge(doc_->Doc()), 0);
        std::vector<std::string> passes;
        // Keeps "frames" and "text" lines together in their logged order. Two separate calls of
        // Only would lose the order between them, which is what is checked.
        for (const std::string& line : Log())
            if (line.rfind("frames", 0) == 0 || line.rfind("text", 0) == 0) passes.push_back(line);
        EXPECT_EQ(passes, c.passes);
    }
}

TEST_F(MergeRunTest, AnOutputPassWalksTwiceOnlyForADocumentWithActionFrames) {
    // A plain document gets a single walk, logged as 0. One action frame is enough to turn that
    // into walk 2 followed by walk 1.
    struct Case {
        int line;
        bool actionFrame;
        std::vector<std::string> walks;
    } cases[] = {
        {__LINE__, false, {"walk 0"}},
        {__LINE__, true, {"walk 2", "walk 1"}},
    };
    Open("Dear XXXX.");
    // The cases share one document and the attribute set in the second stays on the frame, so the
    // case without an action frame has to come first.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        runtest::InstallRunFakes();
        if (c.actionFrame) {
            ActionFrameAttrRec record;
            record.criteria.push_back({1, PMString(), 0});
            record.actions.push_back({1, PMString(), 0});
            ASSERT_EQ(SetActionFrameAttrRec(frame_, &record), 0);
        }
        Log().clear();
        int16_t result = 0, stop = 0;
        PStr255 message{};
        OutputFramesAndTextPass(DocumentOf(doc_->Doc()).get(), &result, message, 1, &stop);
        EXPECT_EQ(Only("walk"), c.walks);
        EXPECT_TRUE(ListedActionFrames().empty());  // applied after each walk
        // The pass marker must be back at 0 after the last walk, or a later pass would start out
        // as if it were still inside an action frame walk.
        EXPECT_EQ(MergeState.actionFramePass, 0);
        EXPECT_EQ(stop, 0);
    }
    Pulls().framesStatus = 7;  // a frame pull that cannot be built stops the run
    int16_t result = 0, stop = 0;
    PStr255 message{};
    // The caller hands in a stop word of 0 and the pass itself raises it to 1. The loop above
    // shows the opposite: passes whose pulls can be built leave it at 0.
    OutputFramesPass(DocumentOf(doc_->Doc()).get(), &result, message, 1, &stop);
    EXPECT_EQ(stop, 1);
}

TEST_F(MergeRunTest, ProgressCountsTheItemsFirstAndWithoutItTheCallbacksGetNoTotal) {
    UseData(kRows);
    Open("Dear XXXX.");
    runtest::InstallRunFakes();
    // Order 2 logs exactly one "frames" line, so the check on element 0 below looks at the only
    // line there is.
    AppPrefs().mergePassOrder = 2;
    MergeState.mergeDataFlag = 1;
    AppPrefs().showProgress = 1;
    EXPECT_EQ(Merge(doc_->Doc()), 0);
    ASSERT_EQ(Only("frames").size(), 1u);
    // With progress shown, the total must be something other than 0. The exact count is left open
    // on purpose of the comparison: only the "total 0" form is ruled out.
    EXPECT_NE(Only("frames")[0], "frames 1/0 mode 1 total 0");
}

// Every record of an output job merges into like pages of one working
// copy: the job counts a pass's items for its bar once, and holds the
// progress window open from its first pass to its end, where a pass
// outside a job closes it.
TEST_F(MergeRunTest, AnOutputJobCountsEachPassOnceAndKeepsTheProgressWindowOpenToItsEnd) {
    UseData(kRows);
    Open("Dear XXXX.");
    runtest::InstallRunFakes();
    AppPrefs().showProgress = 1;
    MergeState.mergeDataFlag = 1;
    // Runs both output passes on a cleared log and returns the lines by value. A kept result such
    // as "alone" is therefore untouched when the next call clears the log again.
    const auto pass = [&] {
        Log().clear();
        int16_t result = 0, stop = 0;
        PStr255 message{};
        OutputFramesAndTextPass(DocumentOf(doc_->Doc()).get(), &result, message, 1, &stop);
        OutputFramesPass(DocumentOf(doc_->Doc()).get(), &result, message, 1, &stop);
        return Log();
    };
    const auto windowOpen = [] {
        InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), IID_IDIALOGMGR);
        return mgr->FindOpenDialog(kVNCVPlugInID, kProgressDialogRsrcID) != nullptr;
    };
    // The baseline, taken outside a job. Since the totals are part of the logged lines, comparing
    // whole logs compares the counts.
    const std::vector<std::string> alone = pass();  // the totals the pulls were given
    ASSERT_NE(BeginOutputJob(kOutputDriver, false), nullptr);
    EXPECT_EQ(pass(), alone);
    // Makes a fresh count differ from the remembered one. Without the new item, a job that counted
    // again for each pass would give the same lines and go unnoticed.
    doc_->AddItem();  // a further item: the job's first count stands
    EXPECT_EQ(pass(), alone);
    EndOutputJob(OutputJobEnd::kFinished);
    // Ending the job must drop its counts. The added item now shows up in the totals, so the lines
    // differ from the baseline.
    EXPECT_NE(pass(), alone);  // counted again outside the job

    // The counting checks needed the fakes' log lines, while the window checks need pulls that
    // show progress. The switch therefore comes only after the last log comparison.
    ResetFramePull();  // the pulls themselves, which show their progress
    ResetStoryPull();
    pass();
    EXPECT_FALSE(windowOpen());
    ASSERT_NE(BeginOutputJob(kOutputDriver, false), nullptr);
    pass();
    // Checked between passes as well as after the second one, because the window has to survive
    // the end of each pass. Only EndOutputJob below closes it.
    EXPECT_TRUE(windowOpen());
    pass();
    EXPECT_TRUE(windowOpen());
    EndOutputJob(OutputJobEnd::kFinished);
    EXPECT_FALSE(windowOpen());
}

TEST_F(MergeRunTest, FirstOnLinksGetOneSecondCycleAndNeverAThird) {
    // The first cycle logs "text 1/0" and the second "text 2/1". In the last case the fake is told
    // to report first-on links in every cycle, which would go on forever if the merge did not stop
    // after the second.
    struct Case {
        int line;
        int32_t firstOn;
        bool everyCycle;
        std::vector<std::string> passes;
    } cases[] = {
        {__LINE__, 0, false, {"text 1/0 total 0"}},
        {__LINE__, 1, false, {"text 1/0 total 0", "text 2/1 total 0"}},
        {__LINE__, 2, true, {"text 1/0 total 0", "text 2/1 total 0"}},
    };
    UseData(kRows);
    Open("Dear XXXX.");
    ASSERT_EQ(Tag(5, 4, "City"), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        runtest::InstallRunFakes();
        Log().clear();
        Pulls().firstOnLinks = c.firstOn;
        Pulls().firstOnEveryCycle = c.everyCycle;
        MergeState.mergeDataFlag = 1;
        EXPECT_EQ(Merge(doc_->Doc()), 0);
        EXPECT_EQ(Only("text"), c.passes);
        // The marker must return to 0 whether one or two cycles ran. Otherwise the next case's
        // first cycle would not log as "1/0".
        EXPECT_EQ(MergeState.firstOnPass, 0);
    }
}

TEST_F(MergeRunTest, ThePassResultsCombineIntoOneResultAndReportCode) {
    // An entry line ends with the report code, the message and the document name. When both passes
    // fail, as with -2 and -3, the frames pass supplies code and message: 120 and "frames failed".
    // In these cases a negative result makes mergedOk 0, while the positive 5 still reports 121
    // but leaves mergedOk at 1. With no failure the message is empty, hence the two spaces before
    // "doc".
    struct Case {
        int line;
        int16_t text;
        int16_t frames;
        const char* entry;
        int16_t mergedOk;
    } cases[] = {
        {__LINE__, -2, -3, "entry 0 120 frames failed doc", 0},
        {__LINE__, -1, 0, "entry 0 122 text failed doc", 0},
        // A positive text failure beside a clean frames pass is no success.
        {__LINE__, 5, 0, "entry 0 121 text failed doc", 1},
        {__LINE__, 0, -4, "entry 0 125 frames failed doc", 0},
        {__LINE__, 0, 0, "entry 0 0  doc", 1},
    };
    UseData(kRows);
    Open("Dear XXXX.");
    AppPrefs().mergePassOrder = 0;
    AppPrefs().framesPassFirst = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        runtest::InstallRunFakes();
        Log().clear();
        Pulls().textResult = c.text;
        Pulls().textMessage = "text failed";
        Pulls().framesResult = c.frames;
        Pulls().framesMessage = "frames failed";
        MergeState.mergeDataFlag = 1;
        // Starts at -1, which no case expects, so a merge that never writes the value cannot pass
        // as 0 or 1.
        int16_t mergedOk = -1;
        EXPECT_EQ(Merge(doc_->Doc(), &mergedOk), 0);
        EXPECT_EQ(Only("entry"), std::vector<std::string>{c.entry});
        EXPECT_EQ(mergedOk, c.mergedOk);
    }
}

TEST_F(MergeRunTest, ReportCodesFollowTheResultAndTheRecordOffsets) {
    // Result -1 gives 122, and 123 only when the document name is used and the offset is 2; with
    // offset 1 it stays 122. Result -2 moves from 122 to 124 between offsets 1 and 2, whatever the
    // name option. Results -3, -4 and 1 map to 120, 125 and 125. The other failures listed, 2 and
    // -6, give 121.
    struct Case {
        int line;
        int16_t result;
        uint8_t useDocumentName;
        int16_t firstRecordOffset;
        int32_t code;
    } cases[] = {
        {__LINE__, 0, 0, 0, 0},      {__LINE__, -1, 0, 2, 122},   {__LINE__, -1, 1, 2, 123},
        {__LINE__, -1, 1, 1, 122},   {__LINE__, -2, 0, 1, 122},   {__LINE__, -2, 0, 2, 124},
        {__LINE__, -3, 0, 0, 120},   {__LINE__, -4, 0, 0, 125},   {__LINE__, 1, 0, 0, 125},
        {__LINE__, 2, 0, 0, 121},    {__LINE__, -6, 0, 0, 121},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        AppPrefs().useDocumentNameForOutput = c.useDocumentName;
        AppPrefs().firstRecordOffset = c.firstRecordOffset;
        EXPECT_EQ(MergeReportCode(c.result), c.code);
    }
}

TEST_F(MergeRunTest, NoDocumentAndNoDefinitionAreReportedWithoutTouchingAnything) {
    runtest::InstallRunFakes();
    PStr255 name{};
    CopyCStrToPStr(name, "doc");
    const int16_t stopped = 1, running = 0;
    // A null document is accepted with or without a stop request, and each call returns 0. The
    // three calls together leave just one entry, with code 307.
    EXPECT_EQ(MergeDocument(nullptr, name, 1, &running, nullptr, 0), 0);
    EXPECT_EQ(MergeDocument(nullptr, name, 1, &stopped, nullptr, 0), 0);
    // Set only before the last call, so the first two show the behaviour outside a batch and the
    // third the behaviour inside one.
    MergeState.batchFlag = 1;
    EXPECT_EQ(MergeDocument(nullptr, name, 1, &stopped, nullptr, 0), 0);
    // Outside a batch a record number of -1 writes nothing.
    EXPECT_EQ(Only("entry"), std::vector<std::string>{"entry -1 307  doc"});
    EXPECT_EQ(MergeState.mergingFlag, 0);
}

TEST_F(MergeRunTest, CopyPathsPutTheSuffixIntoTheFileNameOnly) {
    const PStr255 suffix = {2, '.', 'P'};
    // The suffix goes before the last full stop of the file name, so "a.b.indd" becomes
    // "a.b.P.indd". A full stop in a folder name does not count, and neither does a leading one:
    // ".hidden" has no extension and gets the suffix at its end.
    struct Case {
        int line;
        const char* source;
        const char* copy;
    } cases[] = {
        {__LINE__, "/jobs/letter.indd", "/jobs/letter.P.indd"},
        {__LINE__, "/jobs/letter", "/jobs/letter.P"},
        {__LINE__, "/jobs/v1.2/letter", "/jobs/v1.2/letter.P"},
        {__LINE__, "/jobs/v1.2/a.b.indd", "/jobs/v1.2/a.b.P.indd"},
        {__LINE__, "/jobs/.hidden", "/jobs/.hidden.P"},
        {__LINE__, "letter.indd", "letter.P.indd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(BatchCopyPath(c.source, suffix), c.copy);
    }
    // A suffix read from the preferences file that would leave the folder,
    // make an invalid name or name the source itself gives no copy path.
    const std::string refused[] = {"", "/x", "\\x", "a:b", "..", "x..y", std::string("a\x01", 2), "a|b"};
    for (const std::string& text : refused) {
        PStr255 bad{};
        CopyCStrToPStr(bad, text.c_str());
        // The length byte is set from the std::string, so each refused suffix is tested at its
        // full length, including the one that ends in a control character.
        bad[0] = static_cast<uint8_t>(text.size());
        EXPECT_EQ(BatchCopyPath("/jobs/letter.indd", bad), "") << text;
    }
}

// A batch over three saved documents: one.indd, two (no full stop) and
// v1.2/three (a folder with one).
class BatchRun : public MergeRunTest {
protected:
    void SetUp() override {
        UseData(kRows);
        runtest::InstallRunFakes();
        AppPrefs().mergeDocuments = 1;
        AppPrefs().proofOption = 1;
        CopyCStrToPStr(AppPrefs().batchSuffix, ".P");
        folder_ = own / "batch";
        for (const char* name : {"one.indd", "two", "v1.2/three"}) AddDocument(name);
    }
    // Closes the batch's documents without saving. A document may no longer have a file handler,
    // hence the check. The list is reached through a free function and not held by the fixture, so
    // it must be emptied here or the next test would begin with stale references.
    void TearDown() override {
        InterfacePtr<IDocumentUtils> utils(GetExecutionContextSession(), IID_IDOCUMENTUTILS);
        for (const runtest::BatchDocument& d : runtest::BatchDocuments()) {
            InterfacePtr<IDocFileHandler> handler(utils->QueryDocFileHandler(d.document));
            if (handler) handler->Close(d.document, 0, false, IDocFileHandler::kCloseWithoutSaving);
        }
        runtest::BatchDocuments().clear();
    }
    // Saves a new document, closes it and opens it again from its file, so the batch works on
    // documents that have a path for a copy to sit beside. It returns void because the ASSERT
    // macros need that.
    void AddDocument(const std::string& name) {
        const fs::path path = folder_ / name;
        // Needed for "v1.2/three", whose own folder does not exist yet. For the other names the
        // call finds the batch folder or creates it.
        fs::create_directories(path.parent_path());
        hosttest::DocumentFixture doc(hosttest::DocumentFixture::Description{runtest::OneFrame("Dear XXXX.")});
        InterfacePtr<IDocumentUtils> utils(GetExecutionContextSession(), IID_IDOCUMENTUTILS);
        const IDFile file(path.string());
        {
            // The inner block ends the handler's lifetime before the fixture releases the document
            // it was queried for.
            InterfacePtr<IDocFileHandler> handler(utils->QueryDocFileHandler(doc.Doc()));
            ASSERT_EQ(handler->SaveAs(doc.Doc(), file, 0), 0);
            ASSERT_EQ(handler->Close(doc.Doc(), 0, false, IDocFileHandler::kCloseWithoutSaving), 0);
        }
        doc.Release();
        UIDRef reopened;
        utils->OpenDocument(file, 0, false, &reopened);
        // A failed open leaves no database behind the reference. Checking here keeps such a
        // reference out of the batch list.
        ASSERT_TRUE(reopened.GetDataBase());
        runtest::BatchDocuments().push_back({file, reopened});
    }
    // Makes the batch pending as its set-up dialog does and runs idle calls
    // until it ends (at most 10).
    int32_t RunBatch() { return runtest::RunPendingBatch(10); }

    fs::path folder_;
};

TEST_F(BatchRun, OneDocumentPerIdleCallAndCopiesBesideTheSources) {
    AppPrefs().saveBatchCopies = 1;
    EXPECT_EQ(RunBatch(), 4);  // the start, then one document per call
    EXPECT_EQ(Only("begin").size(), 1u);
    EXPECT_EQ(Only("document"), (std::vector<std::string>{"document 1 0", "document 2 0", "document 3 0"}));
    EXPECT_EQ(Only("end").size(), 1u);
    EXPECT_EQ(Only("entry").size(), 3u);
    EXPECT_TRUE(fs::exists(folder_ / "one.P.indd"));
    EXPECT_TRUE(fs::exists(folder_ / "two.P"));
    EXPECT_TRUE(fs::exists(folder_ / "v1.2" / "three.P"));
    // This folder would appear if the suffix went in at the last full stop of the whole path,
    // turning "v1.2/three" into "v1.P.2/three".
    EXPECT_FALSE(fs::exists(folder_ / "v1.P.2"));
    EXPECT_EQ(EngineStatus, 0);
    EXPECT_EQ(MergeState.batchFlag, 0);
    EXPECT_EQ(AppPrefs().batchModeFlag, 0);
}

TEST_F(BatchRun, AStopEndsOnlyThatDocumentsMerge) {
    Pulls().stop = true;  // a pull asks to stop
    // Still four calls: the start and three documents. If a document's stop reached the batch's
    // own stop word, the run would end early and fewer "document" lines would follow.
    EXPECT_EQ(RunBatch(), 4);
    EXPECT_EQ(Only("document").size(), 3u);
    EXPECT_TRUE(Only("entry").empty());
    EXPECT_EQ(runtest::BatchStopWord(), 0);
}

TEST_F(BatchRun, AStopFromTheSortPassEndsOnlyThatDocumentsMergeBeforeAnythingChanges) {
    // Returns 0 and only raises the stop word, so it is the stop and not an error result that ends
    // the merge. The missing "text" lines below show that this takes effect before the first pass.
    RunServices().sarnetSortPass = [](IDocument*, const uint8_t*, int16_t, int16_t, int16_t* stop) -> int16_t {
        *stop = 1;
        return 0;
    };
    EXPECT_EQ(RunBatch(), 4);
    EXPECT_EQ(Only("document").size(), 3u);
    EXPECT_TRUE(Only("entry").empty());
    EXPECT_TRUE(Only("text").empty()) << "no pass ran";
    EXPECT_EQ(runtest::BatchStopWord(), 0);
}

TEST_F(BatchRun, HeldBackReportsWriteNothingForADocumentThatMergedCleanly) {
    AppPrefs().keepBatchReports = 1;
    EXPECT_EQ(RunBatch(), 4);
    // The batch that saves copies, which does not set keepBatchReports, writes three entries for
    // the same three documents. Here the clean merges of the first two leave none.
    EXPECT_EQ(Only("entry").size(), 1u);  // the last document only
    EXPECT_EQ(Only("exceptions").size(), 1u);
    EXPECT_EQ(Only("free").size(), 1u);
}

TEST_F(BatchRun, ACopyThatCannotBeSavedEndsTheBatchWith118) {
    AppPrefs().saveBatchCopies = 1;
    fs::create_directories(folder_ / "one.P.indd");  // a folder where the copy would go
    // Two calls are the start and the first document. The failed copy ends the batch there, so the
    // second document is never begun, but "end" is still logged once.
    EXPECT_EQ(RunBatch(), 2);
    EXPECT_EQ(Only("document").size(), 1u);
    EXPECT_EQ(Only("end").size(), 1u);
    EXPECT_EQ(EngineStatus, 118);
    EXPECT_FALSE(fs::exists(folder_ / "two.P"));
}

// The real pre-processing hook in a batch: with the script in place and no
// script module to run it, every document is skipped, each with the reason.
TEST_F(BatchRun, APreprocessingScriptThatNoModuleCanRunSkipsEachDocumentAndSaysWhy) {
    // The recording hooks are copied before the reset, which puts the real ones in place. Then
    // only the real script hook is taken over into the copy. Resetting first would lose the
    // recording hooks and the log lines checked below.
    ReportHookProcs recording = ReportHooks();
    ResetReportHooks();
    recording.runPreprocessingScript = ReportHooks().runPreprocessingScript;
    ReportHooks() = recording;
    const fs::path common = app / "Plug-Ins" / "Brenmoor" / "Options" / "Common";
    fs::create_directories(common);
    datatest::WriteText(common / "KVT Preprocessing.jsxbin", "// script\n");
    // Clears alerts shown during set-up, so that the list compared at the end holds only the
    // batch's own three.
    datatest::ClearShown();
    EXPECT_EQ(RunBatch(), 4);
    EXPECT_EQ(Only("document").size(), 3u) << "the batch goes through its list";
    EXPECT_TRUE(Only("select").empty()) << "no document was merged";
    EXPECT_TRUE(Only("text").empty());
    // The alert shows translated text, so the key has to be translated before it can be compared.
    // The same text is expected three times, once per document.
    PMString missing("0x1B9B00kVNCVScriptingSupportNotInstalledKey");
    missing.Translate();
    EXPECT_EQ(datatagtest::AlertTexts(), std::vector<std::string>(3, missing.GetUTF8String()));
}

// A group of two frames and a group holding a third, then a frame alone.
constexpr char kSiblingsLayout[] = R"({
  "format": "corvane-layout", "version": 1,
  "pageSetup": {"width": 612, "height": 792, "pagesPerSpread": 1},
  "layers": [{"name": "Layer 1"}],
  "spreads": [{"pages": [{"size": [612, 792]}], "items": [
    {"type": "group", "items": [
      {"type": "frame", "content": "graphic", "bounds": [100, 100, 110, 150]},
      {"type": "frame", "content": "graphic", "bounds": [120, 100, 131, 150]},
      {"type": "group", "items": [{"type": "frame", "content": "graphic", "bounds": [140, 100, 152, 150]}]}]},
    {"type": "frame", "content": "graphic", "bounds": [300, 300, 313, 350]}
  ]}]
})";

TEST_F(MergeRunTest, AGroupMembersSiblingWithALinkCountsAndAnItemOutsideAGroupFindsNothing) {
    hosttest::DocumentFixture grouped{hosttest::DocumentFixture::Description{kSiblingsLayout}};
    const UIDRef group = grouped.Item(0), alone = grouped.Item(1);
    InterfacePtr<IHierarchy> members(InstantiateAs<IHierarchy>(group));
    ASSERT_TRUE(members);
    ASSERT_EQ(members->GetChildCount(), 3);
    const UIDRef first(grouped.DB(), members->GetChildUID(0));
    // Child 2 is the inner group. Its only frame lies one level below the siblings of "first",
    // which makes it the right place to test a deeper search.
    InterfacePtr<IHierarchy> inner(InstantiateAs<IHierarchy>(UIDRef(grouped.DB(), members->GetChildUID(2))));
    ASSERT_TRUE(inner);
    const UIDRef nested(grouped.DB(), inner->GetChildUID(0));
    dbLinkRec link{};
    recordtest::Set(link.extractionRecord, "City");

    // 7 is neither of the two answers, so a call that leaves the output alone would be noticed.
    uint8_t found = 7;
    EXPECT_EQ(SiblingItemsHaveLinks(first, &found), 0);
    EXPECT_EQ(found, 0);  // no member has a link yet
    ASSERT_EQ(StoreVarLinkOnItem(nested, &link), 0);
    EXPECT_EQ(SiblingItemsHaveLinks(first, &found), 0);
    EXPECT_EQ(found, 1);  // inside the third member, a group
    // The frame outside the group now has a link of its own, so the 0 below shows that an item is
    // not counted as its own sibling.
    ASSERT_EQ(StoreVarLinkOnItem(alone, &link), 0);
    found = 7;
    EXPECT_EQ(SiblingItemsHaveLinks(alone, &found), 0);
    EXPECT_EQ(found, 0);  // its own link is not a sibling's
    // A null output pointer is allowed: the call returns 0 and has nowhere to write its answer.
    EXPECT_EQ(SiblingItemsHaveLinks(first, nullptr), 0);
}

TEST_F(MergeRunTest, StartingRecordsOnlyWhatIsToBeDone) {
    runtest::InstallRunFakes();
    // A hook result of 1 declines the merge. StartMerge still returns 0, so a caller can tell from
    // mergePending alone that nothing was started.
    ReportHooks().runPreprocessingScript = [](const char*) -> int16_t { return 1; };
    EXPECT_EQ(StartMerge(0, 0), 0);
    EXPECT_EQ(MergeState.mergePending, 0) << "a declining pre-processing script";

    runtest::InstallRunFakes();
    EXPECT_EQ(StartMerge(0, 3), 0);
    EXPECT_EQ(MergeState.mergePending, 0) << "the variable-link report";

    // The process-document dialog: Cancel leaves the range and starts nothing.
    AppPrefs().showMergeDialog = 1;
    // A range of 2 to 4 is set beforehand so that it can be seen to survive Cancel. With zeros, a
    // dialog that cleared the range would look the same.
    MergeState.firstPage = 2;
    MergeState.lastPage = 4;
    hosttest::LoadUIScript(R"([ { "dialog": 263, "do": [ { "press": "kCancelButtonWidgetID" } ] } ])");
    EXPECT_EQ(StartMerge(0, -1), 0);
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    EXPECT_EQ(MergeState.mergePending, 0);
    EXPECT_EQ(MergeState.firstPage, 2);
    EXPECT_EQ(MergeState.lastPage, 4);

    // Confirmed, its mode and page range are the merge's.
    {
        hosttest::DocumentFixture threePages(0, NewDocumentSettings{.pageCount = 3});
        // The stored choice starts at 3, and the script first checks that the dialog shows 3 and
        // then selects 0. The 0 found afterwards must therefore come from the dialog.
        AppPrefs().mergeDialogChoice = 3;
        // The field 0x1B9C8F takes the last page, 3, and 0x1B9C8D the first, 2, as the checks
        // after StartMerge show. Both pages exist in the three-page document.
        hosttest::LoadUIScript(R"([ { "dialog": 263, "do": [ { "check": "0x1DB40F", "select": 3 },
            { "set": "0x1DB40F", "select": 0 }, { "set": "0x1B9C8F", "text": "3" }, { "set": "0x1B9C8D", "text": "2" },
            { "press": "kOKButtonWidgetID" } ] } ])");
        EXPECT_EQ(StartMerge(0, -1), 0);
        EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
        EXPECT_EQ(MergeState.mergePending, 1);
        EXPECT_EQ(AppPrefs().mergeDialogChoice, 0);
        EXPECT_EQ(MergeState.firstPage, 2);
        EXPECT_EQ(MergeState.lastPage, 3);
    }

    // Cleared by hand, because the confirmed dialog left it at 1 and the next check would pass
    // without a new start.
    MergeState.mergePending = 0;
    AppPrefs().showMergeDialog = 0;
    EXPECT_EQ(StartMerge(0, -1), 0);
    EXPECT_EQ(MergeState.mergePending, 1);
    // Without the dialog the range is reset: the first page 2 left by the confirmed dialog becomes
    // 0.
    EXPECT_EQ(MergeState.firstPage, 0);
    // A non-zero first argument is handed straight back as the result.
    EXPECT_EQ(StartMerge(9, 0), 9);
}

TEST_F(MergeRunTest, OnlyTheFontsTheHostReportsMissingAreListedEachOnce) {
    Open("Alpha Beta Gamma Delta");
    InterfacePtr<ITextFontUtils> fonts(GetExecutionContextSession(), IID_ITEXTFONTUTILS);
    const PMString none("", PMString::kNoTranslate);
    // The ranges follow the words of "Alpha Beta Gamma Delta": 0 to 4, 6 to 9 and 11 to 15.
    // "Delta" keeps the font it had. Only the third font is expected to be missing.
    ASSERT_EQ(fonts->ApplyFont(story_, 0, 5, PMString("DejaVu Sans", PMString::kNoTranslate), none), 0);
    ASSERT_EQ(fonts->ApplyFont(story_, 6, 4, PMString("Liberation Serif", PMString::kNoTranslate), none), 0);
    ASSERT_EQ(fonts->ApplyFont(story_, 11, 5, PMString("Nowhere Grotesk", PMString::kNoTranslate), none), 0);
    CollectMissingFonts(DocumentOf(doc_->Doc()).get());
    // The second call finds the same missing font again and must not add it twice, since the list
    // is kept between calls.
    CollectMissingFonts(DocumentOf(doc_->Doc()).get());
    std::string names;
    for (const VNCVTextProblem& font : MergeState.missingFonts) names += font.name.GetUTF8String() + ";";
    ASSERT_EQ(MergeState.missingFonts.size(), 1u) << names;
    EXPECT_EQ(MergeState.missingFonts[0].name.GetUTF8String(), "Nowhere Grotesk");
    EXPECT_EQ(MergeState.missingFonts[0].valueB, 1);

    MergeState.missingFonts.clear();
    VNCVTextProblem listed;
    listed.name = PMString("NOWHERE grotesk", PMString::kNoTranslate);
    // The list now holds only this entry, spelled with other capitals. Collecting finds "Nowhere
    // Grotesk" again, and the size stays 1 only if the two names count as equal.
    MergeState.missingFonts.push_back(listed);
    CollectMissingFonts(DocumentOf(doc_->Doc()).get());
    EXPECT_EQ(MergeState.missingFonts.size(), 1u) << "names compared without ASCII case";
}

}  // namespace

namespace {

class MergeRunWithRules : public runtest::MergeRunTest {
protected:
    MergeRunWithRules() : MergeRunTest({"OutsideRules"}) {}
};

// A page rule whose evaluation ends the job stops this document's merge:
// no pass runs, nothing is reported, the batch's own stop word stays.
TEST_F(MergeRunWithRules, APageRuleThatStopsEndsOnlyThatDocumentsMerge) {
    UseData(kRows);
    Open("Dear XXXX.");
    runtest::InstallRunFakes();
    auto rules = bustest::BusTestHost::Control(IID_IRULESMODULE);
    ASSERT_TRUE(rules);
    standin::ScriptedAnswer found;
    found.result = 0;
    const std::string name = "Cover";
    // Builds a Pascal string: the length byte 5, then the five letters of "Cover".
    std::vector<uint8_t> text{static_cast<uint8_t>(name.size())};
    for (const char c : name) text.push_back(static_cast<uint8_t>(c));
    found.writes.push_back({standin::Target::kBehindRecord, 128, 5, text});
    ASSERT_TRUE(rules->SetAnswer(2002, found));
    standin::ScriptedAnswer ends;
    // The first scripted answer succeeds and supplies the name. This one returns -1060, the result
    // that ends the job, so the stop comes from evaluating the rule and not from looking it up.
    ends.result = -1060;
    ASSERT_TRUE(rules->SetAnswer(2007, ends));
    AppPrefs().rulesOn = 1;
    MergeState.mergeDataFlag = 1;
    MergeState.batchFlag = 1;
    PStr255 docName{};
    CopyCStrToPStr(docName, "doc");
    const int16_t batchStop = 0;
    int16_t mergedOk = 0;
    EXPECT_EQ(MergeDocument(DocumentOf(doc_->Doc()).get(), docName, 0, &batchStop, &mergedOk, 0), 0);
    EXPECT_TRUE(Only("text").empty());
    EXPECT_TRUE(Only("entry").empty());
    EXPECT_EQ(batchStop, 0);
    // Shows that the rules module was really asked. Without this, the empty "text" and "entry"
    // lists could also come from a merge that ended for some other reason.
    EXPECT_FALSE(rules->Calls().empty());
}

}  // namespace

namespace {

// A story pull that leaves one report entry per story through the pulls'
// report seam, as the text pull does per link.
class ReportingStoryPull : public VNCVStoryCallback {
public:
    ReportingStoryPull() { status = 0; }
    int32_t ProcessStory(ITextModel*, int32_t*, int32_t*, UIDRef, int16_t*) override {
        // With no report seam in place there is nowhere to put an entry, so the story counts as
        // processed without one.
        if (!PullSeams().hasReportEntries()) return 0;
        dbLinkRec link{};
        CopyCStrToPStr(link.key, "k1");
        CopyCStrToPStr(link.extractionRecord, "City");
        TextReportEntry entry;
        // The entry points at the local link, and below at the local page name. Both are gone once
        // this method returns, so the entry is only good for the duration of the call.
        entry.link = &link;
        entry.changeKind = 1;
        entry.oldText = PMString("XXXX", PMString::kNoTranslate);
        entry.newText = PMString("Paris", PMString::kNoTranslate);
        // A Pascal string of length 1, page "1".
        const uint8_t page[] = {1, '1'};
        entry.pageName = page;
        return PullSeams().addTextReportEntry(entry);
    }
};

// A batch with its reports held back: the list keeps each document's
// report, and the last document's section lists the entries of all three.
TEST_F(BatchRun, HeldBackReportsKeepOneReportPerDocument) {
    AppPrefs().keepBatchReports = 1;
    AppPrefs().reportType = 1;
    AppPrefs().reportEntryMode = 1;
    AppPrefs().showProgress = 0;
    AppPrefs().reportWriteBOM = 0;
    AppPrefs().reportUnassignedKeys = 0;
    // Turns off the twelve columns first, so that a row consists of just the two switched on
    // below, key and document name, with a tab between them.
    std::memset(AppPrefs().reportColumns, 0, 12);
    AppPrefs().reportColumns[0] = AppPrefs().reportColumns[8] = 1;  // key, document
    // Replaces the recording hooks from SetUp with the real report, since the file it writes is
    // read back below.
    InstallMergeReportHooks();
    StoryPull().build = [](int16_t, int32_t, const PMString&, int16_t*, int16_t*, int16_t*,
                           const PullRecordSource*) -> VNCVStoryCallback* { return new ReportingStoryPull; };
    const fs::path path = own / "batch-report.txt";
    // Answers the save dialog with a path in the test's own folder. The report is read from there
    // after the batch.
    hosttest::LoadUIScript(R"([ { "choose": "save", "file": ")" + path.string() + R"(" } ])");
    EXPECT_EQ(RunBatch(), 4);
    // Opened as binary, because the rows are compared with their "\r\n" endings and a text stream
    // may change these.
    std::ifstream in(path, std::ios::binary);
    std::stringstream read;
    read << in.rdbuf();
    const std::string text = read.str();
    for (const char* row : {"k1\tone.indd\r\n", "k1\ttwo\r\n", "k1\tthree\r\n"})
        EXPECT_NE(text.find(row), std::string::npos) << row << " in\n" << text;
    // Sections must follow the batch order, and finding all three rows is not enough to show that.
    EXPECT_LT(text.find("k1\tone.indd"), text.find("k1\ttwo"));
    EXPECT_FALSE(IsDocumentReportSelected());  // freed after the last document
    EXPECT_EQ(CountReportEntries(), 0);
    // The seams are shared state outside the fixture, so they are put back for the tests that
    // follow.
    ResetPullSeams();
}

// A story its frame cannot hold makes the merge walk the overset text as
// well (walk mode 1); outside a batch only.
TEST_F(MergeRunTest, AnOversetStoryMakesTheMergeWalkItsOversetText) {
    hosttest::DocumentFixture fits{hosttest::DocumentFixture::Description{runtest::OneFrame("Dear XXXX.")}};
    hosttest::DocumentFixture overset{hosttest::DocumentFixture::Description{
        R"({"format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}],
            "spreads": [{"pages": [{"size": [612, 792]}], "items": [
              {"type": "frame", "content": "text", "bounds": [0, 0, 14, 40],
               "text": {"paragraphs": [{"runs": [{"text": "Far more text than this small frame can hold"}]}]}}]}]})"}};
    InterfacePtr<IDocument> fitting(InstantiateAs<IDocument>(fits.Doc()));
    InterfacePtr<IDocument> full(InstantiateAs<IDocument>(overset.Doc()));
    // Both settings are fixed first, so that the two results below can differ only because of the
    // documents.
    AppPrefs().mergeOrder = 0;
    MergeState.batchFlag = 0;
    EXPECT_EQ(GetMergeWalkMode(fitting.get()), 0);
    EXPECT_EQ(GetMergeWalkMode(full.get()), 1);
    MergeState.batchFlag = 1;
    // The same overset document gives 0 once the batch flag is set, which shows that the flag
    // outweighs the overset text.
    EXPECT_EQ(GetMergeWalkMode(full.get()), 0);
    MergeState.batchFlag = 0;
}

}  // namespace
