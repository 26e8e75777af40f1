// The preference sub-dialogs: the global search folders and options, the
// definition's picture folder, the PDF place defaults and one frame's PDF
// page; what each stores on OK, and what it hands back to the main
// preferences dialog that opened it.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "DocumentFixture.h"
#include "IDialog.h"
#include "ISelectionUtils.h"
#include "ISession.h"
#include "UIDList.h"
#include "core/actions/ActionDispatch.h"
#include "MergeDialogsTestSupport.h"
#include "core/ActiveModeWord.h"
#include "ui/links/panel/VarLinkPanelRefresh.h"
#include "core/prefs/AppPrefs.h"
#include "dialogs/PlugInDialogs.h"
#include "docops/marks/ControlBoxes.h"
#include "docops/marks/ItemMarks.h"
#include "ui/links/ControlBoxTypePickerDialog.h"
#include "ui/merge/MainPrefsDialog.h"
#include "ui/prefs/PrefsDialogIDs.h"
#include "ui/prefs/PrefsSource.h"

namespace {

using namespace uimergetest;

// Drives the preference sub-dialogs with scripted steps and checks which parts of the global
// preference block, the definition or a frame change. SetUp puts the block at its defaults and
// writes it, so a test starts with memory and file from the same values. Open runs one dialog on
// its own, while scripts naming dialog 251 go through OpenMainPrefsFromMenu, where the sub-dialog
// runs nested and its result has to get past the main dialog's own OK or Cancel. Several tests
// compare the whole block with the file, which catches a value that was stored but not written.
class PrefsSubDialogs : public MergeDialogTest {
protected:
    void SetUp() override {
        MergeDialogTest::SetUp();
        // The mode word is a global that some tests below set to 1, so it is put back before each
        // test.
        ActiveModeWord = 0;
        SetDefaultAppPrefs(false);
        ASSERT_EQ(WriteAppPrefs(), 0);
    }
    // Wraps the actions in one script entry for the view and opens it. Whatever is passed as
    // `more` lands after that entry inside the same JSON array, so it has to begin with a comma.
    // The dialog is modal, which is why callers can check its results on the next line.
    static void Open(RsrcID view, const std::string& actions, const std::string& more = "") {
        Script(R"([ { "dialog": )" + std::to_string(view.Get()) + R"(, "do": [ )" + actions + " ] } " + more + " ]");
        OpenPluginDialogEx(view, IDialog::kMovableModal, 0, -1, -1, 0);
    }
    static void SetFolder(int i, const std::string& path) {
        // snprintf cuts a path that does not fit its slot and still terminates it. Only the block
        // in memory changes; the file keeps its old bytes.
        std::snprintf(AppPrefs().searchPaths[i], sizeof AppPrefs().searchPaths[i], "%s", path.c_str());
    }
    static std::string Folder(const VNCVAppPrefsRec& p, int i) { return p.searchPaths[i]; }
    // Reads the preferences file whole and in binary, so that a test can compare it with the block
    // in memory byte for byte. A file that cannot be opened reads as an empty string.
    static std::string FileBytes() {
        IDFile file;
        GetAppPrefsFile(&file);
        std::ifstream in(file.GetPath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string NewFolder(const std::string& name) const {
        const auto path = folder_ / name;
        std::filesystem::create_directories(path);
        return path.string();
    }
};

TEST_F(PrefsSubDialogs, SearchFoldersKeepTheirSlotsAndTheOptionsTheirBytes) {
    // Slots 0 and 2 are filled and slot 1 is left empty, so a dialog that closed up the list on OK
    // would show "/pictures/c" in slot 1.
    SetFolder(0, "/pictures/a");
    SetFolder(2, "/pictures/c");
    // Three entries, the second empty; OK writes them back where they were.
    Open(kGlobalSearchPathsDialogRsrcID,
         R"({ "check": "0x1B9DA1", "enabled": true }, { "set": "0x1B9DA4", "state": 2 },
            { "set": "0x1B9DA6", "state": 0 }, { "set": "0x1B9DA7", "state": 2 }, { "set": "0x1B9DA8", "state": 0 },
            { "press": "kOKButtonWidgetID" })");
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(Folder(AppPrefs(), 0), "/pictures/a");
    EXPECT_EQ(Folder(AppPrefs(), 1), "");
    EXPECT_EQ(Folder(AppPrefs(), 2), "/pictures/c");
    const auto* bytes = reinterpret_cast<const uint8_t*>(&AppPrefs());
    // A box set to state 2 is stored as 1 and one set to state 0 as 0. The script alternates the
    // states, so two neighbouring bytes swapped by mistake would fail here.
    EXPECT_EQ(bytes[8795], 1);
    EXPECT_EQ(bytes[8794], 0);
    EXPECT_EQ(bytes[8793], 1);
    EXPECT_EQ(bytes[8792], 0);
    EXPECT_EQ(FileBytes(), std::string(reinterpret_cast<const char*>(bytes), sizeof(VNCVAppPrefsRec)));

    // Ten folders: no Add; removing one allows it again.
    for (int i = 0; i < 10; ++i) SetFolder(i, "/f" + std::to_string(i));
    // Removing entry 4 moves the later folders down one: "/f5" lands in slot 4 and slot 9 becomes
    // empty. The selection stays at index 4, now on the folder that moved up, and the Add button
    // is enabled again.
    Open(kGlobalSearchPathsDialogRsrcID,
         R"({ "check": "0x1B9DA1", "enabled": false }, { "set": "0x1B9DA3", "select": 4 }, { "press": "0x1B9DA2" },
            { "check": "0x1B9DA1", "enabled": true }, { "check": "0x1B9DA3", "select": 4 },
            { "press": "kOKButtonWidgetID" })");
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(Folder(AppPrefs(), 4), "/f5");
    EXPECT_EQ(Folder(AppPrefs(), 9), "");
}

TEST_F(PrefsSubDialogs, AnAddedFolderStaysAfterTheMainDialogIsCancelledAndALongPathIsRefused) {
    const std::string chosen = NewFolder("chosen");
    // The main dialog's entry holds two presses: the first opens dialog 276, which has an entry of
    // its own, and Cancel comes after that dialog has closed. The "choose" entry answers the
    // folder chooser.
    Script(R"([ { "dialog": 251, "do": [ { "press": "0x1B9BED" }, { "press": "kCancelButtonWidgetID" } ] },
                { "dialog": 276, "do": [ { "press": "0x1B9DA1" }, { "press": "kOKButtonWidgetID" } ] },
                { "choose": "folder", "file": ")" + chosen + R"(" } ])");
    // False means the main dialog was cancelled. The folder is still in the block and in the file,
    // because the sub-dialog's own OK stores and writes it.
    EXPECT_FALSE(OpenMainPrefsFromMenu(nullptr));
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(Folder(AppPrefs(), 0), chosen);
    EXPECT_NE(FileBytes().find(chosen), std::string::npos);

    // Each pass adds a slash and 100 letters, so the path ends at 1100 bytes or more, beyond the
    // 1,023 the alert names, while each added folder name stays short enough for common file
    // systems to create.
    std::string deep = folder_.string();
    while (deep.size() < 1100) deep += "/" + std::string(100, 'd');
    std::filesystem::create_directories(deep);
    // The chooser returns the long path and the alert refuses it, yet the dialog stays open and OK
    // still works. Slot 0 keeps the earlier folder and slot 1 stays empty, so no shortened path is
    // stored.
    Open(kGlobalSearchPathsDialogRsrcID, R"({ "press": "0x1B9DA1" }, { "press": "kOKButtonWidgetID" })",
         R"(, { "choose": "folder", "file": ")" + deep + R"(" }, { "alert": { "contains": "1,023 bytes" }, "press": 1 })");
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(Folder(AppPrefs(), 0), chosen);
    EXPECT_EQ(Folder(AppPrefs(), 1), "");
}

TEST_F(PrefsSubDialogs, ThePictureFolderIsStoredOnOkOnly) {
    const std::string chosen = NewFolder("pictures");
    // The text check before Cancel proves that the chosen folder had reached the dialog. The
    // definition's path is still empty afterwards, so choosing alone stores nothing.
    Open(kPicSearchPathDialogRsrcID, R"({ "press": "0x1B9D8D" }, { "check": "0x1B9D90", "text": ")" + chosen +
                                         R"(" }, { "press": "kCancelButtonWidgetID" })",
         R"(, { "choose": "folder", "file": ")" + chosen + R"(" })");
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(std::string(Def()->pictureSearch.searchPath), "");
    // The same choice is made again, now with the subfolder box ticked and OK pressed: the path
    // reaches the definition, and state 2 is stored as 1.
    Open(kPicSearchPathDialogRsrcID,
         R"({ "press": "0x1B9D8D" }, { "set": "0x1B9D91", "state": 2 }, { "press": "kOKButtonWidgetID" })",
         R"(, { "choose": "folder", "file": ")" + chosen + R"(" })");
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(std::string(Def()->pictureSearch.searchPath), chosen);
    EXPECT_EQ(Def()->pictureSearch.subDirs, 1);
}

