// The requests a driver sends during its job: each asynchronous one is
// completed by exactly one 402, whether by its handler or by the document
// signal of its own document; the working copy in "TempFiles" and the
// snapshot of the tables; the failures and their codes; the fonts of the
// font layer; the batch build.
#include "DriverRequestsTestSupport.h"

#include <fstream>

#include "K2Vector.h"
#include "PMString.h"
#include "engine/bus/out/DriverCalls.h"
#include "engine/run/OutputJob.h"
#include "engine/run/output/BatchBuild.h"
#include "engine/bus/in/requests/DriverRequests.h"
#include "engine/run/prepare/LinkKeySet.h"
#include "engine/run/output/PageSetPreparation.h"
#include "ISpreadList.h"
#include "ITextModel.h"
#include "ITextUtils.h"
#include "WideString.h"
#include "docops/items/PagesAndSpreads.h"
#include "docops/text/TextThreads.h"

namespace {

using requesttest::Completion;
using requesttest::DriverJob;

// Plays the part of a driver: sends request selectors to the engine and checks the completions,
// alerts, documents and tables that result. In a job, 530 writes the working copy and snapshots
// the tables, 532 closes the document, 531 opens the copy and puts the tables back, and 534
// reopens the source file. A handler completes its request itself or leaves that to a signal of
// the document, while the batch build 573 answers within the call. The tests share global state in
// MergeState, WorkingCopy(), RequestHooks() and AppPrefs(), so each arranges what it needs before
// sending.
std::vector<int32_t> Selectors(const std::vector<Completion>& completions) {
    std::vector<int32_t> out;
    for (const Completion& c : completions) out.push_back(c.selector);
    return out;
}

// Looks the message up by its string key, so that alerts are compared by error number and not by
// wording: 320 gives the key "0x1B9B00kVNCVErrStr320Key".
std::string ErrorText(int number) {
    PMString text(("0x1B9B00kVNCVErrStr" + std::to_string(number) + "Key").c_str());
    text.Translate();
    return text.GetUTF8String();
}

TEST_F(DriverJob, AWholeJobCompletesEachAsynchronousRequestOnce) {
    UIDRef doc = SavedDocument("job.indd");
    // Taken now because the document is closed by the first 532 and can no longer be asked for its
    // file when 534 is checked.
    const IDFile source = Doc(doc)->GetDocumentFile();

    // The block carries pointers to the test's variables, so a handler can write its answer back
    // through them; the variables must outlive the call.
    ModuleArgsRecord begin = Args({&doc});
    EXPECT_EQ(Send(570, &begin), 0);
    ModuleArgsRecord check = Args({&doc});
    EXPECT_EQ(Send(533, &check), 0);
    ModuleArgsRecord prepare = Args({&doc});
    EXPECT_EQ(Send(530, &prepare), 0);
    EXPECT_EQ(MergeState.workingDocument, doc);
    // 532 sets the reference it is given to nil. Passing a copy keeps the old value in doc, which
    // then shows that the document itself is gone.
    UIDRef closed = doc;
    ModuleArgsRecord close = Args({&closed});
    EXPECT_EQ(Send(532, &close), 0);
    EXPECT_TRUE(closed.IsNil());
    EXPECT_FALSE(Doc(doc));
    UIDRef working;
    ModuleArgsRecord open = Args({&working});
    EXPECT_EQ(Send(531, &open), 0);
    ASSERT_TRUE(Doc(working));
    EXPECT_EQ(MergeState.workingDocument, working);
    // There are no fonts to extract in this job, so the missing folder must not keep 572 from
    // completing with status 0.
    char folder[] = "/nonexistent";
    K2Vector<PMString> fonts;
    ModuleArgsRecord extract = Args({&working, folder, &fonts});
    EXPECT_EQ(Send(572, &extract), 0);
    ModuleArgsRecord batch = Args({&working});
    EXPECT_EQ(Send(573, &batch), 0);
    UIDRef closedAgain = working;
    ModuleArgsRecord close2 = Args({&closedAgain});
    EXPECT_EQ(Send(532, &close2), 0);
    UIDRef reopened;
    ModuleArgsRecord reopen = Args({&reopened});
    EXPECT_EQ(Send(534, &reopen), 0);
    ASSERT_TRUE(Doc(reopened));
    // 534 goes back to the user's own file, not to the working copy that was open until now.
    EXPECT_EQ(Doc(reopened)->GetDocumentFile(), source);

    const std::vector<Completion> completions = Completions();
    // Nine requests give eight completions: 573 is missing because its answer is the return of the
    // call.
    EXPECT_EQ(Selectors(completions), (std::vector<int32_t>{570, 533, 530, 532, 531, 572, 532, 534}));
    for (const Completion& c : completions) {
        EXPECT_EQ(c.status, 0) << c.selector;
        EXPECT_EQ(c.stop, 0) << c.selector;
    }
    EXPECT_EQ(PendingRequester(), 0u);
    // Nothing outstanding: nothing is sent.
    SendDeferredCompletion(0, 0);
    EXPECT_EQ(Completions().size(), completions.size());
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(DriverJob, SavingAModifiedDocumentIsCompletedByItsSignalAndAnUnchangedOneAtOnce) {
    hosttest::DocumentFixture changed(hosttest::DocumentFixture::Description{requesttest::Layout(1)});
    UIDRef doc = changed.Doc();
    ASSERT_EQ(Handler(doc)->SaveAs(doc, IDFile((folder_ / "changed.indd").string()), 0), 0);
    // The change has to come after SaveAs, or 533 would find nothing to save and take the path
    // without a signal.
    changed.AddItem();
    ASSERT_TRUE(Doc(doc)->IsModified());

    // The completion waits for the host's signal of this document.
    ModuleArgsRecord check = Args({&doc});
    EXPECT_EQ(Send(533, &check), 0);
    EXPECT_FALSE(Doc(doc)->IsModified());
    EXPECT_EQ(Completions().size(), 1u);
    // 533 also records the source file, which is the file that 534 opens later.
    EXPECT_EQ(WorkingCopy().sourceFile.GetName(), "changed.indd");

    // Unchanged: no save, no signal; the handler completes during the call.
    ResetWorkingCopy();
    // The working copy record was emptied just before, so the file name found below can only come
    // from this second request, on the path without a save.
    EXPECT_EQ(Send(533, &check), 0);
    ASSERT_EQ(Completions().size(), 2u);
    EXPECT_EQ(Completions()[1].selector, 533);
    EXPECT_EQ(Completions()[1].status, 0);
    EXPECT_EQ(WorkingCopy().sourceFile.GetName(), "changed.indd");
    EXPECT_FALSE(WorkingCopy().sourceShown);
}

TEST_F(DriverJob, OpenWithAWorkingDocumentAndCloseWithoutOneCompleteAtOnce) {
    UIDRef doc = SavedDocument("open.indd");
    // A working document that is already set leaves 531 nothing to open; it must still complete,
    // or the driver would wait for an answer that no signal brings.
    MergeState.workingDocument = doc;
    UIDRef out;
    ModuleArgsRecord open = Args({&out});
    EXPECT_EQ(Send(531, &open), 0);
    EXPECT_TRUE(out.IsNil());  // nothing opened
    MergeState.workingDocument = UIDRef();
    // The request clears this reference even though it closes nothing, so the test keeps doc to
    // check that the document is still open.
    UIDRef in = doc;
    ModuleArgsRecord close = Args({&in});
    EXPECT_EQ(Send(532, &close), 0);
    EXPECT_TRUE(in.IsNil());
    EXPECT_TRUE(Doc(doc));  // not closed
    EXPECT_EQ(Selectors(Completions()), (std::vector<int32_t>{531, 532}));
}

TEST_F(DriverJob, TheWorkingCopyLivesInTempFilesAndCarriesTheTablesAcrossCloseAndOpen) {
    UIDRef doc = SavedDocument("tables.indd");
    VNCVPageSet set{};
    set.firstRecordIndex = 4;
    // A page set holds its record numbers through a pointer, so a snapshot that copied just the
    // entries would share this list with the live table.
    set.recordNumbers = new std::vector<int32_t>{4, 5};
    ASSERT_TRUE(AppendPageSet(set));
    ASSERT_TRUE(AppendSpreadCopy(VNCVSpreadCopy{0, 0, 0, 0, {}}));
    // The omit flags of 2 and the two spreads per record below are values that a fresh table would
    // not have, so finding them later proves a restore.
    ASSERT_TRUE(AppendSpreadCopy(VNCVSpreadCopy{0, 1, 2, 0, {}}));
    MergeState.spreadsPerRecord = 2;

    ModuleArgsRecord prepare = Args({&doc});
    EXPECT_EQ(Send(530, &prepare), 0);
    const IDFile copy = WorkingCopy().workingCopyFile;
    EXPECT_EQ(copy.GetFolder(), TempFilesFolder());
    // The copy keeps the name of the source file and differs only in its folder.
    EXPECT_EQ(copy.GetName(), "tables.indd");
    EXPECT_TRUE(copy.Exists());
    EXPECT_TRUE(WorkingCopy().workingCopyWritten);

    // The job empties the live tables; the snapshot keeps its own lists.
    ResetMergeTablesFor(7);
    // The order matters: the snapshot was taken by 530, the live tables have been reset since, and
    // only 531 puts the saved ones back.
    ModuleArgsRecord close = Args({&doc});
    EXPECT_EQ(Send(532, &close), 0);
    UIDRef working;
    ModuleArgsRecord open = Args({&working});
    EXPECT_EQ(Send(531, &open), 0);
    ASSERT_TRUE(Doc(working));
    EXPECT_EQ(Doc(working)->GetDocumentFile(), copy);
    ASSERT_EQ(MergeState.pageSets.count, 1);
    ASSERT_EQ(MergeState.spreadCopies.count, 2);
    EXPECT_EQ(MergeState.spreadCopies.entries[1].omitFlags, 2);
    EXPECT_EQ(MergeState.spreadsPerRecord, 2);
    EXPECT_EQ(MergeState.pageSets.entries[0].firstRecordIndex, 4);
    ASSERT_NE(MergeState.pageSets.entries[0].recordNumbers, nullptr);
    EXPECT_EQ(*MergeState.pageSets.entries[0].recordNumbers, (std::vector<int32_t>{4, 5}));
    // The restored list must be a copy of its own. The snapshot is dropped at the end of the job,
    // and a shared list would go with it while the live table still points to it.
    EXPECT_NE(MergeState.pageSets.entries[0].recordNumbers, WorkingCopy().savedTables.pageSets.entries[0].recordNumbers);
    EXPECT_EQ(Selectors(Completions()), (std::vector<int32_t>{530, 532, 531}));
}

TEST_F(DriverJob, TheTablesSnapshotAndThePlacedPicturesGoWithTheJobsEnd) {
    VNCVPageSet set{};
    set.recordNumbers = new std::vector<int32_t>{1, 2};
    ASSERT_TRUE(AppendPageSet(set));
    // A request without a job keeps its snapshot aside until a job starts.
    ASSERT_EQ(SnapshotMergeTables(), 0);
    ASSERT_TRUE(WorkingCopy().tablesSaved);
    // Starting a job drops the snapshot that was set aside before it, so the job cannot restore
    // tables from an earlier request.
    ASSERT_NE(BeginOutputJob(0, false), nullptr);
    EXPECT_FALSE(WorkingCopy().tablesSaved);
    ASSERT_EQ(SnapshotMergeTables(), 0);
    ASSERT_NE(WorkingCopy().savedTables.pageSets.entries, nullptr);
    // An empty entry is enough, as the test only asks whether the cache is emptied.
    ASSERT_TRUE(PlacedPictureCache().push_back(PlacedPictureEntry{}));

    // A failed end has to clean up as well, so the test uses that one.
    EndOutputJob(OutputJobEnd::kFailed);
    EXPECT_FALSE(WorkingCopy().tablesSaved);
    EXPECT_EQ(WorkingCopy().savedTables.pageSets.entries, nullptr);
    EXPECT_TRUE(PlacedPictureCache().empty());
    // The live tables are the merge state's and stay.
    ASSERT_EQ(MergeState.pageSets.count, 1);
    // Reading the numbers after the snapshot is gone shows that the live list was not released
    // with it.
    EXPECT_EQ(*MergeState.pageSets.entries[0].recordNumbers, (std::vector<int32_t>{1, 2}));
}

TEST_F(DriverJob, AFailedHostOperationCompletesWithMinusOneAndReportsItsCode) {
    // Each row brings the engine into a state in which its request must fail: arrange changes the
    // document reference or the recorded files, and code is the number of the expected alert.
    struct Case {
        const char* what;
        int32_t selector;
        int code;
        void (*arrange)(DriverJob*, UIDRef*);
    } cases[] = {
        {"save without a document", 533, 320, [](DriverJob*, UIDRef* doc) { *doc = UIDRef(); }},
        {"working copy of a document never saved", 530, 322,
         [](DriverJob*, UIDRef* doc) {
             hosttest::DocumentFixture unsaved(0);
             *doc = unsaved.Doc();
             // Releasing the document from the fixture keeps it open after this function returns;
             // the request is sent only then.
             unsaved.Release();
         }},
        {"open of a working copy that is gone", 531, 323,
         [](DriverJob* t, UIDRef*) { WorkingCopy().workingCopyFile = IDFile((t->folder_ / "gone.indd").string()); }},
        {"reopen of a source file that is gone", 534, 321,
         [](DriverJob* t, UIDRef*) { WorkingCopy().sourceFile = IDFile((t->folder_ / "gone.indd").string()); }},
    };
    // Completions add up over the rows while the alerts are cleared for each, so the expected
    // count has to be carried along.
    std::size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host::ui::Driver()->ClearEvents();
        UIDRef doc;
        c.arrange(this, &doc);
        ModuleArgsRecord args = Args({&doc});
        // The call itself still returns 0: the failure reaches the driver as status -1 in the
        // completion and the user as an alert.
        EXPECT_EQ(Send(c.selector, &args), 0);
        const std::vector<Completion> completions = Completions();
        // The count rises by exactly one for each row, which catches both a missing completion and
        // a second one.
        ASSERT_EQ(completions.size(), ++sent);
        EXPECT_EQ(completions.back().selector, c.selector);
        EXPECT_EQ(completions.back().status, -1);
        EXPECT_EQ(Alerts(), std::vector<std::string>{ErrorText(c.code)});
        EXPECT_EQ(EngineStatus, 0);  // reported after the call
    }
}

TEST_F(DriverJob, BeginOutputJobReportsOnlyMissingFontsAndStopsWhenTheUserSaysNo) {
    // Installed fonts are no problem: no question, no stop.
    UIDRef installed = SavedDocument("installed.indd", 1, "DejaVu Sans");
    ModuleArgsRecord args = Args({&installed});
    // Flag 0 turns on the question about missing fonts, so this part shows that installed fonts
    // alone raise none.
    args.flag[0] = 1;
    EXPECT_EQ(Send(570, &args), 0);
    ASSERT_EQ(Completions().size(), 1u);
    EXPECT_EQ(Completions()[0].stop, 0);
    EXPECT_TRUE(Alerts().empty());

    // A font the host lacks is asked about; No stops the job.
    UIDRef missing = SavedDocument("missing.indd", 1, "KVTNoSuchFamily");
    // The script answers the question by pressing the second button, which is No.
    hosttest::LoadUIScript(R"([ { "alert": { "kind": "question" }, "press": 2 } ])");
    args = Args({&missing});
    // The argument block was replaced as a whole in the line before, so the flag has to be set
    // again.
    args.flag[0] = 1;
    EXPECT_EQ(Send(570, &args), 0);
    ASSERT_EQ(Completions().size(), 2u);
    EXPECT_EQ(Completions()[1].selector, 570);
    // The user's No is not an error: the request completes as usual and only its stop byte tells
    // the driver to end the job.
    EXPECT_EQ(Completions()[1].stop, 1);
    EXPECT_EQ(Alerts().size(), 1u);
    // The lists are emptied for the job.
    EXPECT_TRUE(MergeState.missingGraphicFonts.empty());

    // Without flag 0 nothing is asked.
    args.flag[0] = 0;
    // The document with the missing font is sent again, so only the flag makes the difference; the
    // alert count stays at 1.
    EXPECT_EQ(Send(570, &args), 0);
    EXPECT_EQ(Completions().back().stop, 0);
    EXPECT_EQ(Alerts().size(), 1u);
}

// The font box of the 572 tests: the last page of the document.
UIDRef gFontBoxDocument;
// Stands in for the engine's search for the font box. It finds one only in the document named by
// gFontBoxDocument, so a test can switch it off by setting that to nil.
bool FontBoxOnLastPage(const UIDRef& document, UID* page, IDFile* eps) {
    InterfacePtr<IPageList> pages(InstantiateAs<IPageList>(document));
    if (!pages || document != gFontBoxDocument) return false;
    *page = pages->GetNthPageUID(pages->GetPageCount() - 1);
    *eps = IDFile("/tmp/CVfontbox.eps");
    return true;
}
// Supplies fonts without reading the file. Two of the names contain folders and one is plain, and
// the data are 3, 1 and 2 bytes long, so a written file can be told by its size.
int16_t ThreeFonts(const IDFile&, std::vector<EPSFontResource>* fonts) {
    fonts->push_back({"../../Escape.pfb", {1, 2, 3}});
    fonts->push_back({"sub/Font B.otf", {4}});
    fonts->push_back({"Plain.otf", {5, 6}});
    return 0;
}

TEST_F(DriverJob, FontsOfTheFontLayerAreWrittenAsPlainNamesAndTheFontBoxIsRemoved) {
    UIDRef doc = SavedDocument("fontbox.indd", 2);
    gFontBoxDocument = doc;
    RequestHooks().fontBox = FontBoxOnLastPage;
    RequestHooks().readEPSFonts = ThreeFonts;
    const std::filesystem::path target = std::filesystem::path(TempFilesFolder().GetPath()) / "job fonts";
    std::filesystem::remove_all(target.parent_path() / "Escape.pfb");
    std::filesystem::create_directories(target);
    // The request takes the folder as a plain character pointer, so this string has to stay alive
    // and unchanged until the call returns.
    std::string folder = target.string();
    K2Vector<PMString> written;
    PMString text;
    uint8_t flag = 1;
    ModuleArgsRecord args = Args({&doc, folder.data(), &written, &text, &flag});
    EXPECT_EQ(Send(572, &args), 0);

    ASSERT_EQ(written.size(), 3u);
    // The names handed back must be those of the files really written, because they are all the
    // driver has to find them in the folder.
    for (const PMString& name : written) {
        const std::string plain = name.GetUTF8String();
        EXPECT_EQ(plain.find('/'), std::string::npos) << plain;
        EXPECT_TRUE(std::filesystem::is_regular_file(target / plain)) << plain;
    }
    EXPECT_TRUE(std::filesystem::exists(target / "Plain.otf"));
    EXPECT_FALSE(std::filesystem::exists(target.parent_path() / "Escape.pfb"));
    // Two bytes, as many as ThreeFonts supplies under this name.
    EXPECT_EQ(std::filesystem::file_size(target / "Plain.otf"), 2u);
    EXPECT_EQ(Pages(doc), 1);  // the font box's page is gone
    ASSERT_EQ(Completions().size(), 1u);
    EXPECT_EQ(Completions()[0].selector, 572);
    EXPECT_EQ(Completions()[0].status, 0);
}

TEST_F(DriverJob, FontExtractionCompletesOnceWhateverHappens) {
    UIDRef doc = SavedDocument("nofontbox.indd", 2);
    RequestHooks().fontBox = FontBoxOnLastPage;
    RequestHooks().readEPSFonts = ThreeFonts;
    // With nil the hook finds nothing, so the document keeps both pages for the next request.
    gFontBoxDocument = UIDRef();  // no font box
    std::string inside = TempFilesFolder().GetPath();
    K2Vector<PMString> written;
    ModuleArgsRecord args = Args({&doc, inside.data(), &written});
    EXPECT_EQ(Send(572, &args), 0);
    // A folder outside "TempFiles": nothing written, the box still removed.
    gFontBoxDocument = doc;
    std::string outside = folder_.string();
    args = Args({&doc, outside.data(), &written});
    EXPECT_EQ(Send(572, &args), 0);
    EXPECT_TRUE(written.empty());
    EXPECT_FALSE(std::filesystem::exists(folder_ / "Plain.otf"));
    // The font box page goes even when the fonts are refused; otherwise it would remain in the
    // document as an additional page.
    EXPECT_EQ(Pages(doc), 1);
    // Without a document, folder or list there is nothing to do.
    args = Args({&doc, nullptr, &written});
    EXPECT_EQ(Send(572, &args), 0);
    const std::vector<Completion> completions = Completions();
    // Three requests, three completions. Only the refused folder is a failure; no font box and no
    // folder both count as done.
    ASSERT_EQ(completions.size(), 3u);
    EXPECT_EQ(completions[0].status, 0);
    EXPECT_EQ(completions[1].status, -1);
    EXPECT_EQ(completions[2].status, 0);
}

// The number of page sets is the page limit divided by the pages per record, rounded up. Row 4
// gives (250 - 1 + 2) / 2 = 125 and row 5 (251 - 1 + 2) / 2 = 126. A clear flag or any rule pages
// in the table give 1, and a request above 0 can lower the number but not raise it: 100 stays 100,
// 200 becomes 125.
TEST(BatchSize, FollowsTheFlagTheRulePagesAndTheLimit) {
    struct Row {
        int n;
        bool multiple;
        int32_t rulePages, limit, pagesPerRecord, requested, expected;
    } rows[] = {
        {1, false, 0, 250, 1, 0, 1},   // flag 2 clear
        {2, true, 3, 250, 1, 0, 1},    // rule pages
        {3, true, 0, 250, 1, 0, 250},  // the automatic 250 pages
        {4, true, 0, 250, 2, 0, 125},
        {5, true, 0, 251, 2, 0, 126},  // (limit - 1 + pages) / pages
        {6, true, 0, 250, 2, 100, 100},  // num 0 not larger
        {7, true, 0, 250, 2, 200, 125},  // num 0 larger
        {8, true, 0, 250, 2, 125, 125},
    };
    for (const Row& r : rows)
        EXPECT_EQ(BatchPageSetCount(r.multiple, r.rulePages, r.limit, r.pagesPerRecord, r.requested), r.expected)
            << "row " << r.n;
}

TEST_F(DriverJob, TheCopyTableGrowsInStepsOf256) {
    EXPECT_EQ(SpreadCopyRoom(), 1);
    std::vector<int32_t> rooms;
    for (int32_t i = 0; i < 258; ++i) {
        ASSERT_TRUE(AppendSpreadCopyInSteps(VNCVSpreadCopy{i, 0, 0, 0, {}}, kCopyTableStep));
        // Samples the room on both sides of each growth: entry 0 fills the single place, entry 1
        // forces the first step to 257, entry 256 fills that, and entry 257 forces the step to
        // 513.
        if (i == 0 || i == 1 || i == 256 || i == 257) rooms.push_back(SpreadCopyRoom());
    }
    EXPECT_EQ(rooms, (std::vector<int32_t>{1, 257, 257, 513}));
    // The index is read back from the last entry, the one that was added right after the second
    // growth.
    EXPECT_EQ(MergeState.spreadCopies.entries[257].pageSetIndex, 257);
}

// Sets the preferences that decide the size of a batch. They are global, so each batch test sets
// them itself; the price mode is switched off to keep its smart-tag pass out unless a test asks
// for it.
void BatchPrefs(uint8_t automatic, int32_t size) {
    AppPrefs().batchSizeAuto = automatic;
    AppPrefs().batchSize = size;
    AppPrefs().priceModeLinks = 0;
}

TEST_F(DriverJob, ABatchCopiesTheTemplatePagesUntilItsPageSetsExist) {
    UIDRef doc = SavedDocument("batch.indd", 2);
    // Four pages for a template of two give (4 - 1 + 2) / 2 = 2 page sets.
    BatchPrefs(0, 4);
    // Two link keys give each page set two record numbers, seen below as the pair of -1 that
    // stands for no record yet.
    for (int32_t key : {1, 2}) AddLinkKeyNumber(key);
    ModuleArgsRecord args = Args({&doc});
    args.flag[2] = 1;
    EXPECT_EQ(Send(573, &args), 0);
    EXPECT_TRUE(Completions().empty());  // answered in the call
    EXPECT_EQ(MergeState.pageSetCount, 2);
    EXPECT_EQ(MergeState.spreadsPerRecord, 2);
    // The template's own pages serve as the first page set, so only one more pair is duplicated.
    EXPECT_EQ(Pages(doc), 4);
    ASSERT_EQ(MergeState.spreadCopies.count, 4);
    std::vector<std::pair<int32_t, int32_t>> copies;
    for (int32_t i = 0; i < 4; ++i)
        copies.emplace_back(MergeState.spreadCopies.entries[i].pageSetIndex, MergeState.spreadCopies.entries[i].spreadInSet);
    EXPECT_EQ(copies, (std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {0, 1}, {1, 0}, {1, 1}}));
    ASSERT_EQ(MergeState.pageSets.count, 2);
    EXPECT_EQ(MergeState.pageSets.entries[1].firstRecordIndex, 2147483647);  // no record yet
    // A first index above the last one marks a range with no records in it.
    EXPECT_EQ(MergeState.pageSets.entries[1].lastRecordIndex, 0);
    EXPECT_EQ(*MergeState.pageSets.entries[1].recordNumbers, (std::vector<int32_t>{-1, -1}));

