// The merge side's small services: record-number tables and lists, path
// and text helpers, link icons, loading a definition file by path, the
// merge kinds, the bar-code frame and asset-fetch calls, and emptying a
// folder.
#include <cstring>
#include <string>
#include <vector>

#include "ReportsTestSupport.h"
#include "UIRecord.h"
#include "ILayoutControlData.h"
#include "ILayoutViewInvalidate.h"
#include "docops/documents/BNXLayoutHelper.h"
#include "docops/items/LayoutViews.h"
#include "engine/state/records/RecordOrder.h"
#include "memory/Pointers.h"
#include "records/definitions/RecordDefinitionSet.h"
#include "records/utilities/HostQueries.h"
#include "reports/utilities/BarcodeFrames.h"
#include "reports/utilities/DocumentViews.h"
#include "reports/utilities/ExternalTextBlocks.h"
#include "reports/utilities/FolderClearing.h"
#include "reports/utilities/LinkTypeIcons.h"
#include "reports/utilities/MergeKinds.h"
#include "reports/utilities/PathHelpers.h"
#include "reports/utilities/RecordDefinitionByPath.h"
#include "reports/utilities/RecordNumbers.h"

namespace {

using namespace reportstest;

// Fixture for all the tests below; its own part is putting the record order back when a test ends.
class MergeUtilities : public ReportsHost {
protected:
    // The order set through SetRecordOrder is shared state that outlives a test. Left in force, it
    // would change the index mapping and the preflight answers of whichever test runs next, so an
    // empty table is put back here even after a failed assertion.
    ~MergeUtilities() override { SetRecordOrder({}); }
};

TEST_F(MergeUtilities, NumberRangesAreWrittenCompactly) {
    // A run needs at least three consecutive numbers to be written with a dash; a pair stays a
    // comma list. In {1, 2, 3, 5, 7, 8} the first three become "1-3", 5 stands alone, and 7 and 8
    // are written "7,8".
    struct Case {
        std::vector<int32_t> list;
        const char* text;
    } cases[] = {
        {{}, ""},
        {{4}, "4"},
        {{4, 5}, "4,5"},
        {{4, 5, 6}, "4-6"},
        {{1, 3, 4, 5, 9}, "1,3-5,9"},
        {{1, 2, 3, 5, 7, 8}, "1-3,5,7,8"},
        {{0, 1, 3, 4, 5, 6, 10, 11}, "0,1,3-6,10,11"},
    };
    for (const Case& c : cases) {
        // The text starts with a prefix because the ranges are appended to what is already there.
        // An empty list must leave just the prefix.
        PMString text("Records: ", PMString::kNoTranslate);
        FormatNumberRanges(c.list, &text);
        EXPECT_EQ(text.GetUTF8String(), std::string("Records: ") + c.text);
    }
}

TEST_F(MergeUtilities, SortedRecordIndexesMapThroughTheOrder) {
    EXPECT_EQ(MapSortedRecordIndex(7, 0), 7);  // no order in force
    SetRecordOrder({2, -2, 0});
    // The slot is index minus first, and first is added back to the entry found there. For {3, 1,
    // 1}: slot 2 holds 0, and 0 + 1 gives 1. For {4, 1, 4}: slot 3 is past the three entries, so 4
    // comes back as it was. An index below first is also returned unchanged, and a negative entry
    // such as -2 is passed through.
    struct Case {
        int32_t index, first, mapped;
    } cases[] = {
        {0, 0, 2}, {1, 0, -2}, {2, 0, 0}, {3, 0, 3},  // past the table: unchanged
        {1, 1, 3}, {3, 1, 1}, {4, 1, 4}, {-1, 0, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(MapSortedRecordIndex(c.index, c.first), c.mapped) << c.index << "," << c.first;
}

TEST_F(MergeUtilities, TrailingIndexesBeyondTheDataAreTrimmed) {
    // With a count of 10 the valid indexes are 0 to 9, so 9 stays and 12 goes. The result is the
    // number of entries removed, not the number left.
    K2Vector<int32_t> list{0, 4, 9, 12};
    EXPECT_EQ(TrimTrailingIndexes(&list, 10), 1);
    EXPECT_EQ(list, (K2Vector<int32_t>{0, 4, 9}));
    K2Vector<int32_t> all{0, 4, 9, 12};
    // A count of zero makes every index invalid, so the whole list is emptied.
    EXPECT_EQ(TrimTrailingIndexes(&all, 0), 4);
    EXPECT_TRUE(all.empty());
    EXPECT_EQ(TrimTrailingIndexes(nullptr, 3), 0);
}

TEST_F(MergeUtilities, PreflightRangesCoverOrNot) {
    const int32_t first = 2, last = 5;
    const PMString wide("1-10", PMString::kNoTranslate), narrow("3-4", PMString::kNoTranslate);
    EXPECT_TRUE(PreflightRangeCovers(wide, &first, &last));
    EXPECT_FALSE(PreflightRangeCovers(narrow, &first, &last));
    // Empty text covers nothing, and a missing bound is answered with false even though the text
    // itself is wide enough.
    EXPECT_FALSE(PreflightRangeCovers(PMString(), &first, &last));
    EXPECT_FALSE(PreflightRangeCovers(wide, nullptr, &last));
    // Set last on purpose: the refusals above hold only while no order is in force. The same
    // narrow text that failed for 2 to 5 now passes.
    SetRecordOrder({0, 1});
    EXPECT_TRUE(PreflightRangeCovers(narrow, &first, &last));  // an order covers whatever it holds
}

TEST_F(MergeUtilities, DriveLetterPaths) {
    // A match takes a letter, a colon and a backslash, in that order. "C:data" lacks the
    // separator, "C:/data" has the wrong one, and "1:\data" does not start with a letter.
    struct Case {
        const char* path;
        int16_t result;
    } cases[] = {{"C:\\data", 1}, {"z:\\", 1}, {"\\\\server\\share", 0}, {"C:data", 0}, {"C:/data", 0},
                 {"1:\\data", 0}, {"", 0}, {"/data", 0}};
    for (const Case& c : cases) {
        // The question mark is a marker: it must survive a path that does not match, which shows
        // that the separator is written only on success.
        char separator = '?';
        EXPECT_EQ(IsDriveLetterPath(c.path, &separator), c.result) << c.path;
        EXPECT_EQ(separator, c.result ? '\\' : '?') << c.path;
    }
    EXPECT_EQ(IsDriveLetterPath(nullptr, nullptr), 0);
}

TEST_F(MergeUtilities, LinkTypeIcons) {
    // Type 0 is listed with both flag values and gets a different icon for each. Types outside the
    // known range, here 7 and -1, give icon 0.
    struct Case {
        int16_t type, flag;
        int32_t icon;
    } cases[] = {{0, 0, 20730}, {0, 1, 20737}, {1, 0, 20729}, {2, 1, 20731},
                 {3, 0, 20732}, {4, 0, 20736}, {7, 0, 0},     {-1, 0, 0}};
    for (const Case& c : cases) EXPECT_EQ(GetLinkTypeIconID(c.type, c.flag), c.icon) << c.type;
}

TEST_F(MergeUtilities, FilesAreReadWholeUpToTheFirstZero) {
    Scratch s;
    // Old content is put in first so that the read is seen to replace the text, not add to it.
    PMString text("old", PMString::kNoTranslate);
    // The length of 10 is passed explicitly because the literal holds a zero: five characters, the
    // zero, then "tail". Without it the string would end at the zero and the cut would go
    // untested.
    ReadFileToString(&text, IDFile(s.File("a.txt", std::string("1-5,9\0tail", 10)).string()));
    EXPECT_EQ(text.GetUTF8String(), "1-5,9");
    ReadFileToString(&text, IDFile(s.File("empty.txt", "").string()));
    EXPECT_TRUE(text.IsEmpty());
    // The empty file has just left the text empty, so it is filled again; otherwise the check for
    // the missing file would pass even if the call did nothing.
    text = PMString("old", PMString::kNoTranslate);
    ReadFileToString(&text, IDFile((s / "missing.txt").string()));
    EXPECT_TRUE(text.IsEmpty());
}

TEST_F(MergeUtilities, DefinitionFilesLoadByPathOnlyWhenTheyAreFiles) {
    Scratch s;
    // A folder with the right extension: the name alone must not be enough to load it.
    fs::create_directories(s / "folder.ddf");
    MergeState.recordDefinitionsChanged = 0;
    // Each of these is refused with 45 for its own reason: no path, nothing there, a folder, and a
    // device, which exists but is not a regular file.
    for (const std::string& path : {std::string(), (s / "missing.ddf").string(), (s / "folder.ddf").string(),
                                    std::string("/dev/null")}) {
        EXPECT_EQ(LoadRecordDefinitionFromPath(path.c_str()), 45) << path;
    }
    EXPECT_EQ(LoadRecordDefinitionFromPath(nullptr), 45);
    // The counter moves only on a successful load, so it is still zero after all the refusals and
    // exactly one after the fixture file.
    EXPECT_EQ(MergeState.recordDefinitionsChanged, 0);
    EXPECT_TRUE(Events(host::ui::UIEvent::Kind::Chooser).empty());  // never asks the user

    EXPECT_EQ(LoadRecordDefinitionFromPath(REPORTS_FIXTURE_DIR "/orders.ddf"), 0);
    EXPECT_EQ(MergeState.recordDefinitionsChanged, 1);
    RecordDefinition* orders = nullptr;
    // The name is length-prefixed: the first byte, 6, counts the letters that follow, and there is
    // no closing zero.
    const uint8_t name[] = {6, 'O', 'r', 'd', 'e', 'r', 's'};
    EXPECT_EQ(FindRecordDefinition(name, &orders, 0), 0);
    EXPECT_NE(orders, nullptr);
}

TEST_F(MergeUtilities, ReportAndBatchSetUpMakeAMergePending) {
    // The batch dialog further down selects "Orders" by its text, so the definition has to be in
    // the set before the script runs.
    ASSERT_EQ(LoadRecordDefinitionFromPath(REPORTS_FIXTURE_DIR "/orders.ddf"), 0);
    VNCVAppPrefsRec& prefs = AppPrefs();
    prefs.mergeDocuments = 1;
    prefs.proofOption = 0;  // no reports in a batch
    // Both batch flags start switched on so that the zeros expected after the report dialog can
    // come only from confirming it.
    prefs.batchModeFlag = 1;
    MergeState.batchFlag = 1;
    MergeState.mergePending = 0;
    hosttest::LoadUIScript(R"([ { "dialog": 262, "do": [ { "check": "0x1B9C7E", "state": 2 },
                                                         { "press": "kOKButtonWidgetID" } ] } ])");
    RunReportSetupDialog();
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    EXPECT_EQ(MergeState.mergeDataFlag, 1);
    EXPECT_EQ(MergeState.reportFlag, 1);
    EXPECT_EQ(prefs.batchModeFlag, 0);
    EXPECT_EQ(MergeState.batchFlag, 0);
    EXPECT_EQ(MergeState.mergePending, 1);

