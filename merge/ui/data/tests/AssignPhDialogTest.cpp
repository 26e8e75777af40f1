// The assign-placeholder dialog over a real document: what it shows for the
// selected frames or text, and the link it puts there, replaces or removes
// through the plug-in's selection suites.
#include <string>
#include <vector>

#include "DataDialogsTestSupport.h"
#include "DocumentFixture.h"
#include "ISelectionUtils.h"
#include "ISession.h"
#include "core/actions/ActionDispatch.h"
#include "core/actions/SelectedItems.h"
#include "core/prefs/AppPrefs.h"
#include "docops/items/FramesAndStories.h"
#include "engine/convert/SelectionSuiteWrappers.h"
#include "memory/Handles.h"
#include "records/definitions/RecordDefinitionEdits.h"
#include "ui/links/AssignPhDialog.h"

namespace {

using namespace uidatatest;

// Item 0 is the graphic frame and item 1 the text frame; SelectFrame and SelectText depend on that
// order. In the text, start 0 with length 5 covers "Hello" and start 6 with length 5 covers
// "World".
const char* const kAssignPhLayout = R"({"format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}],
  "spreads": [{"pages": [{"size": [612, 792]}], "items": [
    {"type": "frame", "content": "graphic", "bounds": [10, 10, 60, 60]},
    {"type": "frame", "content": "text", "bounds": [100, 100, 400, 300],
     "text": {"paragraphs": [{"runs": [{"text": "Hello World"}]}]}}]}]})";

// Unpacks strings stored back to back, each a length byte followed by its characters. For "a" and
// "b" the bytes are 1, a, 1, b, so the position goes 0, 2, 4 and stops at the size. A null handle
// gives no keys.
std::vector<std::string> AssignPhAuxKeys(MemHandle handle) {
    std::vector<std::string> keys;
    const int32_t size = handle ? GetHandleSize(handle) : 0;
    for (int32_t at = 0; at < size;) {
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(*handle);
        keys.emplace_back(reinterpret_cast<const char*>(bytes + at + 1), bytes[at]);
        at += 1 + bytes[at];
    }
    return keys;
}

// Gives each test a definition of three records and an open document. A test selects something,
// drives the dialog through a script, then reads the result back from the selection instead of
// from the dialog.
class AssignPh : public DataDialogTest {
protected:
    void SetUp() override {
        DataDialogTest::SetUp();
        // Tests below switch single preferences on, so each one starts again from the defaults.
        SetDefaultAppPrefs(false);
        for (const char* name : {"Name", "Photo", "Town"}) {
            ExtractionRecordEdit edit{};
            SetP(edit.name, name);
            SetP(edit.record.name, name);
            // Photo alone gets type 1 and is the record offered for a frame; Name and Town, with
            // type 0, are offered for text.
            edit.record.type = std::string(name) == "Photo" ? 1 : 0;
            edit.action = kEditPut;
            ASSERT_EQ(EditCurrentExtractionRecord(&edit, 0), 0);
        }
        doc_ = std::make_unique<hosttest::DocumentFixture>(hosttest::DocumentFixture::Description{kAssignPhLayout});
        utils_ = InterfacePtr<ISelectionUtils>(GetExecutionContextSession(), IID_ISELECTIONUTILS);
        ASSERT_TRUE(utils_);
    }
    // Undoes SetUp in reverse: the selection is dropped and the selection interface released while
    // the document they refer to is still open, and the base class comes last.
    void TearDown() override {
        if (utils_) utils_->DeselectAll();
        utils_.reset();
        doc_.reset();
        DataDialogTest::TearDown();
    }
    void SelectFrame() {
        utils_->DeselectAll();  // a frame chosen by the user ends a text selection
        UIDList items(doc_->DB());
        items.Append(doc_->Item(0).GetUID());
        ASSERT_TRUE(utils_->SelectPageItems(items, ISelectionUtils::kReplace, 0, 0));
    }
    void SelectText(int32_t start, int32_t length) {
        UIDRef story;
        GetStoryOfFrame(&story, doc_->Item(1), 0, nullptr);
        ASSERT_TRUE(story.GetDataBase());
        ASSERT_TRUE(utils_->SelectTextRange(story, start, length));
    }
    // The link of the selection, as the suites read it.
    static dbLinkRec SelectedLink() {
        dbLinkRec link{};
        // The suites get an empty handle to fill for the auxiliary keys. It passes to the caller
        // with the link, so each test disposes of it after its checks.
        link.auxKey = NewHandleClear(0);
        IActiveContext* context = ActionContext(nullptr);
        UIDList items;
        int32_t start = -1, length = -1, s = -1, l = -1;
        UIDRef story;
        // Kind 5 is read through the frame suite, any other kind as a text range. In the checks
        // below, a loadState of 0 means that a link was found and -1 that there is none.
        if (GetSelectionSuiteKind(context) == 5) {
            GetSelectedFramesViaFrameSuite(context, &items, 0);
            GetVarLinkViaFrameSuite(context, items, &link, 0);
        } else {
            GetTextTargetViaTextSuite(context, &start, &length, &story, 0);
            GetVarLinkViaTextSuite(context, start, length, &link, &s, &l, 0);
        }
        return link;
    }
    // The steps are JSON objects separated by commas, without the outer brackets. The result is
    // true when the dialog applied something, by OK or by Remove, and false when it was left by
    // escape. Steps that could not be carried out show up in Unexpected(), so tests check both.
    static bool Run(const std::string& steps) {
        Script(R"([ { "dialog": 265, "do": [ )" + steps + R"( ] } ])");
        return RunAssignPhDialog(nullptr);
    }