    // The next batch uses the pages that exist and duplicates nothing more
    // (with the smart-tag pass of the price mode over them).
    AppPrefs().priceModeLinks = 1;
    // The copies made by the first batch are now taken as part of the template, so one record
    // covers four spreads and the limit of 4 pages allows a single set.
    EXPECT_EQ(Send(573, &args), 0);
    AppPrefs().priceModeLinks = 0;
    EXPECT_EQ(MergeState.smartTagsApplied, 1);
    EXPECT_EQ(MergeState.spreadsPerRecord, 4);
    EXPECT_EQ(MergeState.pageSetCount, 1);  // (4 - 1 + 4) / 4
    EXPECT_EQ(Pages(doc), 4);
    // Flag 2 clear: one page set.
    args.flag[2] = 0;
    EXPECT_EQ(Send(573, &args), 0);
    EXPECT_EQ(MergeState.pageSetCount, 1);
    // The link keys are global and would give the page sets of later tests two record numbers as
    // well.
    ClearLinkKeySet();
}

uint64_t gTickCalls = 0;
uint64_t gTicks = 0;
// Page sets take 10 ticks each, from the seventh on 20.
uint64_t SlowingClock() {
    // Works only if the clock is read twice for each page set, at its start and at its end. Even
    // calls return the time unchanged and odd ones advance it, so call / 2 is the number of the
    // set counted from 0: calls 0 to 11 belong to sets 0 to 5 at 10 ticks, and call 13 ends set 6
    // at 20.
    const uint64_t call = gTickCalls++;
    if (call % 2 == 0) return gTicks;
    gTicks += call / 2 < 6 ? 10 : 20;
    return gTicks;
}

