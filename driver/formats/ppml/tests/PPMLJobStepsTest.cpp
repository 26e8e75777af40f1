// The PPML build's job steps against the scripted merge plug-in: the job
// values a start takes from the PPML settings, the output it chooses, its
// refusals, the automated paper and the pre-rendering request it sends.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <set>

#include "DriverPrefs.h"
#include "IDocFileHandler.h"
#include "IDocumentUtils.h"
#include "JobRequests.h"
#include "SessionHelpers.h"
#include "JobTestSupport.h"
#include "PDFSettingsFields.h"
#include "PPMLItemTests.h"
#include "PPMLJobSteps.h"
#include "PPMLPageItems.h"
#include "PPMLSetupDialog.h"
#include "PPMLTestSupport.h"
#include "PageSetSteps.h"
#include "memory/Pointers.h"
#include "bus/ModuleArgsRecord.h"
#include "bus/ModuleCallBlock.h"
#include "bus/ModuleCodes.h"
#include "bus/ModuleReplyRecord.h"
#include "strings/PStrCopy.h"

// Runs the PPML job steps in the order a job uses them: StartPPMLJob, where wanted
// PrerenderPPMLDocument, ProcessPPMLPages for a record's page, FinishPPMLJobFile, and
// EndPPMLJobSteps to close. A test writes its settings by offset into the one preferences block
// and its job values into Driver() and Work(). It then reads the result from those globals, from
// the page model's pages, marks and objects, from the log, or from the PPML text on disk. Requests
// to other plug-ins pass through the function held by GetDriverSender(), so a test scripts replies
// through `merge` or puts its own function in front. The second fixture adds the real
// pre-rendering plug-in.
PLUGIN_ENTRY IPlugIn* GetPlugIn();

namespace {

using namespace jobtest;
namespace pf = ppmlfield;

// Only "Corvane" is taken from the plug-in folder. The PPML driver is added as a linked plug-in
// through GetPlugIn(), so it lives in the test program itself and the tests can call its steps and
// read its globals directly.
host::HostOptions LinkedPPMLDriverAndMerge() {
    host::HostOptions options = hosttest::Only(hosttest::PlugInFolder(), {"Corvane"});
    options.linkedPlugIns.emplace_back("CorvanePPML", GetPlugIn());
    return options;
}

// The steps keep their state in globals, not in the fixture, so whatever one test sets stays until
// something writes over it. SetUp therefore gives each test fresh preferences and job values, and
// TearDown closes the steps.
class PPMLJobSteps : public JobTest {
protected:
    PPMLJobSteps() : JobTest(LinkedPPMLDriverAndMerge()) {}
    // For a derived fixture that needs another set of plug-ins in the host, since the options must
    // be settled before the base class is built.
    explicit PPMLJobSteps(host::HostOptions options) : JobTest(std::move(options)) {}
    // The base set-up comes first because the lines after it use what it provides, such as
    // `folder` and `merge`. The job is marked automated, and jobFolder ends in a slash, the form
    // the tests also expect after a start.
    void SetUp() override {
        JobTest::SetUp();
        SetDefaultDriverPrefs(DriverPrefs());
        Driver().job.record = Record(1, 4, 3);
        Driver().job.record.automated = 1;
        CopyCStrToPStr(Work().jobName, "Mailing");
        Work().jobFolder = folder.string() + "/";
        Work().tempFilesPath = merge.TempFiles();
    }
    // Closes the steps before the base class takes its surroundings away, the reverse of SetUp.
    // Several tests have called EndPPMLJobSteps themselves by then, so that function has to stand
    // a second call.
    void TearDown() override {
        EndPPMLJobSteps();
        JobTest::TearDown();
    }
    DriverPrefsBlock& P() { return DriverPrefs(); }
    // The page step over the batch's one page, printed (or with the flags
    // given), as 540 lists it.
    static void ProcessFirstPage(int32_t flags = 0) {
        // Stands in for the framework's page walk. `flags` is 0 for a printed page, 1 for a page
        // left out and 2 for a page of a document left out. Calling this again within one job
        // plays the same page for the next record.
        PageWalk& walk = GetPageWalk();
        // Four bytes hold one int32_t, so each list has room for just entry 0. A batch of more
        // pages would need both blocks enlarged together, as the two lists run in parallel.
        walk.omittedPages = static_cast<int32_t*>(NewPtr(4));
        walk.omittedFlags = static_cast<int32_t*>(NewPtr(4));
        walk.omittedPages[0] = 0;
        walk.omittedFlags[0] = flags;
        ProcessPPMLPages();
        ReleaseOmittedPageLists();
    }
    // A job over the batch's one page with the static-run option and "Print
    // Optimization" as given: the kinds of its marks' object files ("_P" one
    // item, "_O" a run), in order.
    std::vector<std::string> PageStepMarks(uint8_t staticRun, uint8_t printOptimization) {
        // Runs a whole job of its own, from start to EndPPMLJobSteps, so a test can call it
        // repeatedly with different options and compare the results.
        SetPrefsInt(P(), pf::kDelivery, 2);
        SetPrefsByte(P(), 3222, staticRun);
        SetPrefsByte(P(), pf::kAdvancedOptions, printOptimization);
        // A start for delivery 2 can move jobFolder to the temporary files folder, so the value is
        // put back before each start instead of carrying over from the job before.
        Work().jobFolder = folder.string() + "/";
        StartPPMLJob();
        EXPECT_EQ(Driver().job.cancel, 0);
        ProcessFirstPage();
        EXPECT_EQ(Driver().job.cancel, 0) << GetPPMLJob().step.job.errorText;
        std::vector<std::string> marks;
        for (const PPMLMark& mark : GetPPMLPageModel().Marks()) {
            // Takes two characters from the last underscore of the file's stem, so a name ending
            // in "_O3.eps" gives "_O" and the running number does not matter. A stem without an
            // underscore makes substr throw, which fails the test.
            const std::string stem = fs::path(mark.filePath).stem().string();
            marks.push_back(stem.substr(stem.rfind('_'), 2));
            EXPECT_TRUE(fs::exists(mark.filePath)) << mark.filePath;
        }
        // The kinds have been copied into `marks` and the files looked for by now; both need the
        // job's page model, so the job is closed only after the loop.
        EndPPMLJobSteps();
        return marks;
    }
    // The file step after the pages collected so far (the next record being
    // `nextRecord`): the one PPML file it leaves in `where`, well-formed.
    std::string FinishTheFile(int32_t nextRecord, const fs::path& where) {
        // firstRecord is the record the next batch would begin with, one past the last one merged.
        // After one record the callers pass 2, after two records 3.
        Work().firstRecord = nextRecord;
        FinishPPMLJobFile();
        EXPECT_EQ(Work().failure, 0) << GetPPMLJob().step.job.errorText;
        std::vector<fs::path> written;
        // Only files ending in .ppml count, so pictures or other files lying in the same folder do
        // not disturb the search.
        for (const auto& entry : fs::directory_iterator(where))
            if (entry.path().extension() == ".ppml") written.push_back(entry.path());
        EXPECT_EQ(written.size(), 1u);
        // An EXPECT does not leave the function, and an ASSERT cannot be used in one that returns
        // a value. This return keeps written[0] from being read when no file was found, and the
        // caller gets an empty string.
        if (written.size() != 1) return {};
        EXPECT_TRUE(ppmltest::WellFormed(written[0]));
        return ppmltest::ReadAll(written[0]);
    }
    // Searches from the end, so the latest call with the selector wins, and returns nullptr if
    // there was none. The pointer leads into merge.calls and must not be used after that list is
    // cleared or grows.
    const ScriptedReceivers::Call* Last(int32_t selector) const {
        for (auto it = merge.calls.rbegin(); it != merge.calls.rend(); ++it)
            if (it->selector == selector) return &*it;
        return nullptr;
    }
};

// Sends one real request with distinct values in the settings and compares the recorded argument
// block field by field. Afterwards it shows that either of two conditions alone keeps the request
// from being sent.
TEST_F(PPMLJobSteps, TheRecordOfThePreRenderingRequestCarriesThePPMLValues) {
    SetPrefsByte(P(), pf::kPrerender, 1);          // "Enable Pruvo"
    SetPrefsInt(P(), pf::kOptimizeMode, 3);        // "Document and Master Pages"
    // Sizes are kept as points times 65536, so 9 points are stored as 589824. The one setting has
    // to turn up on all four sides of the request.
    SetPrefsInt(P(), pf::kBleed, 9 * 65536);
    SetPrefsByte(P(), 1649, 1);                    // "Download Fonts"
    SetPrefsByte(P(), 3220, 1);                    // check box 1: the pre-render option
    SetPrefsInt(P(), 2692, 7);
    SetPrefsInt(P(), 2696, 11);
    CopyCStrToPStr(PrefsPStr(P(), pf::kFlattener), "[High Resolution]");
    Driver().job.record.showAlerts = 0;
    Work().showStepProgress = 1;
    SetPrefsInt(P(), pf::kDelivery, 2);
    StartPPMLJob();
    ASSERT_EQ(Driver().job.cancel, 0);
    PrerenderPPMLDocument();
    // 14 is the state the job goes on with, both after a quiet pass and when no pass was asked
    // for; a cancelled pre-rendering leaves 43 instead.
    EXPECT_EQ(Driver().jobState, 14);
    const auto* call = Last(571);
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->code, kCodePruvo);
    ModuleArgsRecord args;
    // The size is checked first, and with an ASSERT, because the copy below reads sizeof args
    // bytes from the recorded block. A shorter block would be read past its end.
    ASSERT_EQ(call->args.size(), sizeof args);
    std::memcpy(&args, call->args.data(), sizeof args);
    struct Field {
        const char* what;
        int32_t got, wanted;
    } fields[] = {
        {"mode (popup - 1)", args.num[0], 2},
        {"bleed top", args.num[1], 9 * 65536},
        {"bleed left", args.num[2], 9 * 65536},
        {"bleed bottom", args.num[3], 9 * 65536},
        {"flag 0: download fonts", args.flag[0], 1},
        {"flag 1: the pre-render option", args.flag[1], 1},
        {"flag 2: automated", args.flag[2], 1},
        {"flag 3: show alerts", args.flag[3], 0},
        {"flag 4: show progress", args.flag[4], 1},
    };
    for (const Field& f : fields) EXPECT_EQ(f.got, f.wanted) << f.what;
    // These three values are read by byte offset from the start of the record. The widths must
    // match the fields: the right bleed takes four bytes, while the two settings, stored as
    // four-byte numbers in the preferences, travel as two-byte ones.
    int32_t right = 0;
    int16_t setting1 = 0, setting2 = 0;
    std::memcpy(&right, reinterpret_cast<const uint8_t*>(&args) + 116, 4);
    std::memcpy(&setting1, reinterpret_cast<const uint8_t*>(&args) + 20, 2);
    std::memcpy(&setting2, reinterpret_cast<const uint8_t*>(&args) + 22, 2);
    EXPECT_EQ(right, 9 * 65536);
    EXPECT_EQ(setting1, 7);
    EXPECT_EQ(setting2, 11);
    // text1 starts with its length in byte 0 and has its characters from byte 1 on, so the string
    // is built from pointer and length, not from a terminating zero.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(args.text1 + 1), args.text1[0]), "[High Resolution]");