TEST_F(PrefsSubDialogs, PdfPlaceDefaultsGoToTheMainDialogsCopyAndADisabledBoxKeepsItsValue) {
    // Mode 3 is the starting point in which box 0x1B9D0E is enabled, and the 1 is the value that
    // has to survive.
    AppPrefs().pdfPageNumberMode = 3;
    AppPrefs().pdfPageNumber = 1;
    // The box is cleared while it is still enabled, and then choosing entry 0 disables it. A
    // dialog that read the box regardless would store 0 over the 1.
    Script(R"([ { "dialog": 251, "do": [ { "press": "0x1B9CFE" }, { "press": "kOKButtonWidgetID" } ] },
                { "dialog": 307, "do": [ { "check": "0x1B9D0E", "enabled": true }, { "set": "0x1B9D0E", "state": 0 },
                                         { "set": "0x1B9D0D", "select": 0 }, { "check": "0x1B9D0E", "enabled": false },
                                         { "press": "kOKButtonWidgetID" } ] } ])");
    // The main dialog is confirmed after the sub-dialog, so the new mode must be in the copy the
    // main dialog stores; a change made to the live block alone could be overwritten by it.
    EXPECT_TRUE(OpenMainPrefsFromMenu(nullptr));
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(AppPrefs().pdfPageNumberMode, 0);
    EXPECT_EQ(AppPrefs().pdfPageNumber, 1) << "the disabled box stores nothing";
}