TEST_F(DriverJob, WithTheAdaptiveEndTenSlowPageSetsEndTheBatch) {
    UIDRef doc = SavedDocument("adaptive.indd", 1);
    // The automatic size allows 250 pages, here 250 sets of one page, so an end at 16 can only
    // come from the timing.
    BatchPrefs(1, 0);
    gTickCalls = gTicks = 0;
    RequestHooks().ticks = SlowingClock;
    ModuleArgsRecord args = Args({&doc});
    args.flag[2] = 1;
    EXPECT_EQ(Send(573, &args), 0);
    // Six sets make the baseline; the ten slow ones after them end the batch.
    EXPECT_EQ(MergeState.pageSetCount, 16);
    EXPECT_EQ(MergeState.pageSets.count, 16);
    EXPECT_EQ(Pages(doc), 16);

    // Steady sets build the whole batch of 250 / 1.
    RequestHooks().ticks = [] { return uint64_t{0}; };
    UIDRef steady = SavedDocument("steady.indd", 1);
    args = Args({&steady});
    args.flag[2] = 1;
    // The request for 30 is below the 250 that the limit allows, so it decides, and a clock that
    // stands still never ends the batch early.
    args.num[0] = 30;
    EXPECT_EQ(Send(573, &args), 0);
    EXPECT_EQ(MergeState.pageSetCount, 30);
    EXPECT_EQ(Pages(steady), 30);
}