    // Pruvo off, or the dialog's layer-rule answer: nothing is sent.
    for (bool withoutPrerender : {false, true}) {
        // Without this, Last(571) would still find the request sent in the first half of the test.
        // Round one switches the pre-render setting off and leaves withoutPrerender clear; round
        // two switches the setting on and sets withoutPrerender, so each condition is tried alone.
        merge.calls.clear();
        SetPrefsByte(P(), pf::kPrerender, withoutPrerender ? 1 : 0);
        Driver().job.withoutPrerender = withoutPrerender;
        StartPPMLJob();
        PrerenderPPMLDocument();
        EXPECT_EQ(Last(571), nullptr) << withoutPrerender;
        EXPECT_EQ(Driver().jobState, 14);
    }
}

// A pass that fails, or answers with a text in place of an alert it did not
// show, shows message 47 (Pruvo's text first) and cancels; a pass that
// succeeds quietly goes on.
TEST_F(PPMLJobSteps, AFailedPassOrAReplyTextShowsMessage47AndCancels) {
    const std::string cancelled = "The static content of the document could not be pre-rendered. The output is cancelled.";
    struct Case {
        const char* what;
        int16_t status;
        std::string replyText;
        int16_t state;
        std::vector<std::string> log;
    } cases[] = {
        {"a failed pass", -1, "", 43, {cancelled}},
        {"a reply text", 0, "The layer \"_Corvane_\" exists already.", 43,
         {"The layer \"_Corvane_\" exists already.", cancelled}},
        {"a failed pass with its text", 1, "No layer.", 43, {"No layer.", cancelled}},
        {"a quiet pass", 0, "", 14, {}},
    };
    SetPrefsByte(P(), pf::kPrerender, 1);
    SetPrefsInt(P(), pf::kOptimizeMode, 2);
    SetPrefsInt(P(), pf::kDelivery, 2);
    // Plain `auto` makes a copy of the current sender. A reference would refer to the replacement
    // installed below, and passing a call on would then make that function call itself without
    // end.
    auto scripted = GetDriverSender();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GetDriverSender() = [&](ModuleCode code, ModuleCallBlock* block) {
            // Only selector 571, the pre-rendering request, is answered here. Other calls still go
            // to the scripted receivers, so the start of the job runs as usual.
            if (block->selector != 571) return scripted(code, block);
            auto* reply = static_cast<ModuleReplyRecord*>(block->record);
            // The reply text begins at byte 56 of the record with a length byte, followed by the
            // characters. The length must fit in that one byte, so a case's text may have at most
            // 255 characters.
            uint8_t* text = reinterpret_cast<uint8_t*>(reply) + 56;
            text[0] = static_cast<uint8_t>(c.replyText.size());
            std::memcpy(text + 1, c.replyText.data(), c.replyText.size());
            // The return value and block->result are 0 in every case, so the differences between
            // the cases come only from the status and the text. Either one is enough to cancel:
            // status 0 with a text still ends in state 43.
            reply->status = c.status;
            block->result = 0;
            return int32_t{0};
        };
        driverLog.clear();
        // Starts each case from a state that is neither 14 nor 43, so the outcome of the case
        // before cannot pass for the result of this one.
        Driver().jobState = 11;
        StartPPMLJob();
        PrerenderPPMLDocument();
        EXPECT_EQ(Driver().jobState, c.state);
        EXPECT_EQ(driverLog, c.log);
    }
}