TEST_F(PrefsSubDialogs, APdfPageIsSetRefusedBelowOneAndRemoved) {
    hosttest::DocumentFixture doc(1);
    const UIDRef frame = doc.Item(0);
    int32_t page = 0, crop = 0;
    int16_t transparent = 0, json = 0;
    // Reads the frame afresh on each call. The status is 0 only when the frame has a PDF page, so
    // the test uses it before the page is set, after it is set, and after it is removed.
    auto read = [&] { return GetFramePdfPageNumber(frame, &page, &crop, &transparent, &json); };
    ASSERT_NE(read(), 0);

    // The first OK meets page 0, raises the alert and leaves the dialog open, so the same entry
    // goes on to type 3 and press OK again. The button 0x1DB40B starts disabled because the frame
    // has no page to remove yet.
    Script(R"([ { "dialog": 312, "do": [ { "check": "0x1DB40A", "text": "1" }, { "check": "0x1DB40B", "enabled": false },
                                         { "set": "0x1DB40A", "text": "0" }, { "press": "kOKButtonWidgetID" },
                                         { "set": "0x1DB40A", "text": "3" }, { "set": "0x1DB462", "select": 4 },
                                         { "set": "0x1DB463", "state": 2 }, { "press": "kOKButtonWidgetID" } ] },
                { "alert": { "contains": "whole number from 1" }, "press": 1 } ])");
    EXPECT_EQ(OpenEditControlBoxDialog(frame), 0);
    EXPECT_EQ(Unexpected(), "");
    ASSERT_EQ(read(), 0);
    EXPECT_EQ(page, 3);
    EXPECT_EQ(crop, 4);
    EXPECT_EQ(transparent, 1);

    // The page set before is shown again, and the press of the remove button is the last step: the
    // dialog is expected to end on it without an OK.
    Script(R"([ { "dialog": 312, "do": [ { "check": "0x1DB40A", "text": "3" }, { "press": "0x1DB40B" } ] } ])");
    EXPECT_EQ(OpenEditControlBoxDialog(frame), 0);
    EXPECT_EQ(Unexpected(), "");
    EXPECT_NE(read(), 0);
}