TEST_F(DriverJob, OnlyTheSignalOfTheRequestsOwnDocumentCompletesIt) {
    UIDRef working = SavedDocument("working.indd");
    UIDRef other = SavedDocument("other.indd");
    UIDRef third = SavedDocument("third.indd");
    MergeState.workingDocument = working;
    // 532 waits for the close of the working document; meanwhile the user
    // saves and closes other documents.
    BeginDeferredRequest(kCodePDFDriver, 532);
    // Together with the line before, this does the first half of a 532 by hand, without closing
    // anything, so the wait stays open while other documents send their signals.
    AwaitDocumentSignal(working, IDFile());
    ASSERT_EQ(Handler(other)->SaveAs(other, IDFile((folder_ / "other2.indd").string()), 0), 0);
    ASSERT_EQ(Handler(third)->Close(third, 0, false, IDocFileHandler::kCloseWithoutSaving), 0);
    EXPECT_TRUE(Completions().empty());
    // The requester is still set: the save and the close of the other documents have not used up
    // the request.
    EXPECT_EQ(PendingRequester(), kCodePDFDriver);
    // Its own close completes it, also while a merge is in progress.
    MergeState.mergingFlag = 1;
    // The merge flag is raised only around this close, to show that a running merge does not hold
    // the completion back.
    ASSERT_EQ(Handler(working)->Close(working, 0, false, IDocFileHandler::kCloseWithoutSaving), 0);
    MergeState.mergingFlag = 0;
    ASSERT_EQ(Completions().size(), 1u);
    EXPECT_EQ(Completions()[0].selector, 532);
    EXPECT_EQ(Completions()[0].status, 0);
    EXPECT_EQ(PendingRequester(), 0u);
}

}  // namespace