TEST_F(PPMLJobSteps, AnAutomatedJobForAFolderWritesToTheTemporaryFilesFolderWithoutADialog) {
    const fs::path target = folder / "target";
    fs::create_directories(target);
    SetPrefsInt(P(), pf::kDelivery, 2);
    // The field is meant to end up as the delivery folder, not as the place of writing. The checks
    // below tell the two apart: step.name.folder follows jobFolder, while step.delivery.folder
    // keeps `target`.
    ASSERT_TRUE(SetFolderField(P(), pf::kDeliveryFolder, target.string()));
    StartPPMLJob();
    EXPECT_EQ(Driver().job.cancel, 0);
    EXPECT_TRUE(alerts.empty());
    const PPMLJob& j = GetPPMLJob();
    // SetUp had pointed jobFolder elsewhere, so the start must have replaced it. The two are
    // compared as paths because tempFilesPath may already end in a slash, and a path treats "x//"
    // and "x/" as equal where a string would not.
    EXPECT_EQ(fs::path(Work().jobFolder), fs::path(Work().tempFilesPath + "/"));
    EXPECT_EQ(j.step.name.folder, Work().jobFolder);
    EXPECT_EQ(j.step.name.baseName, "Mailing");
    EXPECT_EQ(j.step.delivery.folder, target.string());
    // The fonts go where the file is written.
    EXPECT_EQ(j.step.job.fontsFolder, Work().jobFolder);
}

TEST_F(PPMLJobSteps, ATooLongNameOrAnUnwritableFolderCancelsTheJobWithItsMessage) {
    // 150 characters still fit a string with a one-byte length, so the refusal concerns the file
    // names built from the job name, not the storing of the name.
    const std::string longName(150, 'n');
    struct Case {
        const char* what;
        std::string name;
        std::string folder;
        std::string message;
    } cases[] = {
        {"a name too long for the files' names", longName, folder.string(), "at most "},
        {"an unwritable folder", "Mailing", "/nonexistent/ppml", "\"/nonexistent/ppml\" cannot be written to (error "},
        {"a name and folder that pass", "Mailing", folder.string(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        driverLog.clear();
        // A refused start leaves cancel at 1, so it is cleared along with the log before each
        // case. Otherwise the last case, which has to pass, would begin as a cancelled job.
        Driver().job.cancel = 0;
        CopyCStrToPStr(Work().jobName, c.name.c_str());
        Work().jobFolder = folder.string() + "/";
        // "Prompt for Folder" in an automated job: the client's folder.
        SetPrefsInt(P(), pf::kDelivery, c.folder == folder.string() ? 1 : 2);
        // The folder is written in all three cases, but in the two that use `folder` delivery is 1
        // and the place of writing comes from jobFolder. Only the unwritable case, with delivery
        // 2, depends on this field.
        ASSERT_TRUE(SetFolderField(P(), pf::kDeliveryFolder, c.folder));
        StartPPMLJob();
        // An empty message marks the case that must pass. It checks that nothing was logged and
        // that jobFolder was left alone, then skips the checks for a refusal.
        if (c.message.empty()) {
            EXPECT_EQ(Driver().job.cancel, 0);
            EXPECT_TRUE(driverLog.empty()) << driverLog.front();
            EXPECT_EQ(Work().jobFolder, folder.string() + "/");
            continue;
        }
        EXPECT_EQ(Driver().job.cancel, 1);
        ASSERT_FALSE(driverLog.empty());
        // Only a fixed part of the message is looked for, since what follows it, the limit or the
        // error number, is not fixed by the test. The last log entry is the one that counts.
        EXPECT_NE(driverLog.back().find(c.message), std::string::npos) << driverLog.back();
    }
}

// The bleed is added once to each dimension, not once for each side: with selection 2 a page of
// 612 by 792 and a bleed of 9 give 621 by 801, not 630 by 810. Selection 1 keeps the page size
// itself.
TEST_F(PPMLJobSteps, DocumentSizeAndBleedAddsTheBleedOnceToTheAutomatedPaper) {
    struct Case {
        int32_t selection;
        int32_t bleed;
        int32_t width, height;  // points over the page
        const char* widthText;
    } cases[] = {
        {1, 9, 0, 0, "612 pts"},
        {2, 9, 9, 9, "621 pts"},
        {3, 9, -1, -1, nullptr},  // a paper of the list stays as it is
    };
    Work().boundsWidth = 612 * 65536;
    Work().boundsHeight = 792 * 65536;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selection);
        SetPrefsInt(P(), pf::kPageSize, c.selection);
        SetPrefsInt(P(), pf::kBleed, c.bleed * 65536);
        // The raw number 100 is far below any real size in points times 65536, so a paper the
        // set-up has worked out cannot be mistaken for this starting value. Selection 3 must leave
        // it as it is.
        SetPrefsInt(P(), pf::kPageWidth, 100);
        SetPrefsInt(P(), pf::kPageHeight, 100);
        SetUpPPMLJob();
        // A width of -1 in the table means "unchanged", not a size; such a case has no text to
        // compare, so the loop goes on before widthText, a null pointer there, is used.
        if (c.width < 0) {
            EXPECT_EQ(GetPrefsInt(P(), pf::kPageWidth), 100);
            continue;
        }
        EXPECT_EQ(GetPrefsInt(P(), pf::kPageWidth), (612 + c.width) * 65536);
        EXPECT_EQ(GetPrefsInt(P(), pf::kPageHeight), (792 + c.height) * 65536);
        // The readable form of the size sits right behind its four-byte number, as a string with a
        // length byte. The set-up has to renew both, or the text would disagree with the paper.
        const unsigned char* text = PrefsPStr(P(), pf::kPageWidth + 4);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(text + 1), text[0]), c.widthText);
    }
}