// The PDF page action opens the page dialog for the one selected item only.
TEST_F(PrefsSubDialogs, ThePdfPageActionOpensTheDialogForTheOneSelectedItem) {
    hosttest::DocumentFixture doc(2);
    InterfacePtr<ISelectionUtils> utils(GetExecutionContextSession(), IID_ISELECTIONUTILS);
    ASSERT_TRUE(utils);
    UIDList both(doc.Item(0));
    both.Append(doc.Item(1).GetUID());
    ASSERT_TRUE(utils->SelectPageItems(both, ISelectionUtils::kReplace, 0, 0));
    // No script is loaded at this point, so a dialog opened for the two items would be reported as
    // unexpected.
    DispatchMenuAction(nullptr, ActionID{0x1B9D3E}, nullptr);
    EXPECT_EQ(Unexpected(), "") << "two items: no dialog";

    ASSERT_TRUE(utils->SelectPageItems(UIDList(doc.Item(1)), ISelectionUtils::kReplace, 0, 0));
    Script(R"([ { "dialog": 312, "do": [ { "set": "0x1DB40A", "text": "2" }, { "press": "kOKButtonWidgetID" } ] } ])");
    DispatchMenuAction(nullptr, ActionID{0x1B9D3E}, nullptr);
    EXPECT_EQ(Unexpected(), "");
    int32_t page = 0, crop = 0;
    int16_t transparent = 0, json = 0;
    ASSERT_EQ(GetFramePdfPageNumber(doc.Item(1), &page, &crop, &transparent, &json), 0);
    EXPECT_EQ(page, 2);
    // The first item was in the earlier selection but not in this one. It must still have no page,
    // which shows that the action goes by the current selection.
    EXPECT_NE(GetFramePdfPageNumber(doc.Item(0), &page, &crop, &transparent, &json), 0);
}