    // The batch: merge and report off pass with an empty list; a
    // definition of the set is chosen.
    MergeState.mergePending = 0;
    // The report dialog left the merge and report flags at 1, so the zeros checked below show that
    // confirming the batch dialog switches them off. The two set-ups exclude each other.
    hosttest::LoadUIScript(R"([ { "dialog": 270, "do": [ { "set": "0x1B9D54", "state": 0 },
                                                         { "set": "0x1B9D5A", "selectText": "Orders" },
                                                         { "press": "kOKButtonWidgetID" } ] } ])");
    RunBatchSetupDialog();
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    EXPECT_EQ(MergeState.mergeDataFlag, 0);
    EXPECT_EQ(MergeState.reportFlag, 0);
    EXPECT_EQ(prefs.batchModeFlag, 1);
    EXPECT_EQ(MergeState.batchFlag, 1);
    EXPECT_EQ(MergeState.mergePending, 1);
}

TEST_F(MergeUtilities, ACancelledSetUpChangesNothing) {
    MergeState.mergePending = 0;
    MergeState.batchFlag = 0;
    MergeState.reportFlag = 0;
    MergeState.mergeDataFlag = 0;
    AppPrefs().mergeDocuments = 1;
    const VNCVAppPrefsRec before = AppPrefs();
    // Each dialog has a control changed before Cancel is pressed, so there is something to
    // discard. The scripts are in the order of the two calls below: 270 for the batch, then 262
    // for the report.
    hosttest::LoadUIScript(R"([ { "dialog": 270, "do": [ { "set": "0x1B9D54", "state": 0 },
                                                         { "press": "kCancelButtonWidgetID" } ] },
                                { "dialog": 262, "do": [ { "set": "0x1B9C63", "select": 1 },
                                                         { "press": "kCancelButtonWidgetID" } ] } ])");
    RunBatchSetupDialog();
    RunReportSetupDialog();
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    // Without this the test could pass with no dialog shown at all, since unchanged state is just
    // what it expects.
    EXPECT_EQ(host::ui::Driver()->RemainingSteps(), 0u);
    // The preferences are compared as a whole record, so a change to a field not named here is
    // noticed too.
    EXPECT_EQ(std::memcmp(&before, &AppPrefs(), sizeof before), 0);
    EXPECT_EQ(MergeState.mergePending, 0);
    EXPECT_EQ(MergeState.batchFlag, 0);
    EXPECT_EQ(MergeState.reportFlag, 0);
    EXPECT_EQ(MergeState.mergeDataFlag, 0);
}