// A static frame at the top, a picture frame below it that does not meet
// it, and another static frame.
std::string PageStepLayout() {
    // Bounds are left, top, right, bottom. The first frame ends at y 100 and the last begins at y
    // 500, while the picture lies between 300 and 400, so neither static meets it. The order
    // matters too: doc->Item(1) is taken elsewhere to be the item with the picture.
    return std::string(R"({"format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}],
  "spreads": [{"pages": [{"size": [612, 792]}], "items": [
    {"type": "frame", "content": "none", "bounds": [36, 36, 300, 100], "fill": "Black"},
    {"type": "frame", "content": "graphic", "bounds": [300, 300, 400, 400],
     "items": [{"type": "image", "bounds": [300, 300, 400, 400], "file": ")") +
           PPML_PICTURES + R"(/picture.jpg"}]},
    {"type": "frame", "content": "none", "bounds": [36, 500, 100, 560], "fill": "Black"}]}]})";
}

// With both options on, the first static waits under the picture because they do not meet, the
// picture goes out as "_P", and both statics then share one "_O". With either option off, the
// first static must go out before the picture, giving "_O", "_P", "_O".
TEST_F(PPMLJobSteps, StaticsUnderAVariableItemTheyDoNotMeetKeepCollectingOnlyWithBothOptions) {
    doc = std::make_unique<hosttest::DocumentFixture>(hosttest::DocumentFixture::Description{PageStepLayout()});
    ASSERT_TRUE(doc->DB());
    Driver().job.record.targetDocument = doc->Doc();
    // Only the placed picture is variable: Pruvo is absent and the merge
    // plug-in placed no variable picture.
    merge.absent.insert(kCodePruvo);
    merge.results[575] = -1;
    // 587 tells whether the user marked a picture to pass through. Its failure, with that of 575,
    // leaves the picture to be exported as an item of its own, hence a "_P" file.
    merge.results[587] = -1;
    struct Case {
        bool staticRun, printOptimization;
        std::vector<std::string> marks;  // the page's marks' objects, in order
    } cases[] = {
        {true, true, {"_P", "_O"}},
        {false, true, {"_O", "_P", "_O"}},
        {true, false, {"_O", "_P", "_O"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.staticRun << c.printOptimization);
        EXPECT_EQ(PageStepMarks(c.staticRun, c.printOptimization), c.marks);
    }
}

// The pre-rendering plug-in as built beside the merge plug-in: its frames
// and records are the real ones.
class PPMLJobStepsWithPruvo : public PPMLJobSteps {
protected:
    // Static because the constructor below passes its result to the base class, at which point no
    // object of this class exists yet.
    static host::HostOptions LinkedPPMLDriverMergeAndPruvo() {
        host::HostOptions options = hosttest::Only(hosttest::PlugInFolder(), {"Corvane", "Pruvo"});
        options.linkedPlugIns.emplace_back("CorvanePPML", GetPlugIn());
        return options;
    }
    PPMLJobStepsWithPruvo() : PPMLJobSteps(LinkedPPMLDriverMergeAndPruvo()) {}
    // The document saved as "Mailing.indd" (Pruvo writes its files beside
    // it) and its pages pre-rendered as a driver asks, flag B clear: each
    // page's statics become one empty frame whose record names the EPS.
    fs::path PrerenderDocumentPages(const std::string& layout) {
        // The order is fixed: the document is built, saved, made the job's target and only then
        // pre-rendered. Returns the folder that holds the saved document and the files written
        // beside it.
        doc = std::make_unique<hosttest::DocumentFixture>(hosttest::DocumentFixture::Description{layout});
        InterfacePtr<IDocumentUtils> utils = hosttest::Session<IDocumentUtils>();
        InterfacePtr<IDocFileHandler> handler(utils->QueryDocFileHandler(doc->Doc()));
        const fs::path documents = folder / "documents";
        fs::create_directories(documents);
        // SaveAs answers 0 on success. Testing the handler in the same expression turns a missing
        // one into a failed check instead of a call through a null pointer.
        EXPECT_TRUE(handler && handler->SaveAs(doc->Doc(), IDFile((documents / "Mailing.indd").string()), 0) == 0);
        Driver().job.record.targetDocument = doc->Doc();
        // Has to come before SendOptimizeRequest, since the request below is meant for the real
        // plug-in and not for a scripted reply.
        merge.loaded.insert(kCodePruvo);
        merge.results[575] = -1;
        merge.results[587] = -1;
        OptimizeRequest request;
        // The mode is one less than the value of the setting, as the test of the request shows, so
        // this matches a kOptimizeMode of 2.
        request.mode = 1;  // document pages only: masters stay as they are
        request.flags[2] = 1;
        uint8_t stop = 0;
        EXPECT_EQ(SendOptimizeRequest(request, &stop), 0);
        return documents;
    }
};

TEST_F(PPMLJobStepsWithPruvo, APrerenderedPageSendsPruvosFileOnceAndReusesItForTheNextRecord) {
    const fs::path documents = PrerenderDocumentPages(PageStepLayout());
    // The layout has three items on its page. One left means that the picture's frame was taken
    // into the pre-rendered file as well, not just the two static ones.
    ASSERT_EQ(doc->ItemCount(), 1);
    const fs::path pruvoFile = documents / "vdp_Mailing_0001.eps";
    ASSERT_TRUE(fs::exists(pruvoFile));

    SetPrefsInt(P(), pf::kDelivery, 2);
    SetPrefsByte(P(), 3222, 1);                    // static runs
    SetPrefsByte(P(), pf::kAdvancedOptions, 1);    // "Print Optimization"
    Work().jobFolder = folder.string() + "/";
    StartPPMLJob();
    ASSERT_EQ(Driver().job.cancel, 0);
    ProcessFirstPage();
    // The same page again, as a second record. It must add a mark but no further object, which is
    // why two marks and one object are expected below.
    ProcessFirstPage();
    EXPECT_EQ(Driver().job.cancel, 0) << GetPPMLJob().step.job.errorText;
    const auto& marks = GetPPMLPageModel().Marks();
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[1].filePath, marks[0].filePath);
    // The mark names a file of the job's own, not the one beside the document, yet the bytes are
    // the same: Pruvo's output is copied, not exported anew.
    EXPECT_NE(fs::path(marks[0].filePath), pruvoFile);
    EXPECT_EQ(ppmltest::ReadAll(marks[0].filePath), ppmltest::ReadAll(pruvoFile));
    EXPECT_EQ(GetPPMLPageModel().Objects().size(), 1u);
    // `marks` is a reference into the page model, so the job is closed only after the last check
    // that uses it.
    EndPPMLJobSteps();
}