TEST_F(PrefsSubDialogs, TheTaggerStoresItsFieldsAndTellsThePanelOnlyOfANewLimit) {
    // Reads the 32-bit limit at byte 20556 of the live block on each call, so it shows the value
    // as the last dialog left it.
    auto limit = [] { return *reinterpret_cast<const int32_t*>(reinterpret_cast<const uint8_t*>(&AppPrefs()) + 20556); };
    ASSERT_EQ(limit(), 20);
    // The word is shared with every other changer: an unchanged limit
    // leaves it as it was.
    PanelRefreshFlag = 0;
    // Pressing OK with the limit still at 20 must not raise the flag, even though the dialog
    // stores its fields.
    Open(RsrcID{260}, R"({ "check": "0x1B9C17", "text": "20" }, { "press": "kOKButtonWidgetID" })");
    EXPECT_EQ(PanelRefreshFlag, 0);
    // "12a" is stored as 0, not as 12. Going from 20 to 0 is a change, so the panel flag becomes
    // 1. The ticked box is stored as 1, and entry 1 of the drop-down as 2.
    Open(RsrcID{260}, R"({ "set": "0x1B9C17", "text": "12a" }, { "set": "0x1B9C04", "state": 2 },
                         { "set": "0x1B9C07", "select": 1 }, { "press": "kOKButtonWidgetID" })");
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(limit(), 0) << "not a number";
    EXPECT_EQ(PanelRefreshFlag, 1);
    EXPECT_EQ(AppPrefs().tagKeyDigitsOnly, 1);
    EXPECT_EQ(AppPrefs().tagKeyPrefixMode, 2);
    EXPECT_EQ(FileBytes(), std::string(reinterpret_cast<const char*>(&AppPrefs()), sizeof(VNCVAppPrefsRec)));

    // From the main dialog (Vendora mode): its own edit made before survives
    // the tagger's OK, and the tagger's fields survive the main dialog's OK.
    ActiveModeWord = 1;
    // The first part left this at 1. Clearing it means that a 1 at the end can only come from the
    // tagger opened inside the main dialog.
    AppPrefs().tagKeyDigitsOnly = 0;
    // The tagger's button shows only with table tagging on.
    reinterpret_cast<uint8_t*>(&AppPrefs())[19640] = reinterpret_cast<uint8_t*>(&AppPrefs())[19641] = 1;
    // The text is typed before the tagger opens, and the main dialog's OK comes after the
    // tagger's. A refresh of the whole copy would lose the text, and no refresh would lose the
    // tagger's box.
    Script(R"([ { "dialog": 251, "do": [ { "set": "0x1B9B36", "text": "before" }, { "press": "0x1B9B30" },
                                         { "press": "kOKButtonWidgetID" } ] },
                { "dialog": 260, "do": [ { "set": "0x1B9C04", "state": 2 }, { "press": "kOKButtonWidgetID" } ] } ])");
    EXPECT_TRUE(OpenMainPrefsFromMenu(nullptr));
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(AppPrefs().tagKeyDigitsOnly, 1);
    EXPECT_EQ(Str(MissingDataTexts(AppPrefs())[0][kMissingNoData].text), "before");
}

TEST_F(PrefsSubDialogs, ErrorChoicesReachOnlyTheSourceBlockAndCancelLeavesItAlone) {
    // Without a source block: nothing shown, nothing stored.
    const int16_t before = AppPrefs().oversetErrorAction;
    Open(RsrcID{267}, R"({ "set": "0x1B9D02", "select": 1 }, { "press": "kOKButtonWidgetID" })");
    EXPECT_EQ(AppPrefs().oversetErrorAction, before);

    // The button is pressed twice, and the two entries for dialog 267 serve the openings in turn:
    // the first ends with OK, the second with Cancel. Entry 0 is stored as 1, so the values run
    // one above the list index.
    Script(R"([ { "dialog": 251, "do": [ { "press": "0x1B9BEE" }, { "press": "0x1B9BEE" }, { "press": "kOKButtonWidgetID" } ] },
                { "dialog": 267, "do": [ { "set": "0x1B9D02", "select": 0 }, { "set": "0x1B9D04", "select": 0 },
                                         { "press": "kOKButtonWidgetID" } ] },
                { "dialog": 267, "do": [ { "set": "0x1B9D04", "select": 1 }, { "press": "kCancelButtonWidgetID" } ] } ])");
    EXPECT_TRUE(OpenMainPrefsFromMenu(nullptr));
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(AppPrefs().oversetErrorAction, 1);
    EXPECT_EQ(AppPrefs().pictureErrorAction, 1) << "the cancelled second opening changed nothing";
}