// The PPML driver's job start passes only the first result pointer (a6):
// it is written, the missing ones are left alone, the job goes on.
TEST_F(DriverJob, BeginOutputJobFromThePPMLDriverTakesOneResultPointer) {
    UIDRef doc = SavedDocument("ppml.indd", 1, "DejaVu Sans");
    MergeState.reportFlag = 1;
    // Starts at 7 so that the 1 taken from the report flag is visible as a write.
    uint8_t report = 7;
    // The pointer is the sixth argument; the null pointers before it only fill the places of a2 to
    // a5.
    ModuleArgsRecord args = Args({&doc, nullptr, nullptr, nullptr, nullptr, &report});
    EXPECT_EQ(Send(570, &args), 0);
    ASSERT_EQ(Completions().size(), 1u);
    EXPECT_EQ(Completions()[0].selector, 570);
    EXPECT_EQ(Completions()[0].stop, 0);
    EXPECT_EQ(report, 1);
    // The handler must test each result pointer before writing, as a7 to a10 are null in this
    // call.
    for (int k = 7; k <= 10; ++k) EXPECT_EQ(args.param[k - 1], nullptr);
}

namespace {

// Page 1: a1, which goes on to a2 on page 2, and b1 -> b2 on page 1 itself.
constexpr const char* kThreadedTemplate = R"({
  "format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}],
  "spreads": [
    {"pages": [{"size": [612, 792]}], "items": [
      {"id": "a1", "type": "frame", "content": "text", "bounds": [10, 10, 40, 200],
       "text": {"paragraphs": [{"runs": [{"text": "Alpha goes on from the first page to the second one"}]}]}},
      {"id": "b1", "type": "frame", "content": "text", "bounds": [100, 10, 130, 200],
       "text": {"paragraphs": [{"runs": [{"text": "Beta stays on its page"}]}]}},
      {"id": "b2", "type": "frame", "content": "text", "bounds": [200, 10, 300, 200], "threadFrom": "b1"}]},
    {"pages": [{"size": [612, 792]}], "items": [
      {"id": "a2", "type": "frame", "content": "text", "bounds": [10, 10, 300, 200], "threadFrom": "a1"}]}]})";