// Pruvo's frame covers the whole page; what it stands for is its items
// (574's rectangles): a master item beside them stays pending under the
// frame and goes out after it.
TEST_F(PPMLJobStepsWithPruvo, AMasterItemBesideWhatPruvosFrameStandsForStaysPendingUnderIt) {
    PrerenderDocumentPages(
        R"({"format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}],
            "masters": [{"prefix": "A", "name": "Master", "pages": [{"size": [612, 792]}], "items": [
              {"type": "frame", "content": "none", "bounds": [36, 700, 200, 760], "fill": "Black"}]}],
            "spreads": [{"pages": [{"size": [612, 792], "master": "A-Master"}], "items": [
              {"type": "frame", "content": "none", "bounds": [36, 36, 300, 100], "fill": "Black"},
              {"type": "frame", "content": "none", "bounds": [36, 500, 100, 560], "fill": "Black"}]}]})");
    UIDList items(doc->DB());
    ASSERT_EQ(CollectPageItems(doc->Doc(), 0, &items), 2);  // the master item, Pruvo's frame
    UIDList pending(doc->DB());
    // Sets up by hand the situation the page step meets: the master item is waiting and Pruvo's
    // frame is the next item on the page.
    pending.Append(items[0]);
    OptimizerRectList rects;
    ASSERT_TRUE(GetPrerenderedRects(items.GetRef(1), &rects));
    ASSERT_EQ(rects.size(), 2u);
    // The same question twice. By its own bounds the frame covers the page and so meets the master
    // item at y 700 to 760. Judged by the two rectangles, which span y 36 to 100 and 500 to 560,
    // it does not.
    EXPECT_TRUE(OverlapsPendingStatics(items.GetRef(1), pending));
    EXPECT_FALSE(OverlapsPendingStatics(items.GetRef(1), pending, &rects));

    // With static runs the master item keeps waiting, so the frame's file goes first and the run
    // follows. Without them the master item is sent before the frame, which reverses the order.
    struct Case {
        uint8_t staticRun;
        std::vector<std::string> marks;
    } cases[] = {{1, {"_P", "_O"}}, {0, {"_O", "_P"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.staticRun));
        EXPECT_EQ(PageStepMarks(c.staticRun, 1), c.marks);
    }
}

// The real pass refuses a document that has its layer already: an
// automated job without alerts logs why, then message 47, and cancels.
TEST_F(PPMLJobStepsWithPruvo, APassThatCannotRunLogsPruvosReasonAndCancels) {
    doc = std::make_unique<hosttest::DocumentFixture>(hosttest::DocumentFixture::Description{
        R"({"format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}, {"name": "_Corvane_"}],
            "spreads": [{"pages": [{"size": [612, 792]}], "items": [
              {"type": "frame", "content": "none", "bounds": [36, 36, 300, 100], "fill": "Black"}]}]})"});
    Driver().job.record.targetDocument = doc->Doc();
    Driver().job.record.showAlerts = 0;
    merge.loaded.insert(kCodePruvo);
    SetPrefsByte(P(), pf::kPrerender, 1);
    SetPrefsInt(P(), pf::kOptimizeMode, 2);
    SetPrefsInt(P(), pf::kDelivery, 2);
    StartPPMLJob();
    // The start must succeed, so that the cancellation seen below can come only from the
    // pre-rendering step.
    ASSERT_EQ(Driver().job.cancel, 0);
    PrerenderPPMLDocument();
    EXPECT_EQ(Driver().jobState, 43);
    // The message after << is built only if the check fails, that is when the list has an entry,
    // so front() is not called on an empty one.
    EXPECT_TRUE(alerts.empty()) << alerts.front();
    ASSERT_EQ(driverLog.size(), 2u) << ::testing::PrintToString(driverLog);
    // Only the layer's name is looked for, since the wording of the reason is Pruvo's own. The
    // second entry is the driver's message and is compared in full.
    EXPECT_NE(driverLog[0].find("_Corvane_"), std::string::npos) << driverLog[0];
    EXPECT_EQ(driverLog[1], "The static content of the document could not be pre-rendered. The output is cancelled.");
    EXPECT_EQ(doc->ItemCount(), 1);  // left as it was
}

TEST_F(PPMLJobSteps, ACopiesTextThatIsNoNumberCancelsTheJob) {
    doc = std::make_unique<hosttest::DocumentFixture>(hosttest::DocumentFixture::Description{PageStepLayout()});
    Driver().job.record.targetDocument = doc->Doc();
    SetPrefsInt(P(), pf::kDelivery, 2);
    StartPPMLJob();
    // The answer is put in place after the start, so the text comes into play in the page step. A
    // word in place of digits must stop the job there instead of being taken for some number of
    // copies.
    merge.omitInfo[1] = {std::string("two"), 0};
    ProcessFirstPage();
    EXPECT_EQ(Driver().job.cancel, 1);
    ASSERT_FALSE(driverLog.empty());
    EXPECT_EQ(driverLog.back(), "A copies control box of the document does not hold a number. The output is cancelled.");
}

TEST_F(PPMLJobSteps, AFileOfTheJobIsWrittenInTheTemporaryFilesFolderCopiedToTheFolderAndNamedForItsRecords) {
    doc = std::make_unique<hosttest::DocumentFixture>(hosttest::DocumentFixture::Description{PageStepLayout()});
    Driver().job.record.targetDocument = doc->Doc();
    merge.absent.insert(kCodePruvo);
    merge.results[575] = -1;
    const fs::path target = folder / "target";
    fs::create_directories(target);
    SetPrefsInt(P(), pf::kDelivery, 2);
    ASSERT_TRUE(SetFolderField(P(), pf::kDeliveryFolder, target.string()));
    // The objects inside the PPML file, no container: one file to copy.
    SetPrefsInt(P(), pf::kDataMode, 2);
    SetPrefsByte(P(), pf::kContainer, 0);
    StartPPMLJob();
    ASSERT_EQ(Driver().job.cancel, 0);
    ProcessFirstPage();
    Work().firstRecord = 2;  // record 1 merged
    FinishPPMLJobFile();
    EXPECT_EQ(Work().failure, 0) << GetPPMLJob().step.job.errorText;
    std::vector<std::string> copied;
    // Lists every file, whatever its extension, so that an object left outside the PPML file would
    // show up as a second entry.
    for (const auto& entry : fs::directory_iterator(target)) copied.push_back(entry.path().filename().string());
    ASSERT_EQ(copied.size(), 1u) << ::testing::PrintToString(copied);
    EXPECT_NE(copied[0].find("PPML"), std::string::npos) << copied[0];
    EXPECT_NE(copied[0].find("Mailing"), std::string::npos) << copied[0];
    EXPECT_EQ(fs::path(copied[0]).extension(), ".ppml");
    EXPECT_TRUE(ppmltest::WellFormed(target / copied[0]));
    // Delivery copies the file and leaves the one in the temporary files folder in place. Even so,
    // filesWrittenCount is 1: it counts the file, not its two places.
    EXPECT_TRUE(fs::exists(fs::path(Work().tempFilesPath) / copied[0]));
    EXPECT_EQ(Work().filesWrittenCount, 1);
    // The merge plug-in hears of the file's end.
    EXPECT_EQ(merge.Count(621), 1);
}