// The export preferences store and write the file themselves, then give
// back to the main dialog's copy only their own region.
TEST_F(PrefsSubDialogs, ExportPreferencesHandBackOnlyTheirRegion) {
    ActiveModeWord = 1;
    // This is a reference to the live block, not a copy, so every check below sees what the
    // dialogs have stored.
    auto& prefs = AppPrefs();
    prefs.exportValueSeparatorLength = 1;
    prefs.exportValueSeparatorText[0] = ';';
    auto* bytes = reinterpret_cast<uint8_t*>(&prefs);
    bytes[19756] = 1;  // the separator is set
    // Both neighbouring values must start at 1. Only then can the test tell clearing one of them
    // from clearing both.
    ASSERT_EQ(prefs.exportOptionA, 1);
    ASSERT_EQ(prefs.exportAssociatedJoinOnly, 1);
    ASSERT_EQ(WriteAppPrefs(), 0);
    // The separator ";" is emptied, one box is cleared and entry 2 is chosen, which is stored as
    // 3. The main dialog's text is typed first, so it is lost if the sub-dialog hands back more
    // than its own region.
    Script(R"([ { "dialog": 251, "do": [ { "set": "0x1B9B36", "text": "before" }, { "press": "0x1B9B31" },
                                         { "press": "kOKButtonWidgetID" } ] },
                { "dialog": 266, "do": [ { "check": "0x1B9CF5", "text": ";" }, { "set": "0x1B9CF5", "text": "" },
                                         { "set": "0x1B9CE6", "state": 0 }, { "set": "0x1B9CF3", "select": 2 },
                                         { "press": "kOKButtonWidgetID" } ] } ])");
    EXPECT_TRUE(OpenMainPrefsFromMenu(nullptr));
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(prefs.exportValueSeparatorLength, 0);
    EXPECT_EQ(bytes[19756], 0) << "an empty separator is not set";
    EXPECT_EQ(prefs.exportAssociatedJoinOnly, 0);
    EXPECT_EQ(prefs.exportOptionA, 1) << "the byte beside it is left as stored";
    EXPECT_EQ(*reinterpret_cast<const int16_t*>(bytes + 19754), 3) << "values of every document";
    EXPECT_EQ(Str(MissingDataTexts(prefs)[0][kMissingNoData].text), "before") << "the main dialog's own edit";
    // The whole block is compared after both dialogs have closed, so the file has to hold the main
    // dialog's text as well as the export values.
    EXPECT_EQ(FileBytes(), std::string(reinterpret_cast<const char*>(&prefs), sizeof(VNCVAppPrefsRec)));

    // Opened on its own, OK still stores and writes; Cancel changes nothing.
    Open(RsrcID{266}, R"({ "set": "0x1B9CF5", "text": "|" }, { "press": "kCancelButtonWidgetID" })");
    EXPECT_EQ(prefs.exportValueSeparatorLength, 0);
    // Typing a separator and pressing OK sets the flag at byte 19756 again, the reverse of the
    // emptied field above.
    Open(RsrcID{266}, R"({ "set": "0x1B9CF5", "text": "|" }, { "press": "kOKButtonWidgetID" })");
    EXPECT_EQ(bytes[19756], 1);
    EXPECT_EQ(FileBytes(), std::string(reinterpret_cast<const char*>(&prefs), sizeof(VNCVAppPrefsRec)));
}