TEST_F(MergeUtilities, TheVariableLinkReportNeedsAFrontDocument) {
    host::ui::Driver()->SetReportStream(nullptr);
    // Called before any document exists: it must return without putting up its dialog. The
    // document fixture is therefore created only afterwards.
    RunVarLinkReport();
    EXPECT_TRUE(hosttest::UIEvents(host::ui::UIEvent::Kind::Dialog).empty());
    hosttest::DocumentFixture doc;
    AppPrefs().mergePassOrder = 2;
    MergeState.mergePending = 0;
    hosttest::LoadUIScript(R"([ { "dialog": 281, "do": [ { "check": "0x1B9DDC", "text": "None" },
                                                         { "press": "kOKButtonWidgetID" } ] } ])");
    RunVarLinkReport();
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    EXPECT_EQ(host::ui::Driver()->RemainingSteps(), 0u);
    // Unlike the report and batch set-ups, confirming this dialog leaves no merge pending.
    EXPECT_EQ(MergeState.mergePending, 0);
}

TEST_F(MergeUtilities, BarcodeFramesAreAskedWithTheirData) {
    hosttest::DocumentFixture doc(1);
    const UIDRef frame = doc.Item(0);
    auto quadrix = Control(kQuadrixIID);
    quadrix->ClearCalls();

    // The buffer comes from NewPtr and is handed over by address because the call may replace it.
    // After the call, data and length describe the current buffer, and the caller disposes of it.
    auto* data = static_cast<uint8_t*>(NewPtr(5));
    std::memcpy(data, "12345", 5);
    int32_t length = 5;
    // 9 is neither of the flag's two values, so the 1 expected later must have been written by the
    // call.
    uint8_t isBarcode = 9, second = 0;
    int32_t extra = 0;
    EXPECT_EQ(UpdateBarcodeFrame(frame, 1, 1, &data, &length, &isBarcode, &extra, &second, 0), 0);
    ASSERT_EQ(quadrix->Calls().size(), 1u);
    const standin::RecordedCall call = quadrix->Calls()[0];
    EXPECT_EQ(call.selector, 1330);
    // Arguments 2 and 3 carry the two flags and argument 5 the data length, each passed by
    // pointer. Arguments 6 to 9 receive results and must not be null.
    EXPECT_EQ(call.BehindArg<UIDRef>(1), frame);
    EXPECT_EQ(call.BehindArg<uint8_t>(2), 1);
    EXPECT_EQ(call.BehindArg<uint8_t>(3), 1);
    EXPECT_EQ(call.BehindArg<uint32_t>(5), 5u);
    for (int k = 6; k <= 9; ++k) EXPECT_NE(call.Arg(k), nullptr) << k;
    // The frame holds a definition and a file was asked for: the data
    // becomes the produced file's path.
    EXPECT_EQ(isBarcode, 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), static_cast<size_t>(length)), "/quadrix-fake/12345.eps");
    // A zero follows the data but is not counted in length, so the buffer is at least one byte
    // longer than length says.
    EXPECT_EQ(data[length], 0);

    // Without a file asked for, the data stays.
    const std::string path(reinterpret_cast<char*>(data), static_cast<size_t>(length));
    EXPECT_EQ(UpdateBarcodeFrame(frame, 0, 1, &data, &length, &isBarcode, &extra, &second, 0), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), static_cast<size_t>(length)), path);
    DisposePtr(data);

    quadrix->ClearCalls();
    // Two ways out before the module is asked: a null data address gives 0, and a status that is
    // already non-zero, here 17, is handed straight back. The empty call list below confirms that
    // neither reached it.
    EXPECT_EQ(UpdateBarcodeFrame(frame, 1, 1, nullptr, &length, &isBarcode, &extra, &second, 0), 0);
    EXPECT_EQ(UpdateBarcodeFrame(frame, 1, 1, &data, &length, &isBarcode, &extra, &second, 17), 17);
    EXPECT_TRUE(quadrix->Calls().empty());

    // The check sends no data and both flags off; the fake's scripted answer
    // says whether the frame holds a definition.
    standin::ScriptedAnswer holds = standin::AnswerStatus(0, 0);
    // Argument 6 is where the module answers whether the frame holds a definition; the script
    // writes 1 there.
    holds.writes.push_back(standin::Write(standin::Target::kBehindArg, 6, 0, uint8_t{1}));
    ASSERT_TRUE(quadrix->SetAnswer(1330, holds));
    EXPECT_EQ(CheckBarcodeFrame(frame, &extra, &second), 1);
    const standin::RecordedCall check = quadrix->Calls().back();
    EXPECT_EQ(check.BehindArg<uint8_t>(2), 0);
    EXPECT_EQ(check.BehindArg<uint8_t>(3), 0);
    EXPECT_EQ(check.Arg(4), nullptr);
    quadrix->ClearAnswers();
    // With the scripted answer removed the result drops to 0, so the 1 above came from what was
    // written behind argument 6.
    EXPECT_EQ(CheckBarcodeFrame(frame, &extra, &second), 0);
}