// The file's comments repeat the set-up the job ran with, each value from
// its own setting (texts from the platform encoding), the folders only for
// the destinations that use them.
TEST_F(PPMLJobSteps, TheFilesSettingsBlockRepeatsTheJobsPPMLSettings) {
    doc = std::make_unique<hosttest::DocumentFixture>(hosttest::DocumentFixture::Description{PageStepLayout()});
    Driver().job.record.targetDocument = doc->Doc();
    merge.absent.insert(kCodePruvo);
    merge.results[575] = -1;
    const fs::path target = folder / "target", objects = folder / "objects";
    fs::create_directories(target);
    fs::create_directories(objects);
    // Writes a setting's text at its byte offset. Many settings are a four-byte number with the
    // text right behind it, hence the offsets with + 4; the settings block repeats these texts,
    // not the numbers.
    auto text = [&](std::size_t at, const char* value) { CopyCStrToPStr(PrefsPStr(P(), at), value); };
    // These two values make one line of the block: kind 2 appears as "Specify", followed by the 5
    // of pagesPerJob.
    P().outputKind = 2;
    P().pagesPerJob = 5;
    // \xE9 is one byte in the platform encoding and must come out as the two bytes C3 A9 in UTF-8.
    // The escape ends there only because "l" is no hexadecimal digit; a letter from a to f would
    // be read as part of it.
    text(pf::kPageSizeName, "Lettre \xE9largie");
    text(pf::kPageWidth + 4, "612 pts");
    text(pf::kPageHeight + 4, "792 pts");
    text(pf::kBleed + 4, "9 pts");
    text(offsetof(DriverPrefsBlock, ppml.currentName), "Brochure");
    // The switches are a mix of 0 and 1, so that a line taking its value from a neighbouring
    // setting would in several places show the wrong Yes or No.
    SetPrefsByte(P(), pf::kSetupBox, 0);
    SetPrefsByte(P(), 1649, 0);
    SetPrefsByte(P(), 1651, 1);
    SetPrefsByte(P(), pf::kPassThruImages, 1);
    SetPrefsInt(P(), pf::kDataMode, 2);
    text(pf::kDataMode + 4, "Internal Data");
    text(pf::kElementFormat + 4, "EPS");
    SetPrefsInt(P(), pf::kImageMode, 2);
    text(pf::kImageMode + 4, "Omit TIFF");
    SetPrefsInt(P(), pf::kLineFeed, 3);
    text(pf::kLineFeed + 4, "LF");
    SetPrefsByte(P(), pf::kAdvancedOptions, 1);
    SetPrefsByte(P(), pf::kPrerender, 0);
    SetPrefsByte(P(), pf::kContainer, 0);
    SetPrefsInt(P(), pf::kDelivery, 2);
    text(pf::kDeliveryName, "Place in Specified Folder");
    ASSERT_TRUE(SetFolderField(P(), pf::kDeliveryFolder, target.string()));
    text(pf::kPrinterName, "Press 1");  // not the destination: not repeated
    SetPrefsInt(P(), pf::kReusableDelivery, 2);
    text(pf::kReusableDelivery + 4, "Place in Specified Folder");
    ASSERT_TRUE(SetFolderField(P(), pf::kReusableFolder, objects.string()));
    SetPrefsByte(P(), pf::kBackupCopy, 0);
    StartPPMLJob();
    ASSERT_EQ(Driver().job.cancel, 0);
    ProcessFirstPage();
    const std::string ppml = FinishTheFile(2, target);
    // The block is cut out from its heading up to the next "%%-----", which is not part of it.
    // Comparing it whole also fixes the order of the lines and lets no extra line slip in.
    const std::size_t from = ppml.find("%%Dialog Settings\n");
    ASSERT_NE(from, std::string::npos) << ppml;
    const std::size_t to = ppml.find("%%-----", from);
    ASSERT_NE(to, std::string::npos);
    const std::string expected = "%%Dialog Settings\n"
                                 "%%\tBase Job Name: Mailing\n"
                                 "%%\tPage Sets per Job: Specify, 5\n"
                                 "%%\tPreset: Brochure\n"
                                 "%%\tPaper Selection: Lettre \xC3\xA9largie, 612 pts X 792 pts\n"
                                 "%%\tBleed: 9 pts\n"
                                 "%%\tCreate Booklets: No\n"
                                 "%%\tDownload Fonts: No\n"
                                 "%%\tDownload PPD: Yes\n"
                                 "%%\tInclude Pass-Thru Images: Yes\n"
                                 "%%\tPPML Element Type: Internal Data\n"
                                 "%%\tPPML Element Format: EPS\n"
                                 "%%\tPPML Element OPI: Omit TIFF\n"
                                 "%%\tPPML Line Feed Type: LF\n"
                                 "%%\tPrint Optimization: Yes\n"
                                 "%%\tEnable Pruvo: No\n"
                                 "%%\tCreate Zip File Container: No\n"
                                 "%%\tPPML Destination: Place in Specified Folder\n"
                                 "%%\tFolder: " + target.string() + "\n"
                                 "%%\tImage Objects Destination: Place in Specified Folder\n"
                                 "%%\tImage Objects Folder: " + objects.string() + "\n"
                                 "%%\tSave A Backup Copy: No\n";
    EXPECT_EQ(ppml.substr(from, to - from), expected);
}

