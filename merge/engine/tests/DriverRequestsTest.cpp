// The requests a driver sends during its job: each asynchronous one is
// completed by exactly one 402, whether by its handler or by the document
// signal of its own document; the working copy in "TempFiles" and the
// snapshot of the tables; the failures and their codes; the fonts of the
// font layer; the batch build.
#include "DriverRequestsTestSupport.h"

#include <fstream>

#include "K2Vector.h"
#include "PMString.h"
#include "engine/DriverCalls.h"
#include "engine/requests/BatchBuild.h"
#include "engine/requests/DriverRequests.h"

namespace {

using requesttest::Completion;
using requesttest::DriverJob;

// Keeps order and repeats, so one comparison shows that no request completed twice or out of turn.
std::vector<int32_t> Selectors(const std::vector<Completion>& completions) {
    std::vector<int32_t> out;
    for (const Completion& c : completions) out.push_back(c.selector);
    return out;
}

// Builds the string key for a number, 320 giving "0x1B9B00kVNCVErrStr320Key", and translates it,
// so the expected alert follows the string table in use.
std::string ErrorText(int number) {
    PMString text(("0x1B9B00kVNCVErrStr" + std::to_string(number) + "Key").c_str());
    text.Translate();
    return text.GetUTF8String();
}

// The order matters, as the requests build on each other: 530 makes the working copy, 532 closes
// the document, 531 opens the copy and 534 reopens the source. 573 is sent too but is absent from
// the expected completions, because it is not asynchronous.
TEST_F(DriverJob, AWholeJobCompletesEachAsynchronousRequestOnce) {
    UIDRef doc = SavedDocument("job.indd");
    const IDFile source = Doc(doc)->GetDocumentFile();

    ModuleArgsRecord begin = Args({&doc});
    EXPECT_EQ(Send(570, &begin), 0);
    ModuleArgsRecord check = Args({&doc});
    EXPECT_EQ(Send(533, &check), 0);
    ModuleArgsRecord prepare = Args({&doc});
    EXPECT_EQ(Send(530, &prepare), 0);
    EXPECT_EQ(MergeState.workingDocument, doc);
    // 532 sets the reference it is given to nil, so a copy is passed; doc keeps the old value to
    // show that no document is left behind it.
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
    // The folder does not exist, and 572 still completes with status 0 here.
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
    EXPECT_EQ(Doc(reopened)->GetDocumentFile(), source);

    const std::vector<Completion> completions = Completions();
    EXPECT_EQ(Selectors(completions), (std::vector<int32_t>{570, 533, 530, 532, 531, 572, 532, 534}));
    for (const Completion& c : completions) {
        EXPECT_EQ(c.status, 0) << c.selector;
        EXPECT_EQ(c.stop, 0) << c.selector;
    }
    // No requester is left waiting, so the extra 402 below must not add a completion.
    EXPECT_EQ(PendingRequester(), 0u);
    // Nothing outstanding: nothing is sent.
    SendDriverCmd402(0, 0);
    EXPECT_EQ(Completions().size(), completions.size());
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(DriverJob, SavingAModifiedDocumentIsCompletedByItsSignalAndAnUnchangedOneAtOnce) {
    hosttest::DocumentFixture changed(hosttest::DocumentFixture::Description{requesttest::Layout(1)});
    UIDRef doc = changed.Doc();
    ASSERT_EQ(Handler(doc)->SaveAs(doc, IDFile((folder_ / "changed.indd").string()), 0), 0);
    changed.AddItem();
    // Precondition for the signal's path: an unmodified document would be completed by the handler
    // instead.
    ASSERT_TRUE(Doc(doc)->IsModified());

    // The completion waits for the host's signal of this document.
    ModuleArgsRecord check = Args({&doc});
    EXPECT_EQ(Send(533, &check), 0);
    EXPECT_FALSE(Doc(doc)->IsModified());
    EXPECT_EQ(Completions().size(), 1u);
    EXPECT_EQ(WorkingCopy().sourceFile.GetName(), "changed.indd");

    // Unchanged: no save, no signal; the handler completes during the call.
    ResetWorkingCopy();
    // The recorded source file was just cleared, so the name found afterwards was set by this call
    // and not left from the first.
    EXPECT_EQ(Send(533, &check), 0);
    ASSERT_EQ(Completions().size(), 2u);
    EXPECT_EQ(Completions()[1].selector, 533);
    EXPECT_EQ(Completions()[1].status, 0);
    EXPECT_EQ(WorkingCopy().sourceFile.GetName(), "changed.indd");
    EXPECT_FALSE(WorkingCopy().sourceShown);
}

// Neither request has work to do, yet each must complete or the driver would go on waiting. 531
// finds a working document and leaves the output nil; 532 finds none and sets only the caller's
// reference to nil.
TEST_F(DriverJob, OpenWithAWorkingDocumentAndCloseWithoutOneCompleteAtOnce) {
    UIDRef doc = SavedDocument("open.indd");
    MergeState.workingDocument = doc;
    UIDRef out;
    ModuleArgsRecord open = Args({&out});
    EXPECT_EQ(Send(531, &open), 0);
    EXPECT_TRUE(out.IsNil());  // nothing opened
    MergeState.workingDocument = UIDRef();
    UIDRef in = doc;
    ModuleArgsRecord close = Args({&in});
    EXPECT_EQ(Send(532, &close), 0);
    EXPECT_TRUE(in.IsNil());
    EXPECT_TRUE(Doc(doc));  // not closed
    EXPECT_EQ(Selectors(Completions()), (std::vector<int32_t>{531, 532}));
}

// The tables must be full when 530 is sent and are emptied only after it. Once 531 has run, one
// page set, two spread copies and spreadsPerRecord are back from the snapshot.
TEST_F(DriverJob, TheWorkingCopyLivesInTempFilesAndCarriesTheTablesAcrossCloseAndOpen) {
    UIDRef doc = SavedDocument("tables.indd");
    VNCVPageSet set{};
    set.firstRecordIndex = 4;
    set.recordNumbers = new std::vector<int32_t>{4, 5};
    ASSERT_TRUE(AppendPageSet(set));
    ASSERT_TRUE(AppendSpreadCopy(VNCVSpreadCopy{0, 0, 0, 0, {}}));
    ASSERT_TRUE(AppendSpreadCopy(VNCVSpreadCopy{0, 1, 2, 0, {}}));
    MergeState.spreadsPerRecord = 2;

    ModuleArgsRecord prepare = Args({&doc});
    EXPECT_EQ(Send(530, &prepare), 0);
    const IDFile copy = WorkingCopy().workingCopyFile;
    // Source and copy share the name "tables.indd", so the folder tells them apart.
    EXPECT_EQ(copy.GetFolder(), TempFilesFolder());
    EXPECT_EQ(copy.GetName(), "tables.indd");
    EXPECT_TRUE(copy.Exists());
    EXPECT_TRUE(WorkingCopy().workingCopyWritten);

    // The job empties the live tables; the snapshot keeps its own lists.
    ResetMergeTablesFor(7);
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
    // Equal contents behind different pointers: restoring copies the list, so the live table and
    // the snapshot each have their own.
    EXPECT_NE(MergeState.pageSets.entries[0].recordNumbers, MergeState.savedPageSets.entries[0].recordNumbers);
    EXPECT_EQ(Selectors(Completions()), (std::vector<int32_t>{530, 532, 531}));
}

// Send answers 0 even when the operation fails. The failure travels in the completion as -1 and in
// one alert with the text of its code.
TEST_F(DriverJob, AFailedHostOperationCompletesWithMinusOneAndReportsItsCode) {
    struct Case {
        const char* what;
        int32_t selector;
        int code;
        // A function pointer takes only lambdas without captures, so the test object is passed in
        // to reach folder_.
        void (*arrange)(DriverJob*, UIDRef*);
    } cases[] = {
        {"save without a document", 533, 320, [](DriverJob*, UIDRef* doc) { *doc = UIDRef(); }},
        {"working copy of a document never saved", 530, 322,
         [](DriverJob*, UIDRef* doc) {
             // The document is open but has no file. Release detaches it from the local fixture,
             // so it is still there when the request is sent.
             hosttest::DocumentFixture unsaved(0);
             *doc = unsaved.Doc();
             unsaved.Release();
         }},
        {"open of a working copy that is gone", 531, 323,
         [](DriverJob* t, UIDRef*) { WorkingCopy().workingCopyFile = IDFile((t->folder_ / "gone.indd").string()); }},
        {"reopen of a source file that is gone", 534, 321,
         [](DriverJob* t, UIDRef*) { WorkingCopy().sourceFile = IDFile((t->folder_ / "gone.indd").string()); }},
    };
    // ClearEvents empties the alerts for each case while completions accumulate, so their expected
    // number grows by one per case.
    std::size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host::ui::Driver()->ClearEvents();
        UIDRef doc;
        c.arrange(this, &doc);
        ModuleArgsRecord args = Args({&doc});
        EXPECT_EQ(Send(c.selector, &args), 0);
        const std::vector<Completion> completions = Completions();
        ASSERT_EQ(completions.size(), ++sent);
        EXPECT_EQ(completions.back().selector, c.selector);
        EXPECT_EQ(completions.back().status, -1);
        EXPECT_EQ(Alerts(), std::vector<std::string>{ErrorText(c.code)});
        EXPECT_EQ(EngineStatus, 0);  // reported after the call
    }
}

TEST_F(DriverJob, BeginOutputJobReportsOnlyMissingFontsAndStopsWhenTheUserSaysNo) {
    UIDRef doc = SavedDocument("fonts.indd");
    // One entry is present before the request and the hook supplies another; neither may remain
    // afterwards.
    MergeState.resourceListA.push_back(VNCVTextProblem{});
    RequestHooks().checkResources = [](const UIDRef&, bool, bool) -> int16_t {
        MergeState.resourceListA.push_back(VNCVTextProblem{});
        return 0;
    };
    // Must be loaded before the request, because the question comes up during it. The hook returns
    // 0, so the stop of 1 comes from pressing button 2.
    hosttest::LoadUIScript(R"([ { "alert": { "kind": "question" }, "press": 2 } ])");
    ModuleArgsRecord args = Args({&doc});
    args.flag[0] = 1;
    EXPECT_EQ(Send(570, &args), 0);
    ASSERT_EQ(Completions().size(), 1u);
    EXPECT_EQ(Completions()[0].stop, 1);
    // The lists are emptied for the job.
    EXPECT_TRUE(MergeState.resourceListA.empty());
    EXPECT_TRUE(MergeState.resourceListC.empty());
}

}  // namespace