// The name preferences work only on a block handed to them: without one
// they show and store nothing; a long separator is cut, not refused.
TEST_F(PrefsSubDialogs, NamePreferencesCutTheSeparatorAndTouchOnlyTheirSource) {
    // A snapshot of the whole live block. It is compared twice below, so a change to any byte, not
    // just the separator, would fail the test.
    const auto live = std::make_unique<VNCVAppPrefsRec>(AppPrefs());
    // With no block handed over, the separator field is empty. The copy made from the same live
    // block shows "_" further down, so the empty field is not simply the stored value.
    Open(RsrcID{268}, R"({ "check": "0x1B9D14", "text": "" }, { "set": "0x1B9D14", "text": "--" },
                         { "press": "kOKButtonWidgetID" })");
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(std::memcmp(live.get(), &AppPrefs(), sizeof(VNCVAppPrefsRec)), 0);

    auto source = std::make_unique<VNCVAppPrefsRec>(AppPrefs());
    const auto untouched = std::make_unique<VNCVAppPrefsRec>(*source);
    // The dialog gets a plain pointer to a block that the test owns, so `source` has to outlive
    // the opening.
    PrefsDialogSource = source.get();
    Open(RsrcID{268}, R"({ "check": "0x1B9D14", "text": "_" }, { "set": "0x1B9D14", "text": "-+-+" },
                         { "press": "kCancelButtonWidgetID" })");
    EXPECT_EQ(std::memcmp(source.get(), untouched.get(), sizeof(VNCVAppPrefsRec)), 0);
    // Closing the dialog clears the pointer, even on Cancel. That is why it is set again before
    // the next opening; otherwise the dialog would have no block to work on.
    EXPECT_EQ(PrefsDialogSource, nullptr);
    PrefsDialogSource = source.get();
    // The four characters "-+-+" are cut to the three "-+-" without an alert, and entry 0 of the
    // drop-down is stored as 1.
    Open(RsrcID{268}, R"({ "set": "0x1B9D14", "text": "-+-+" }, { "set": "0x1B9D12", "select": 0 },
                         { "press": "kOKButtonWidgetID" })");
    EXPECT_EQ(Unexpected(), "");
    // Byte 0 holds the length and the text starts at byte 1.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(source->outputNameSeparator + 1), source->outputNameSeparator[0]),
              "-+-");
    EXPECT_EQ(source->outputNameSeparatorMode, 1);
    EXPECT_EQ(std::memcmp(live.get(), &AppPrefs(), sizeof(VNCVAppPrefsRec)), 0) << "the live block is the opener's";
}

// The output preferences through the main dialog's button: what is refused
// and where the focus goes, what is clamped, and what the names become.
TEST_F(PrefsSubDialogs, OutputPreferencesRefuseWhatCannotNameAFileAndStoreTheRest) {
    // The main dialog's part of the script is shared by every case: it opens the output
    // preferences by button and then confirms. The main dialog therefore returns true even where
    // the sub-dialog was cancelled.
    const std::string open = R"({ "dialog": 251, "do": [ { "press": "0x1B9BEF" }, { "press": "kOKButtonWidgetID" } ] })";
    // One value below the range, one above it and one that is not a number. Each must raise the
    // same alert and put the focus back on the field.
    for (const char* bad : {"0", "251", "12a"}) {
        SCOPED_TRACE(bad);
        ClearEvents();
        Script("[ " + open + R"(, { "dialog": 287, "do": [ { "set": "0x1B9E52", "text": ")" + bad +
               R"(" }, { "press": "kOKButtonWidgetID" }, { "expectFocus": "0x1B9E52" },
                                             { "press": "kCancelButtonWidgetID" } ] },
                   { "alert": { "contains": "from 1 to 250" }, "press": 1 } ])");
        EXPECT_TRUE(OpenMainPrefsFromMenu(nullptr));
        EXPECT_EQ(Unexpected(), "");
    }
    // The maximum clamps the text instead; a long or unsafe separator is
    // refused on its field; no record numbers, no separator.
    Script("[ " + open + R"(, { "dialog": 287, "do": [
                 { "set": "0x1B9E52", "text": "251" }, { "set": "0x1B9E50", "state": 2 },
                 { "check": "0x1B9E52", "text": "250" }, { "check": "0x1B9E52", "enabled": false },
                 { "set": "0x1B9E4A", "text": "-_-_" }, { "press": "kOKButtonWidgetID" }, { "expectFocus": "0x1B9E4A" },
                 { "set": "0x1B9E4A", "text": "/" }, { "press": "kOKButtonWidgetID" }, { "expectFocus": "0x1B9E4A" },
                 { "set": "0x1B9E4A", "text": "~" }, { "set": "0x1B9E48", "select": 2 },
                 { "check": "0x1B9E4A", "enabled": false }, { "set": "0x1B9E48", "select": 1 },
                 { "set": "0x1B9E3C", "select": 4 }, { "press": "0x1B9E45" }, { "press": "kOKButtonWidgetID" } ] },
               { "alert": { "contains": "at most 3 characters" }, "press": 1 },
               { "alert": { "contains": "path separators" }, "press": 1 },
               { "dialog": 253, "do": [ { "set": "0x1B9B67", "text": "x..y" }, { "press": "kOKButtonWidgetID" } ] },
               { "alert": { "contains": "path separators" }, "press": 1 },
               { "dialog": 253, "do": [ { "set": "0x1B9B67", "text": ".ppmlx" }, { "press": "kOKButtonWidgetID" } ] } ])");
    // In the script, ticking the maximum turns 251 into 250 and disables the field. "-_-_" is
    // refused for its length and "/" for its content before "~" is accepted. The name "x..y" is
    // refused too, and the name dialog then comes up again for ".ppmlx".
    EXPECT_TRUE(OpenMainPrefsFromMenu(nullptr));
    EXPECT_EQ(Unexpected(), "");
    const auto* bytes = reinterpret_cast<const uint8_t*>(&AppPrefs());
    EXPECT_EQ(bytes[8764], 1);
    // The clamped 250 is stored although its field was disabled when OK was pressed.
    EXPECT_EQ(*reinterpret_cast<const int32_t*>(bytes + 8768), 250);
    // Entry 2 of the drop-down disabled the separator field and entry 1 followed. The "~" typed
    // before that switch is still what gets stored.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes + 8761), bytes[8760]), "~");
    // The names lie in records of 12 bytes from byte 8636, each with its length at offset 4. For
    // entry 4 that is byte 8688, with the text from 8689. The six characters of ".ppmlx" are
    // stored as five.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes + 8636 + 4 * 12 + 5), bytes[8636 + 4 * 12 + 4]), ".ppml")
        << "cut to five characters";
}