// Lists the page items of one spread in the order of the visit, and gives an empty list if the
// spread does not exist. The callback returns true to go on to the next item; the build test
// relies on the order a1, b1, b2 for the first spread.
std::vector<UIDRef> ItemsOfSpread(const UIDRef& doc, int32_t index) {
    InterfacePtr<ISpreadList> spreads(InstantiateAs<ISpreadList>(doc));
    std::vector<UIDRef> items;
    if (!spreads || index >= spreads->GetSpreadCount()) return items;
    VisitItemsOnSpreadPages(UIDRef(doc.GetDataBase(), spreads->GetNthSpreadUID(index)), [&](const UIDRef& item) {
        items.push_back(item);
        return true;
    });
    return items;
}

// Returns the text of the whole story the frame belongs to, not just the part that fits in it.
// Threaded frames share one story, so the text read from a1 includes what runs on into a2.
std::string StoryText(const UIDRef& frame) {
    InterfacePtr<ITextUtils> utils(GetExecutionContextSession(), IID_ITEXTUTILS);
    InterfacePtr<ITextModel> story(InstantiateAs<ITextModel>(utils->GetStoryOfFrame(frame)));
    if (!story) return "none";
    WideString text;
    story->CopyRange(0, story->TotalLength(), &text);
    return PMString(text).GetUTF8String();
}

}  // namespace