// The merge plug-in did not place the picture again (575's flag 0): it is
// never exported; its own file is the object, reused by the next record,
// and never deleted by the job.
TEST_F(PPMLJobSteps, APassThruPictureIsNeverExportedAndItsOwnFileGoesOutAndStays) {
    doc = std::make_unique<hosttest::DocumentFixture>(hosttest::DocumentFixture::Description{PageStepLayout()});
    Driver().job.record.targetDocument = doc->Doc();
    const fs::path logo = folder / "logo.jpg";
    // A copy in the test's own folder serves as the picture, so the last check can tell whether
    // the job deletes it without putting the shared sample at risk.
    fs::copy_file(fs::path(PPML_PICTURES) / "picture.jpg", logo);
    merge.absent.insert(kCodePruvo);
    const UID picture = doc->Item(1).GetUID();
    auto scripted = GetDriverSender();
    GetDriverSender() = [&](ModuleCode code, ModuleCallBlock* block) {
        auto* args = static_cast<ModuleArgsRecord*>(block->args);
        auto* reply = static_cast<ModuleReplyRecord*>(block->record);
        // Both the code and the selector must match, since the numbers are only answered here for
        // the merge plug-in. Everything else goes to the scripted receivers.
        if (code != kCodeCorvane || (block->selector != 575 && block->selector != 587)) return scripted(code, block);
        block->result = 0;
        reply->status = 0;
        // 587 answers 0, not marked by the user, so the picture can pass through only because of
        // what 575 says about it.
        if (block->selector == 587) {
            *static_cast<int16_t*>(args->param[1]) = 0;
        } else if (static_cast<const UIDRef*>(args->param[0])->GetUID() != picture) {
            // For items other than the picture 575 fails in its status, so the statics are treated
            // as the page's own content and go into runs.
            reply->status = -1;
        } else {
            // The path is filled in only if the caller gave a place for it. It is allocated with
            // NewPtr, with one byte more than the name for the terminating zero, which the copy
            // below includes.
            if (auto** path = static_cast<char**>(args->param[1])) {
                *path = static_cast<char*>(NewPtr(static_cast<uint32_t>(logo.string().size() + 1)));
                std::memcpy(*path, logo.c_str(), logo.string().size() + 1);
            }
            if (auto* flag = static_cast<int16_t*>(args->param[8])) *flag = 0;
        }
        return int32_t{0};
    };
    const fs::path target = folder / "target";
    fs::create_directories(target);
    SetPrefsInt(P(), pf::kDelivery, 2);
    ASSERT_TRUE(SetFolderField(P(), pf::kDeliveryFolder, target.string()));
    SetPrefsInt(P(), pf::kDataMode, 2);            // internal data: the job's own objects go at its end
    SetPrefsByte(P(), pf::kContainer, 0);
    SetPrefsByte(P(), pf::kAdvancedOptions, 1);    // "Print Optimization"
    SetPrefsByte(P(), 3222, 1);                    // static runs
    SetPrefsByte(P(), 3223, 1);                    // reuse across positions
    StartPPMLJob();
    ASSERT_EQ(Driver().job.cancel, 0);
    ProcessFirstPage();
    ProcessFirstPage();
    ASSERT_EQ(Driver().job.cancel, 0) << GetPPMLJob().step.job.errorText;
    std::vector<std::string> marks;
    // The picture's file becomes "logo"; other names are cut down to the part from the last
    // underscore, this time with number and extension, because the numbering is checked too.
    for (const PPMLMark& mark : GetPPMLPageModel().Marks())
        marks.push_back(mark.filePath == logo.string() ? "logo" : mark.filePath.substr(mark.filePath.rfind('_')));
    // The picture's occurrence takes the job's second name.
    EXPECT_EQ(marks, (std::vector<std::string>{"logo", "_O1.eps", "logo", "_O3.eps"}));
    // The first run takes number 1, the picture's occurrence 2 and the second record's run 3. The
    // picture uses up no further number when it comes round again; its useCount goes to 2 instead.
    // The runs are not kept as reusable objects, so the list has one entry.
    ASSERT_EQ(GetPPMLPageModel().Objects().size(), 1u);
    EXPECT_TRUE(GetPPMLPageModel().Objects()[0].IsPassThru());
    const std::string occurrence = fs::path(GetPPMLPageModel().Objects()[0].occurrenceName).stem().string();
    EXPECT_EQ(occurrence.substr(occurrence.rfind('_')), "_P2");
    EXPECT_EQ(GetPPMLPageModel().Objects()[0].useCount, 2);

    const std::string ppml = FinishTheFile(3, target);
    const std::size_t reusable = ppml.find("<REUSABLE_OBJECT>");
    ASSERT_NE(reusable, std::string::npos);
    EXPECT_LT(reusable, ppml.find("<INTERNAL_DATA Label=\"logo.jpg\""));
    EXPECT_NE(ppml.find("<SOURCE Format=\"image/jpeg\""), std::string::npos);
    // The name under which the object is defined and the name its marks refer to must be the same,
    // so both are looked for with the one taken from the page model.
    EXPECT_NE(ppml.find("<OCCURRENCE Name=\"" + occurrence + "\""), std::string::npos);
    EXPECT_NE(ppml.find("<OCCURRENCE_REF Ref=\"" + occurrence + "\"/>"), std::string::npos);
    // The job is closed first because files it counts as its own may be removed at that point;
    // only afterwards does the picture's presence say anything.
    EndPPMLJobSteps();
    EXPECT_TRUE(fs::exists(logo));
}