// The control-box type picker: the title tells creating from editing, OK
// takes the chosen type and Cancel keeps the one the opener gave.
TEST_F(PrefsSubDialogs, TheTypePickerTitlesCreateOrEditAndOnlyOKTakesTheType) {
    // Each row gives the editing flag and the button to press, then the expected title, final type
    // and cancelled flag.
    const struct {
        int16_t editing;
        const char* press;
        const char* title;
        int32_t type;
        int16_t cancelled;
    } cases[] = {
        {0, "kOKButtonWidgetID", "Create Control Box", 2, 0},
        {1, "kOKButtonWidgetID", "Edit Control Box", 2, 0},
        {1, "kCancelButtonWidgetID", "Edit Control Box", 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.press + std::string(" editing ") + std::to_string(c.editing));
        // The picker takes its input and gives its result through globals. The type starts at 1
        // and the script always chooses 2, so a 1 afterwards shows that the choice was dropped.
        ControlBoxPickerType = 1;
        ControlBoxPickerEditing = c.editing;
        // The value -1 is neither of the two expected results, so a picker that never sets the
        // flag is caught.
        ControlBoxPickerCancelled = -1;
        // Without this the title search below would also go through the openings of earlier rows.
        ClearEvents();
        Open(kControlBoxTypePickerRsrcID, R"({ "check": "0x1B9E1B", "select": 1 }, { "set": "0x1B9E1B", "select": 2 },
                                            { "press": ")" + std::string(c.press) + R"(" })");
        EXPECT_EQ(Unexpected(), "");
        std::string title;
        // The title is taken from the event recorded when dialog 304 opened; other dialog events
        // are passed over. If there is none, the title stays empty and the comparison fails.
        for (const auto& e : Events(host::ui::UIEvent::Kind::Dialog))
            if (e.subject.find("/304") != std::string::npos && e.detail == "opened") title = e.text;
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(ControlBoxPickerType, c.type);
        EXPECT_EQ(ControlBoxPickerCancelled, c.cancelled);
    }
}

}  // namespace