// Each page set's copies are threaded among themselves, with the text of
// the template once, and no thread runs from one page set into the next.
TEST_F(DriverJob, AThreeRecordBuildThreadsEachCopysFramesAmongThemselves) {
    hosttest::DocumentFixture fixture(hosttest::DocumentFixture::Description{kThreadedTemplate});
    UIDRef doc = fixture.Doc();
    fixture.Release();
    ASSERT_EQ(Handler(doc)->SaveAs(doc, IDFile((folder_ / "threads.indd").string()), 0), 0);
    // Both texts are read before the build, as the build adds spreads and could alter the stories
    // they are compared with.
    const std::string alpha = StoryText(ItemsOfSpread(doc, 0)[0]);
    const std::string beta = StoryText(ItemsOfSpread(doc, 0)[1]);
    InstallPageSetPreparation();
    BatchPrefs(0, 100);
    ModuleArgsRecord args = Args({&doc});
    args.flag[2] = 1;
    // The size of 100 pages would allow (100 - 1 + 2) / 2 = 50 sets, so this request brings the
    // batch down to 3.
    args.num[0] = 3;
    ASSERT_EQ(Send(573, &args), 0);
    ASSERT_EQ(MergeState.pageSets.count, 3);
    ASSERT_EQ(Pages(doc), 6);
    for (int32_t set = 0; set < 3; ++set) {
        SCOPED_TRACE(set);
        // Each set takes two spreads in a row, so set 2 is found on spreads 4 and 5.
        const std::vector<UIDRef> first = ItemsOfSpread(doc, 2 * set), second = ItemsOfSpread(doc, 2 * set + 1);
        ASSERT_EQ(first.size(), 3u);
        ASSERT_EQ(second.size(), 1u);
        // No frame before the first one and none after the last: a thread running over from a
        // neighbouring set would show up at one of these ends.
        EXPECT_EQ(GetPreviousThreadedFrame(first[0]), UIDRef::gNull);
        EXPECT_EQ(GetNextThreadedFrame(first[0]), second[0]);
        EXPECT_EQ(GetNextThreadedFrame(second[0]), UIDRef::gNull);
        EXPECT_EQ(GetNextThreadedFrame(first[1]), first[2]);
        EXPECT_EQ(GetNextThreadedFrame(first[2]), UIDRef::gNull);
        // An exact match also rules out a copy whose text was added a second time when its frames
        // were threaded.
        EXPECT_EQ(StoryText(first[0]), alpha);
        EXPECT_EQ(StoryText(first[1]), beta);
    }
}