// Two pictures the user marked to pass through, of one file name in two
// folders, used on two records: two objects with names of their own.
TEST_F(PPMLJobSteps, OwnPicturesOfOneFileNameStayTwoObjects) {
    // Both files are copies of one picture, so neither the name nor the content tells them apart,
    // only the folder. An object list keyed by file name would merge them.
    for (const char* sub : {"a", "b"}) {
        fs::create_directories(folder / sub);
        fs::copy_file(fs::path(PPML_PICTURES) / "picture.jpg", folder / sub / "photo.jpg");
    }
    // Gives a frame 100 points wide at `left`, with the image's own bounds starting at 0 and its
    // matrix moving it into place. For 36 the frame runs from 36 to 136, well clear of the second
    // one at 300.
    const auto frame = [&](const char* sub, int left) {
        return R"({"type": "frame", "content": "graphic", "bounds": [)" + std::to_string(left) +
               R"(, 300, )" + std::to_string(left + 100) + R"(, 400], "items": [{"type": "image", "bounds": [0, 0, 100, 100],
               "matrix": [1, 0, 0, 1, )" + std::to_string(left) + R"(, 300], "file": ")" +
               (folder / sub / "photo.jpg").string() + R"("}]})";
    };
    doc = std::make_unique<hosttest::DocumentFixture>(hosttest::DocumentFixture::Description{
        R"({"format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}],
            "spreads": [{"pages": [{"size": [612, 792]}], "items": [)" + frame("a", 36) + "," + frame("b", 300) + "]}]}"});
    Driver().job.record.targetDocument = doc->Doc();
    merge.absent.insert(kCodePruvo);
    merge.results[575] = -1;
    auto scripted = GetDriverSender();
    GetDriverSender() = [&](ModuleCode code, ModuleCallBlock* block) {
        // Every picture asked about is reported as marked. As 575 fails in this test, the user's
        // mark is the only reason for these pictures to pass through.
        if (code != kCodeCorvane || block->selector != 587) return scripted(code, block);
        *static_cast<int16_t*>(static_cast<ModuleArgsRecord*>(block->args)->param[1]) = 1;  // marked
        static_cast<ModuleReplyRecord*>(block->record)->status = 0;
        block->result = 0;
        return int32_t{0};
    };
    SetPrefsInt(P(), pf::kDelivery, 2);
    ASSERT_TRUE(SetFolderField(P(), pf::kDeliveryFolder, folder.string()));
    SetPrefsByte(P(), pf::kContainer, 0);
    StartPPMLJob();
    ProcessFirstPage();
    ProcessFirstPage();
    ASSERT_EQ(Driver().job.cancel, 0) << GetPPMLJob().step.job.errorText;
    const auto& objects = GetPPMLPageModel().Objects();
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_TRUE(objects[0].IsPassThru() && objects[1].IsPassThru());
    EXPECT_NE(fs::path(objects[0].occurrenceName).filename(), fs::path(objects[1].occurrenceName).filename());
    const std::string ppml = FinishTheFile(3, folder);
    std::set<std::string> names;
    // The searched text is 18 characters long, so at + 18 is where the name begins and the next
    // quote ends it. Moving `at` on by one keeps the search from finding the same place again. The
    // set drops repeats, so two objects sharing a name would leave one entry.
    for (std::size_t at = 0; (at = ppml.find("<OCCURRENCE Name=\"", at)) != std::string::npos; ++at)
        names.insert(ppml.substr(at, ppml.find('"', at + 18) - at));
    EXPECT_EQ(names.size(), 2u);
}

// A page left out by the merge plug-in keeps its objects, inside the
// comment that says it was skipped.
TEST_F(PPMLJobSteps, ASkippedPageKeepsItsObjectsInsideItsComment) {
    doc = std::make_unique<hosttest::DocumentFixture>(hosttest::DocumentFixture::Description{PageStepLayout()});
    Driver().job.record.targetDocument = doc->Doc();
    merge.absent.insert(kCodePruvo);
    merge.results[575] = -1;
    merge.results[587] = -1;
    SetPrefsInt(P(), pf::kDelivery, 2);
    ASSERT_TRUE(SetFolderField(P(), pf::kDeliveryFolder, folder.string()));
    SetPrefsInt(P(), pf::kDataMode, 2);
    SetPrefsByte(P(), pf::kContainer, 0);
    // 543: the pages follow each other; the third starts the next document.
    int32_t asked = 0;
    auto scripted = GetDriverSender();
    GetDriverSender() = [&](ModuleCode code, ModuleCallBlock* block) {
        if (block->selector != 543) return scripted(code, block);
        // The three calls yield, for parameters 1, 2 and 3, the values 0, 1, 1, then 0, 2, 2, then
        // 1, 1, 3: the document's index, the page within it and a number running through the job.
        // Parameter 4 repeats parameter 3.
        auto* args = static_cast<ModuleArgsRecord*>(block->args);
        *static_cast<int32_t*>(args->param[1]) = asked == 2 ? 1 : 0;
        *static_cast<int32_t*>(args->param[2]) = asked == 2 ? 1 : asked + 1;
        *static_cast<int32_t*>(args->param[3]) = *static_cast<int32_t*>(args->param[4]) = asked + 1;
        ++asked;
        block->result = 0;
        static_cast<ModuleReplyRecord*>(block->record)->status = 0;
        return int32_t{0};
    };
    StartPPMLJob();
    ProcessFirstPage();
    ProcessFirstPage(1);  // left out
    ProcessFirstPage(2);  // of a document left out
    ASSERT_EQ(Driver().job.cancel, 0) << GetPPMLJob().step.job.errorText;
    const auto& pages = GetPPMLPageModel().Pages();
    ASSERT_EQ(pages.size(), 3u);
    // The flags stay apart in the page's record: 1 marks just the page, 2 just its document. Each
    // leads to a different comment in the file.
    EXPECT_EQ(pages[1].pageSkipped, 1);
    EXPECT_EQ(pages[1].documentSkipped, 0);
    EXPECT_EQ(pages[2].pageSkipped, 0);
    EXPECT_EQ(pages[2].documentSkipped, 1);
    std::vector<int32_t> marksPerPage(3, 0);
    // at() throws for an index outside the three pages, so a mark tied to no page fails the test
    // instead of writing past the vector.
    for (const PPMLMark& mark : GetPPMLPageModel().Marks()) ++marksPerPage.at(mark.pageRecordIndex);
    EXPECT_EQ(marksPerPage, (std::vector<int32_t>{2, 2, 2}));  // the picture, the statics' run
    const std::string ppml = FinishTheFile(4, folder);
    const std::size_t comment = ppml.find("<!-- The following page was skipped");
    ASSERT_NE(comment, std::string::npos) << ppml;
    EXPECT_NE(ppml.find("<MARK", comment), std::string::npos);
    // The first mark after the comment's opening has to come before the next "-->", which puts it
    // inside the comment, where a reader of the file ignores it.
    EXPECT_LT(ppml.find("<MARK", comment), ppml.find("-->", comment));
    const std::size_t document = ppml.find("<!-- The following document was skipped");
    ASSERT_NE(document, std::string::npos) << ppml;
    EXPECT_LT(ppml.find("<MARK", document), ppml.find("-->", document));
}

TEST_F(PPMLJobSteps, DownloadedFontsAreAskedForBeforeTheFirstBatchOrAfterEveryBatchByTheFontOption) {
    // The framework asks for the font list in state 9 (once, before the
    // first batch) for a page-set list that is not per batch, in state 32
    // (after every batch) for one that is.
    struct Case {
        uint8_t download, option;
        bool list, perBatch;
    } cases[] = {{0, 0, false, false}, {0, 1, false, false}, {1, 0, true, false}, {1, 1, true, true}};
    SetPrefsInt(P(), pf::kDelivery, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.download) << int(c.option));
        // The start works out both values afresh from the settings each time, so the cases can
        // follow each other without closing the job. The font option counts only when fonts are
        // downloaded: with download 0 it changes nothing.
        SetPrefsByte(P(), 1649, c.download);
        SetPrefsByte(P(), pf::kFontOption, c.option);
        StartPPMLJob();
        EXPECT_EQ(Work().pageSetList, c.list);
        EXPECT_EQ(Work().pageSetListPerBatch, c.perBatch);
    }
}

}  // namespace