    std::unique_ptr<hosttest::DocumentFixture> doc_;
    InterfacePtr<ISelectionUtils> utils_;
};

TEST_F(AssignPh, FramesOfferPictureLinksTextTheOthersAndKeysAreTrimmedExceptForFrames) {
    AppPrefs().priceModeLinks = 1;  // trim white space from keys
    struct Row {
        bool frames;
        const char* records;  // the steps over the record drop-down
        const char* chosen;
        const char* storedKey;
    };
    // Both rows type the same key, " K1 ", with trimming switched on. The frame keeps its spaces,
    // while the text link is stored as "K1".
    const Row rows[] = {
        {true, R"({ "check": "0x1B9CCB", "selectText": "Photo" })", "Photo", " K1 "},
        {false, R"({ "check": "0x1B9CCB", "selectText": "Name" }, { "set": "0x1B9CCB", "selectText": "Town" })", "Town",
         "K1"},
    };
    for (const Row& row : rows) {
        if (row.frames) SelectFrame();
        else SelectText(0, 5);
        // Neither selection has a link yet, so OK reads "Assign", the Remove button is disabled
        // and the key field starts empty.
        const bool applied =
            Run(std::string(R"({ "check": "kOKButtonWidgetID", "text": "Assign" }, { "check": "0x1B9CC7", "enabled": false },
                            { "check": "0x1B9CC9", "text": "" }, )") +
                row.records + R"(, { "set": "0x1B9CC9", "text": " K1 " }, { "press": "kOKButtonWidgetID" })");
        EXPECT_TRUE(applied) << row.chosen;
        EXPECT_EQ(Unexpected(), "") << row.chosen;
        const dbLinkRec link = SelectedLink();
        EXPECT_EQ(link.loadState, 0) << row.chosen;
        EXPECT_EQ(Str(link.key), row.storedKey) << row.chosen;
        EXPECT_EQ(Str(link.extractionRecord), row.chosen);
        DisposeHandle(link.auxKey);
        ClearEvents();
    }
    // A frames list without the text links: there is no second entry.
    SelectFrame();
    // Entries count from 0, so index 1 asks for a second one. The failed step is the expected
    // outcome here, and it is looked for in Unexpected().
    Run(R"({ "set": "0x1B9CCB", "select": 1 })");
    EXPECT_NE(Unexpected().find("no enabled item 1"), std::string::npos) << Unexpected();
}

// The runs build on each other: the first assigns K7 to the frame, the second finds that link and
// replaces it, and the last removes it. Their order matters.
TEST_F(AssignPh, AFoundLinkIsShownForReplacingAndAVanishedRecordKeepsItsName) {
    SelectFrame();
    ASSERT_TRUE(Run(R"({ "set": "0x1B9CC9", "text": "K7" }, { "press": "kOKButtonWidgetID" })"));
    // The record goes from the definition; the link still names it.
    ExtractionRecordEdit gone{};
    SetP(gone.name, "Photo");
    gone.action = kEditDelete;
    ASSERT_EQ(EditCurrentExtractionRecord(&gone, 0), 0);
    // The angle brackets only mark, in the drop-down, a record that the definition no longer has.
    // The link stored on OK still carries plain "Photo", as the check after the run shows.
    EXPECT_TRUE(Run(R"({ "check": "kOKButtonWidgetID", "text": "Replace" }, { "check": "0x1B9CC7", "enabled": true },
                       { "check": "0x1B9CC9", "text": "K7" }, { "check": "0x1B9CCB", "selectText": "<Photo>" },
                       { "set": "0x1B9CC9", "text": "K8" }, { "press": "kOKButtonWidgetID" })"));
    EXPECT_EQ(Unexpected(), "");
    dbLinkRec link = SelectedLink();
    EXPECT_EQ(Str(link.key), "K8");
    EXPECT_EQ(Str(link.extractionRecord), "Photo");
    DisposeHandle(link.auxKey);

    // Remove takes the link off and closes the dialog.
    EXPECT_TRUE(Run(R"({ "press": "0x1B9CC7" })"));
    EXPECT_EQ(Unexpected(), "");
    link = SelectedLink();
    EXPECT_EQ(link.loadState, -1);
    DisposeHandle(link.auxKey);
}

// The menu items open the assign dialog on the selection and the search
// and replace dialog, whose Cancel runs nothing.
TEST_F(AssignPh, TheMenuItemsOpenTheAssignAndTheSearchAndReplaceDialogs) {
    SelectFrame();
    // Both dialogs are scripted before either action is dispatched: the first action uses the
    // entry for 265, the second the one for 284.
    Script(R"([ { "dialog": 265, "do": [ { "set": "0x1B9CC9", "text": "K9" }, { "press": "kOKButtonWidgetID" } ] },
                { "dialog": 284, "do": [ { "key": "escape" } ] } ])");
    // Zeroed first, so that a nonzero value after the dispatch must come from this opening of the
    // dialog.
    RecordDefinitionsChangedFlag = 0;
    DispatchMenuAction(ActionContext(nullptr), ActionID{0x1B9B11}, nullptr);
    dbLinkRec link = SelectedLink();
    EXPECT_EQ(Str(link.key), "K9");
    DisposeHandle(link.auxKey);
    EXPECT_NE(RecordDefinitionsChangedFlag, 0) << "the applied bit reaches the opener's word";
    DispatchMenuAction(ActionContext(nullptr), ActionID{0x1B9B2B}, nullptr);
    EXPECT_EQ(Unexpected(), "");
}