TEST_F(MergeUtilities, ExternalTextBlocksAreJoinedInOrder) {
    hosttest::DocumentFixture doc(1);
    auto fetch = Control(kAssetFetchIID);
    standin::ScriptedAnswer answer;
    answer.result = 0;
    const char* blocks[] = {"<head>", "", "body</head>"};
    // Each block takes a pair of arguments, the text and then its length: 4 and 5, 6 and 7, 8 and
    // 9. The middle block is empty, to show that it adds nothing and does not end the joining.
    for (uint32_t i = 0; i < 3; ++i)
        answer.texts.push_back({standin::Target::kBehindArg, 4 + 2 * i, standin::Target::kBehindArg, 5 + 2 * i, false,
                                blocks[i]});
    ASSERT_TRUE(fetch->SetAnswer(1320, answer));
    // The buffer handed in holds 3 bytes, too few for the joined text, so the call has to supply a
    // larger one and update both the pointer and the length.
    auto* held = static_cast<uint8_t*>(NewPtr(3));
    uint8_t* data = held;
    int32_t length = 3;
    int value = 42;
    EXPECT_EQ(FetchExternalTextBlocks(doc.Item(0), &value, &data, &length), 0);
    EXPECT_NE(data, nullptr);
    // 6 bytes of "<head>", none from the empty block and 11 of "body</head>"; no closing zero is
    // counted.
    EXPECT_EQ(length, 17);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), 17), "<head>body</head>");
    const standin::RecordedCall call = fetch->Calls().back();
    EXPECT_EQ(call.selector, 1320);
    EXPECT_EQ(call.Arg(2), nullptr);
    EXPECT_EQ(call.Arg(3), &value);
    EXPECT_NE(call.Arg(1), nullptr);
    DisposePtr(data);

    // A failing module: its status, the buffer left alone.
    standin::ScriptedAnswer failing;
    failing.result = -39;
    ASSERT_TRUE(fetch->SetAnswer(1320, failing));
    data = nullptr;
    length = 0;
    EXPECT_EQ(FetchExternalTextBlocks(doc.Item(0), nullptr, &data, &length), -39);
    EXPECT_EQ(data, nullptr);
    // Without an address for the buffer the answer is -1, not the module's scripted -39.
    EXPECT_EQ(FetchExternalTextBlocks(doc.Item(0), nullptr, nullptr, &length), -1);
}

