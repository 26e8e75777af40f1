// The merge's helpers that ask the host: locale and language, clipboard,
// named sequences, pages by name, item geometry, the route of a link into
// its item, folder copies, output kinds and the link-error alert.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "CmdUtils.h"
#include "DataFolderSupport.h"
#include "GlobalErrorCode.h"
#include "DocumentFixture.h"
#include "IClipSettings.h"
#include "IClipSettingsCmdData.h"
#include "IClipboardController.h"
#include "IDocument.h"
#include "IHostClipboard.h"
#include "IStatusMessage.h"
#include "IImportResourceCmdData.h"
#include "IPlaceItemCmdData.h"
#include "PlaceIDs.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "UIRecord.h"
#include "alerts/MessageKeys.h"
#include "records/definitions/DocumentRecordDefinition.h"
#include "records/utilities/HostQueries.h"
#include "records/utilities/ItemQueries.h"
#include "records/utilities/MergeResultKinds.h"
#include "records/utilities/MergeTextUtilities.h"
#include "system/SystemServices.h"

namespace {

namespace fs = std::filesystem;

// The key is translated at run time, like the texts it is compared with, so an expectation checks
// which message was chosen and stays true when its wording changes.
std::string Translated(const char* key) {
    PMString text(key, PMString::kTranslateDuringCall);
    text.Translate();
    return text.GetUTF8String();
}

class MergeHostHelpers : public datatest::DataFolders {
protected:
    // gtest builds a new fixture object for each test, so the driver gets its null report stream
    // before every test body.
    MergeHostHelpers() { host::ui::Driver()->SetReportStream(nullptr); }
};

TEST_F(MergeHostHelpers, LocaleAndLanguageAnswerTrueWhenRead) {
    PMString text;
    // Despite the names, this call stores the locale, en_US, and GetUserNameText below stores the
    // language name, English. Both report success as true, while GetDefaultLanguageName reports it
    // as 0.
    EXPECT_TRUE(GetApplicationVersionText(&text));
    EXPECT_EQ(text.GetUTF8String(), "en_US");
    EXPECT_TRUE(GetUserNameText(&text));
    EXPECT_EQ(text.GetUTF8String(), "English");
    EXPECT_EQ(GetDefaultLanguageName(&text), 0);
    EXPECT_EQ(text.GetUTF8String(), "English");
    // The comparison ignores case: "ENGLISH" matches the language read above as "English".
    EXPECT_TRUE(IsUILanguage("ENGLISH"));
    EXPECT_FALSE(IsUILanguage("German"));
    // A null out pointer is answered with false instead of being written through.
    EXPECT_FALSE(GetUserNameText(nullptr));
}

TEST_F(MergeHostHelpers, ClipboardTextAndNamedSequences) {
    // The literal is split before its last letter because a hex escape takes in all hex digits
    // that follow it, and "e" is one: unsplit, it would be read as a single number too large for a
    // char.
    ASSERT_EQ(CopyTextToClipboard(PMString::FromUTF8("Gr\xC3\xBC\xC3\x9F" "e")), 0);
    InterfacePtr<IHostClipboard> clipboard(GetExecutionContextSession(), IID_IHOSTCLIPBOARD);
    ASSERT_TRUE(clipboard);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(clipboard->GetFlavor(kUnicodeTextExternalFlavor, &bytes));
    // The flavor holds the seven UTF-8 bytes as passed in, with no byte order mark and no closing
    // zero.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "Gr\xC3\xBC\xC3\x9F" "e");
    InterfacePtr<IClipboardController> controller(GetExecutionContextSession(), IID_ICLIPBOARDCONTROLLER);
    ASSERT_TRUE(controller);
    // Storing the bytes is only half of the job: the controller must also report the new external
    // content as pending.
    EXPECT_TRUE(controller->IsExternalClipboardPending());

    ICommandSequence* sequence = BeginNamedCommandSequence(PMString("Merge", PMString::kNoTranslate), 0);
    ASSERT_NE(sequence, nullptr);
    EXPECT_EQ(sequence->GetName().GetUTF8String(), "Merge");
    EndNamedCommandSequence(sequence);
    // Ending a null sequence must simply return, so a caller can pair the two calls without
    // testing what the first one gave.
    EndNamedCommandSequence(nullptr);
}

TEST_F(MergeHostHelpers, PagesByNameAndTheFrontDocument) {
    // Has to come before the fixture opens a document, as it checks the answer with none open: the
    // first element is 0, an empty name.
    EXPECT_EQ(GetFrontDocumentName()[0], 0);
    NewDocumentSettings settings;
    settings.pageCount = 3;
    hosttest::DocumentFixture doc(1, settings);
    int32_t index = -9;
    // Pages are named from 1 but indexed from 0, so page "2" is index 1. The starting -9 shows
    // that the call stored it.
    EXPECT_TRUE(FindPageIndexByName(doc.Doc(), "2", &index));
    EXPECT_EQ(index, 1);
    // A miss writes too: the 1 from the search before becomes -1, so a caller cannot go on with an
    // earlier page by mistake.
    EXPECT_FALSE(FindPageIndexByName(doc.Doc(), "9", &index));
    EXPECT_EQ(index, -1);
    PMPoint point(10, 20);
    TransformItemToSpread(doc.Item(0), &point);
    EXPECT_DOUBLE_EQ(point.X(), 10);  // the item lies at the first page's origin, unturned
    EXPECT_DOUBLE_EQ(point.Y(), 20);
}

TEST_F(MergeHostHelpers, OpenDocumentsAreFoundByTheirExactName) {
    // Starts as a non-null reference, so the check for gNull proves that a failed search clears
    // it. The answer works like an error code: 1 for no match, 0 for a match.
    UIDRef found(nullptr, UID(5));
    EXPECT_EQ(FindOpenDocumentByName(PMString("Any", PMString::kNoTranslate), &found), 1);
    EXPECT_EQ(found, UIDRef::gNull);
    hosttest::DocumentFixture doc(1);
    InterfacePtr<IDocument> document(InstantiateAs<IDocument>(doc.Doc()));
    ASSERT_TRUE(document);
    const PMString name = document->GetDocumentName();
    ASSERT_EQ(FindOpenDocumentByName(name, &found), 0);
    EXPECT_EQ(found, doc.Doc());
    // One letter more than the real name: a search that compared only the beginning would still
    // find the document and fail here.
    PMString longer(name);
    longer.Append(PMString("x", PMString::kNoTranslate));
    EXPECT_EQ(FindOpenDocumentByName(longer, &found), 1);
    EXPECT_EQ(found, UIDRef::gNull);
}

TEST_F(MergeHostHelpers, TheStatusMessageShowsWhileAnOutputRuns) {
    InterfacePtr<IStatusMessage> status(GetExecutionContextSession(), IID_ISTATUSMESSAGE);
    ASSERT_TRUE(status);
    ShowStatusMessage(1);
    EXPECT_TRUE(status->IsShown());
    EXPECT_FALSE(status->GetMessage().IsEmpty());
    ShowStatusMessage(0);
    EXPECT_FALSE(status->IsShown());
}

TEST_F(MergeHostHelpers, AGraphicFrameTakesThePictureRoute) {
    hosttest::DocumentFixture doc(1);
    const UIDRef frame = doc.Item(0);
    ExtractionRecord record{};
    record.type = 0;
    // An answer of 0 keeps the link off the text route; the next call then accepts the same frame
    // and record for a picture.
    EXPECT_EQ(IsTextRouteLink(frame, &record, 1), 0);
    EXPECT_TRUE(GetItemGraphicKind(frame, &record, 0));
    record.type = 2;  // an article never goes into a graphic frame
    EXPECT_FALSE(GetItemGraphicKind(frame, &record, 0));
    // The check is kept outside the test object, so it is taken back below; otherwise later tests
    // would see every frame as a bar-code frame. The accepted call also differs from the refused
    // one in its last argument, 1 in place of 0.
    SetBarcodeFrameCheck([](const UIDRef&) { return true; });
    EXPECT_TRUE(GetItemGraphicKind(frame, &record, 1));  // unless it is a bar-code frame
    SetBarcodeFrameCheck(nullptr);
    // 7 is a marker: with no content in the frame the call answers 0 and leaves the flag as it
    // was.
    uint8_t flag = 7;
    EXPECT_EQ(GetPlacedGraphicInfo(frame, &flag), 0);  // an empty frame
    EXPECT_EQ(flag, 7);
    EXPECT_EQ(GetPlacedContentState(frame, &flag), 0);
    PlacedContentValues values;
    EXPECT_EQ(GetPlacedContentValues(frame, &values), 0);
}

// Runs one host command on `items`; its error (and the items it leaves).
int32_t RunHostCommand(ClassID cls, const UIDList& items, const std::function<void(ICommand*)>& fill, UIDList* result = nullptr) {
    // The order matters: the command gets its items, then `fill` sets its data interfaces, and
    // only then is it processed. -1 stands for a command that could not be created. The item list
    // is read back after processing, because import and place leave their new items there.
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
    if (!cmd) return -1;
    cmd->SetItemList(items);
    fill(cmd);
    const int32_t error = CmdUtils::ProcessCommand(cmd);
    if (result) *result = cmd->GetItemList();
    return error;
}

TEST_F(MergeHostHelpers, PlacedContentSettingsAreReadFromTheFramesContent) {
    hosttest::DocumentFixture doc(1);
    const UIDRef frame = doc.Item(0);
    IDataBase* db = frame.GetDataBase();
    const fs::path eps = own / "box.eps";
    datatest::WriteText(eps, "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 120 40\n%%EndComments\n%%EOF\n");
    UIDList imported;
    // The list passed in is empty and only carries the database; the imported item comes back in
    // `imported`. The interface pointer is a temporary that lives to the end of its statement, so
    // it is still held while Set runs.
    ASSERT_EQ(RunHostCommand(kImportResourceCmdBoss, UIDList(db), [&](ICommand* cmd) {
        InterfacePtr<IImportResourceCmdData>(cmd, IID_IIMPORTRESOURCECMDDATA)->Set(db, IDFile(eps.string()), 0);
    }, &imported), 0);
    UIDList placed;
    ASSERT_EQ(RunHostCommand(kPlaceItemInGraphicFrameCmdBoss, UIDList(db), [&](ICommand* cmd) {
        InterfacePtr<IPlaceItemCmdData>(cmd, IID_IPLACEITEMCMDDATA)->Set(db, frame.GetUID(), imported.At(0), 0);
    }, &placed), 0);
    ClipValues wanted;
    wanted.type = 3;
    wanted.mainValue = 0x1234;
    wanted.bytes = {7, 1};
    // The values 1, 11, 21 up to 81 all differ, so a getter that reads the wrong slot is caught.
    for (int i = 0; i < 9; ++i) wanted.optional[size_t(i)] = 10 * i + 1;
    // The command is given the frame, yet the settings belong to the content placed in it, which
    // is read directly further down as placed.At(0).
    ASSERT_EQ(RunHostCommand(kClipSettingsCmdBoss, UIDList(frame), [&](ICommand* cmd) {
        InterfacePtr<IClipSettingsCmdData>(cmd, IID_ICLIPSETTINGSCMDDATA)->Set(wanted);
    }), 0);

    uint8_t flag = 0;
    EXPECT_EQ(GetPlacedGraphicInfo(frame, &flag), 3);
    EXPECT_EQ(flag, 61);  // the sixteenth getter: optional value 6
    uint8_t byte = 0;
    // The answer is the main value, and the byte stored is the first of the two set above, 7 and
    // 1.
    EXPECT_EQ(GetPlacedContentState(frame, &byte), 0x1234);
    EXPECT_EQ(byte, 7);
    PlacedContentValues values;
    EXPECT_EQ(GetPlacedContentValues(frame, &values), 0x1234);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(values.values[size_t(i)], 10 * i + 1) << i;
    EXPECT_EQ(GetPlacedContentValues(frame, nullptr), 0x1234);  // the outs are optional

    // New settings for the content: the kind picks the index from the values.
    for (int32_t i = 0; i < 9; ++i) values.values[size_t(i)] = 100 + i;
    // Kinds 3 and 2 take their index from the last two values, values[8] = 108 and values[7] =
    // 107. Kinds 1 and 4 take none and store -1.
    const struct { int32_t kind, index; } kinds[] = {{3, 108}, {2, 107}, {1, -1}, {4, -1}};
    for (const auto& c : kinds) {
        SCOPED_TRACE(c.kind);
        ASSERT_EQ(SetItemLabelFields(frame, c.kind, values), 0);
        // Read from the content itself and not through the frame, so this check does not lean on
        // the getters tested above.
        InterfacePtr<IClipSettings> now(InstantiateAs<IClipSettings>(UIDRef(db, placed.At(0))));
        ASSERT_TRUE(now);
        EXPECT_EQ(now->GetType(), c.kind);
        EXPECT_EQ(now->GetIndex(), c.index);
        for (int32_t i = 0; i < 9; ++i) EXPECT_EQ(now->GetOptional(i), 100 + i);
        EXPECT_EQ(now->GetMainValue(), 0x1234);  // the other settings stay
    }
    EXPECT_NE(SetItemLabelFields(frame, 9, values), 0);  // no such kind: nothing changes
    // The refusal was expected, so the global error code is reset before further commands run.
    ClearGlobalErrorCode();
    // 4 is the last kind set in the loop, which shows that the refused 9 left it alone.
    EXPECT_EQ(GetPlacedGraphicInfo(frame, nullptr), 4);
    wanted.optional = {1, 11, 21, 31, 41, 51, 61, 71, 81};

    // Settings without bytes answer the byte 0.
    wanted.bytes.clear();
    ASSERT_EQ(RunHostCommand(kClipSettingsCmdBoss, UIDList(frame), [&](ICommand* cmd) {
        InterfacePtr<IClipSettingsCmdData>(cmd, IID_ICLIPSETTINGSCMDDATA)->Set(wanted);
    }), 0);
    // 9 is a marker that has to be overwritten: the call must store the 0, not just skip the byte.
    byte = 9;
    EXPECT_EQ(GetPlacedContentState(frame, &byte), 0x1234);
    EXPECT_EQ(byte, 0);
}

TEST_F(MergeHostHelpers, WhiteSpaceAndMarkersAreSkippedFromBothEnds) {
    const WideString text(PMString("\t\r$Name $\n", PMString::kNoTranslate));
    int32_t start = 0, length = 10;
    // Start and length are narrowed in place: tab and return go in front, the newline at the end,
    // so 10 - 3 = 7.
    SkipWhiteSpaceInWideString(text, &start, &length, false, false);
    EXPECT_EQ(start, 2);
    EXPECT_EQ(length, 7);  // "$Name $"
    start = 0, length = 10;
    // With both flags on, skipping carries on past the markers: tab, return and $ go in front, and
    // newline, $ and the blank before it at the end, so 10 - 6 = 4.
    SkipWhiteSpaceInWideString(text, &start, &length, true, true);
    EXPECT_EQ(start, 3);
    EXPECT_EQ(length, 4);  // "Name"
}

// Lives outside the test because the hook's lambda captures nothing and could not reach a local
// variable.
int refreshes = 0;

TEST_F(MergeHostHelpers, TheCancelledFlagRefreshesTheLinkPanel) {
    refreshes = 0;
    LinksPanelRefreshHook = [] { ++refreshes; };
    SetMergeCancelledFlag();
    LinksPanelRefreshHook = nullptr;
    // Without a hook the call must still return normally, and the count stays at 1.
    SetMergeCancelledFlag();
    EXPECT_EQ(refreshes, 1);
}

TEST_F(MergeHostHelpers, FolderCopiesSkipDotFilesAndRecurseOnlyWhenAsked) {
    const fs::path from = own / "options";
    fs::create_directories(from / "sub");
    datatest::WriteText(from / "a.txt", "a");
    datatest::WriteText(from / ".hidden", "h");
    datatest::WriteText(from / "sub" / "b.txt", "b");
    PMString error;
    // Without recursion only the files directly in the folder are copied; the subfolder is not
    // even created empty.
    ASSERT_EQ(CopyFolderRecursively(from.c_str(), (own / "flat").c_str(), false, &error), 0);
    EXPECT_TRUE(fs::exists(own / "flat" / "a.txt"));
    EXPECT_FALSE(fs::exists(own / "flat" / ".hidden"));
    EXPECT_FALSE(fs::exists(own / "flat" / "sub"));
    ASSERT_EQ(CopyFolderRecursively(from.c_str(), (own / "deep").c_str(), true, &error), 0);
    EXPECT_EQ(datatest::ReadText(own / "deep" / "sub" / "b.txt"), "b");
    // A missing source counts as nothing to do: the answer is 0 and no empty target folder is left
    // behind.
    EXPECT_EQ(CopyFolderRecursively((own / "missing").c_str(), (own / "none").c_str(), true, &error), 0);
    EXPECT_FALSE(fs::exists(own / "none"));
    // A plain file where a parent folder is needed makes "blocker/x" impossible to create, which
    // forces the error path.
    datatest::WriteText(own / "blocker", "file");
    EXPECT_EQ(CopyFolderRecursively(from.c_str(), (own / "blocker" / "x").c_str(), true, &error), 1);
    EXPECT_FALSE(error.IsEmpty());
}

TEST_F(MergeHostHelpers, SameAndOlderFiles) {
    datatest::WriteText(own / "a.txt", "a");
    datatest::WriteText(own / "b.txt", "b");
    fs::create_symlink(own / "a.txt", own / "link.txt");
    const auto path = [&](const char* name) { return PMString::FromUTF8((own / name).string()); };
    EXPECT_TRUE(IsSameFile(path("a.txt"), path("a.txt")));
    // The link is followed to its target, so two different paths can be the same file.
    EXPECT_TRUE(IsSameFile(path("a.txt"), path("link.txt")));
    EXPECT_FALSE(IsSameFile(path("a.txt"), path("b.txt")));
    EXPECT_FALSE(IsSameFile(path("a.txt"), path("missing.txt")));
    // Both files were written moments apart and might carry equal times, so a.txt is set back a
    // full hour.
    fs::last_write_time(own / "a.txt", fs::last_write_time(own / "b.txt") - std::chrono::hours(1));
    EXPECT_TRUE(IsFileOlder(IDFile((own / "a.txt").string()), IDFile((own / "b.txt").string())));
    EXPECT_FALSE(IsFileOlder(IDFile((own / "b.txt").string()), IDFile((own / "a.txt").string())));
    // With nothing to compare against, the answer is false, although a.txt has the earlier time.
    EXPECT_FALSE(IsFileOlder(IDFile((own / "a.txt").string()), IDFile((own / "missing.txt").string())));
}

TEST_F(MergeHostHelpers, OutputKindsAndTheirKeys) {
    PMString text;
    GetMergeResultsPopupText(0x20006, &text);
    EXPECT_EQ(text.GetUTF8String(), "0x1B9D00kVNCVCorvaneMergeResultsPreflightReportKey");
    // A code without an entry empties the text, so the key from the call before does not remain.
    // The two lookups cover different codes: 0x20007 has an item key but no popup text.
    GetMergeResultsPopupText(0x20007, &text);
    EXPECT_TRUE(text.IsEmpty());
    GetMergeResultsItemKey(0x20007, &text);
    EXPECT_EQ(text.GetUTF8String(), "0x1B9D00kVNCVCorvaneMergeResultsTestPopupItem8Key");
    GetMergeResultsItemKey(0x20003, &text);
    EXPECT_TRUE(text.IsEmpty());
    // The way back starts from the translated text, not from the key. A text that matches nothing
    // answers 1, as the next check shows.
    EXPECT_EQ(GetMergeResultsIndexFromText(PMString(Translated("0x1B9D00kVNCVCorvaneMergeResultsOversetTextReportKey").c_str(),
                                                    PMString::kNoTranslate)),
              0x20009);
    EXPECT_EQ(GetMergeResultsIndexFromText(PMString("Nothing", PMString::kNoTranslate)), 1);
    // Indexes 3 to 7 map to one less than themselves (3 to 2, 7 to 6), index 2 to 7, and 0, 1 and
    // 8 to 0.
    const int32_t codes[] = {0, 0, 7, 2, 3, 4, 5, 6, 0};
    for (int32_t index = 0; index <= 8; ++index) EXPECT_EQ(GetOutputTypeCode(index), codes[index]) << index;
}

TEST_F(MergeHostHelpers, TheLinkErrorAlertNamesWhatWentWrongForItsDriver) {
    auto text = [](int32_t number) { return Translated(GetMessageKey(number)); };
    // The script answers the coming alert, so it must be loaded before the call. Button 2 makes
    // the call answer 1, button 1 makes it answer 0.
    hosttest::LoadUIScript(R"([ { "alert": { "kind": "question" }, "press": 2 } ])");
    EXPECT_EQ(ShowLinkErrorAlert(MakeModuleCode("ZVQf"), true, false, true, true, true), 1);
    hosttest::LoadUIScript(R"([ { "alert": { "kind": "question" }, "press": 1 } ])");
    EXPECT_EQ(ShowLinkErrorAlert(MakeModuleCode("ZvqD"), false, true, false, true, true), 0);
    const auto shown = datatest::AlertTexts("question alert");
    ASSERT_EQ(shown.size(), 2u);
    // Parts 212 and 216 open and close both texts. The calls differ in module code and first three
    // flags, which shows between them: 213, 215 and 234 in the first, 214 and 235 in the second.
    EXPECT_EQ(shown[0], text(212) + text(213) + text(215) + text(234) + text(216));
    EXPECT_EQ(shown[1], text(212) + text(214) + text(235) + text(216));
}

}  // namespace