TEST_F(AssignPh, AuxiliaryKeysAreSplitAtCommasAndAnOverlongOneIsSelectedAndRefused) {
    AppPrefs().tableTaggingEnabled = 1;
    SelectFrame();
    const std::string k65(65, 'x');
    // The refused OK leaves the dialog open with the focus in the auxiliary key field, so the
    // script needs the escape to end it, and that makes the result false.
    EXPECT_FALSE(Run(R"({ "set": "0x1B9CD5", "select": 1 }, { "set": "0x1B9CC9", "text": "K" },
                        { "set": "0x1B9CD7", "text": "a, )" + k65 + R"(" }, { "press": "kOKButtonWidgetID" },
                        { "expectFocus": "0x1B9CD7" }, { "key": "escape" })"));
    const auto alerts = Alerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].text.find("auxiliary key is too long"), std::string::npos);
    ClearEvents();

    // The text splits into "a", a blank part and "b"; the blank part is dropped instead of being
    // stored as an empty key.
    EXPECT_TRUE(Run(R"({ "set": "0x1B9CD5", "select": 1 }, { "set": "0x1B9CC9", "text": "K" },
                       { "set": "0x1B9CD7", "text": "a, ,b" }, { "press": "kOKButtonWidgetID" })"));
    EXPECT_EQ(Unexpected(), "");
    dbLinkRec link = SelectedLink();
    EXPECT_EQ(AssignPhAuxKeys(link.auxKey), (std::vector<std::string>{"a", "b"}));
    DisposeHandle(link.auxKey);
    // Picking index 1 in the drop-down leaves 2 in the preference, so the stored choice is not the
    // index itself.
    EXPECT_EQ(AppPrefs().assignKeyChoice, 2);

    int32_t start = -1, end = -1;
    // The range reported for the overlong key leaves out the spaces around it. In the text, "ab"
    // takes 0 and 1, the comma 2 and the space 3, so the key starts at 4 and ends at 4 + 65 = 69,
    // one past its last character.
    EXPECT_FALSE(ParseAuxKeys(PMString(("ab, " + k65 + " ,c").c_str(), PMString::kNoTranslate), nullptr, &start, &end));
    EXPECT_EQ(start, 4);
    EXPECT_EQ(end, 69);
}

TEST_F(AssignPh, KeysAreCheckedAndCancelAppliesNothing) {
    SelectText(6, 5);
    struct Row {
        std::string key;
        const char* alert;  // or null: the hint in the field, no alert
    };
    // An empty key and one of 65 characters, one over the limit, are both refused with the focus
    // back in the key field; only the long one raises an alert.
    const Row rows[] = {{"", nullptr}, {std::string(65, 'k'), "64 characters"}};
    for (const Row& row : rows) {
        EXPECT_FALSE(Run(R"({ "set": "0x1B9CC9", "text": ")" + row.key +
                         R"(" }, { "press": "kOKButtonWidgetID" }, { "expectFocus": "0x1B9CC9" }, { "key": "escape" })"));
        const auto alerts = Alerts();
        if (row.alert) {
            ASSERT_EQ(alerts.size(), 1u);
            EXPECT_NE(alerts[0].text.find(row.alert), std::string::npos);
        } else {
            EXPECT_TRUE(alerts.empty());
        }
        ClearEvents();
    }
    EXPECT_FALSE(Run(R"({ "set": "0x1B9CC9", "text": "K" }, { "key": "escape" })"));
    dbLinkRec link = SelectedLink();
    // Covers the whole test: neither the refused keys nor the valid key "K" that was cancelled
    // left a link on the text.
    EXPECT_EQ(link.loadState, -1);
    DisposeHandle(link.auxKey);
}

}  // namespace