TEST_F(MergeUtilities, ViewsOfEveryShownDocumentRedraw) {
    hosttest::DocumentFixture hidden;
    hosttest::DocumentFixture shown;
    QueryFrontLayoutControl();  // no window yet: nothing to ask
    ASSERT_EQ(BNXLayoutHelper().OpenLayoutWindow(shown.Doc()), 0);
    InterfacePtr<ILayoutControlData> view(GetActiveLayoutView());
    InterfacePtr<ILayoutViewInvalidate> invalidate(view, IID_ILAYOUTVIEWINVALIDATE);
    ASSERT_TRUE(invalidate);
    // Opening the window may already have invalidated the view, so the test compares against this
    // count and not against zero.
    const int32_t before = invalidate->GetInvalidateCount();
    QueryFrontLayoutControl();
    EXPECT_EQ(invalidate->GetInvalidateCount(), before + 1);
    // A null item must not cause a redraw: the count stays where the previous call left it.
    InvokeItemUtility(nullptr);
    EXPECT_EQ(invalidate->GetInvalidateCount(), before + 1);
}

TEST_F(MergeUtilities, ClearingAFolderNeverFollowsLinks) {
    Scratch s;
    s.File("work/a.tmp");
    s.File("work/sub/b.tmp");
    s.File("keep/precious.txt");
    // Both links point out of the folder being cleared. Following either one would delete the file
    // in "keep", so its survival is checked after each call.
    fs::create_directory_symlink(s / "keep", s / "work/linked");
    fs::create_symlink(s / "keep/precious.txt", s / "work/file-link");
    const IDFile work((s / "work").string());

    ClearFolder(work, false, false);
    EXPECT_FALSE(fs::exists(s / "work/a.tmp"));
    EXPECT_TRUE(fs::exists(s / "work/sub/b.tmp"));  // subfolders kept
    // The link itself has to go, even one to a folder while subfolders are kept. is_symlink looks
    // at the link and not at its target, which still exists.
    EXPECT_FALSE(fs::is_symlink(s / "work/linked"));
    EXPECT_FALSE(fs::is_symlink(s / "work/file-link"));
    EXPECT_TRUE(fs::exists(s / "keep/precious.txt"));

    // The first call removed the link, so it is made again for the pass that does go into
    // subfolders.
    fs::create_directory_symlink(s / "keep", s / "work/linked");
    // The last flag removes subfolders with their content; the folder itself stays because the
    // middle flag is off.
    ClearFolder(work, false, true);
    EXPECT_FALSE(fs::exists(s / "work/sub"));
    EXPECT_TRUE(fs::is_directory(s / "work"));
    EXPECT_TRUE(fs::exists(s / "keep/precious.txt"));

    s.File("work/sub/c.tmp");
    fs::create_directory_symlink(s / "keep", s / "work/linked");
    // The middle flag removes the folder itself, and the subfolder goes with it although the last
    // flag is off.
    ClearFolder(work, true, false);
    EXPECT_FALSE(fs::exists(s / "work"));
    EXPECT_TRUE(fs::exists(s / "keep/precious.txt"));

    ClearFolder(IDFile((s / "missing").string()), false, true);  // nothing to list: nothing happens
    EXPECT_TRUE(Unexpected().empty());
}

}  // namespace
