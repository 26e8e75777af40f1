// Saving an item group to a file and to a master spread, and the four
// item-group commands of the selection suite with their dialogs.
#include <filesystem>

#include "ActionDriver.h"
#include "CmdUtils.h"
#include "DocumentFixture.h"
#include "DocumentProperties.h"
#include "GlobalErrorCode.h"
#include "IApplication.h"
#include "ICommandProcessor.h"
#include "IDocFileHandler.h"
#include "IDocument.h"
#include "IDocumentList.h"
#include "IDocumentUtils.h"
#include "IFileData.h"
#include "IHierarchy.h"
#include "IMasterSpread.h"
#include "IMasterSpreadList.h"
#include "IMultiColumnTextFrame.h"
#include "IPageList.h"
#include "ISelectionUtils.h"
#include "ISpread.h"
#include "ISpreadList.h"
#include "IStringData.h"
#include "ITessarySuite.h"
#include "ITessaryUtils.h"
#include "ITextModel.h"
#include "ITransformUtils.h"
#include "ItemGroupTestSupport.h"
#include "ReadOnlyFolders.h"
#include "SessionHelpers.h"
#include "TestHome.h"
#include "TessaryDialogs.h"
#include "TessaryPrefs.h"

namespace fs = std::filesystem;
using namespace itemgrouptest;

namespace {

// Two frames whose bounds together are 100 x 50, a 40 x 40 frame, a text
// frame, and the master spread "Named" with two items.
const char* kDocJson = R"({
  "format": "corvane-layout", "version": 1,
  "pageSetup": {"width": 600, "height": 800, "pagesPerSpread": 1},
  "layers": [{"name": "Layer 1"}],
  "masters": [{"prefix": "B", "name": "Named", "pages": [{"size": [600, 800]}],
               "items": [{"type": "frame", "bounds": [20, 20, 80, 80]},
                         {"type": "frame", "bounds": [100, 20, 180, 80]}]}],
  "spreads": [
    {"pages": [{"size": [600, 800]}],
     "items": [{"type": "frame", "bounds": [100, 100, 160, 150]},
               {"type": "frame", "bounds": [140, 120, 200, 130]},
               {"type": "frame", "bounds": [300, 300, 340, 340]},
               {"type": "frame", "content": "text", "bounds": [50, 600, 300, 700],
                "text": {"paragraphs": [{"runs": [{"text": "Hello world"}]}]}}]}
  ]
})";

// Three pages: two frames, one 80 wide, one 10 wide.
const char* kThreePagesJson = R"({
  "format": "corvane-layout", "version": 1,
  "pageSetup": {"width": 600, "height": 800, "pagesPerSpread": 1},
  "layers": [{"name": "Layer 1"}],
  "spreads": [
    {"pages": [{"size": [600, 800]}], "items": [{"type": "frame", "bounds": [100, 100, 200, 150]},
                                                 {"type": "frame", "bounds": [150, 200, 250, 300]}]},
    {"pages": [{"size": [600, 800]}], "items": [{"type": "frame", "bounds": [50, 50, 130, 90]}]},
    {"pages": [{"size": [600, 800]}], "items": [{"type": "frame", "bounds": [0, 0, 10, 10]}]}
  ]
})";

// One page with one 30-wide frame, and one with nothing.
const char* kOnePageJson = R"({
  "format": "corvane-layout", "version": 1,
  "pageSetup": {"width": 600, "height": 800, "pagesPerSpread": 1},
  "layers": [{"name": "Layer 1"}],
  "spreads": [{"pages": [{"size": [600, 800]}], "items": [{"type": "frame", "bounds": [0, 0, 30, 20]}]}]
})";
// The page is valid but has no items, which the import has to report as a failure in words.
const char* kEmptyPageJson = R"({
  "format": "corvane-layout", "version": 1,
  "pageSetup": {"width": 600, "height": 800, "pagesPerSpread": 1},
  "layers": [{"name": "Layer 1"}],
  "spreads": [{"pages": [{"size": [600, 800]}]}]
})";

// These indexes follow the order of the items in kDocJson and must change with it. The first frame
// spans 100 to 160 across and the second 140 to 200, so together they cover 100 to 200, a width of
// 100.
constexpr int kWide = 0;
constexpr int kSecond = 1;
constexpr int kSquare = 2;
constexpr int kStoryFrame = 3;

InterfacePtr<IDocumentUtils> DocUtils() { return hosttest::Session<IDocumentUtils>(); }

// Tests compare this count before and after a call to find documents that the code opened and left
// open.
int32_t OpenDocCount() {
    InterfacePtr<IApplication> app(GetExecutionContextSession()->QueryApplication());
    InterfacePtr<IDocumentList> docs(app, IID_IDOCUMENTLIST);
    return docs->GetDocCount();
}

// An item without the interface and an item whose file was not set both give an empty path, so the
// tests read an empty path as no item data.
IDFile ItemFile(const UIDRef& item) {
    InterfacePtr<IFileData> data(InstantiateAs<IFileData>(item, IID_ITESSARYITEMFILE));
    return data ? data->GetFile() : IDFile();
}

PMString ItemName(const UIDRef& item) {
    InterfacePtr<IStringData> data(InstantiateAs<IStringData>(item, IID_ITESSARYITEMNAME));
    return data ? data->GetString() : PMString();
}

PMString Plain(const char* text) { return PMString(text, PMString::kNoTranslate); }

// A document opened from a file for a look, closed again at the end.
class OpenedFile {
public:
    // A constructor cannot use ASSERT, which returns from the function, so a failed open is only
    // recorded here and the test goes on.
    explicit OpenedFile(const fs::path& file) {
        EXPECT_EQ(DocUtils()->OpenDocument(IDFile(file.string()), 0, false, &doc_), 0);
    }
    // Closing without saving leaves the file's bytes alone, even when a test has changed the
    // opened document.
    ~OpenedFile() {
        InterfacePtr<IDocFileHandler> handler(DocUtils()->QueryDocFileHandler(doc_));
        if (handler) handler->Close(doc_, 0, false, IDocFileHandler::kCloseWithoutSaving);
    }
    IDataBase* DB() const { return doc_.GetDataBase(); }
    UIDRef Root() const { return UIDRef(DB(), DB()->GetRootUID()); }
    // The page items of the first page.
    UIDList Items() const {
        InterfacePtr<ISpreadList> spreads(InstantiateAs<ISpreadList>(Root()));
        InterfacePtr<ISpread> spread(spreads->QueryNthSpread(0));
        UIDList items(DB());
        // A group is listed as one item and its members are not, which is why tests expect a
        // length of 1 and then count the children.
        spread->GetItemsOnPage(0, &items, false);
        return items;
    }

private:
    UIDRef doc_;
};

// The host is declared first, so it is built before the members that need it and destroyed after
// them, the document fixture included.
class TessarySave : public ::testing::Test {
protected:
    hosttest::TestHost host_{LinkedTessary()};
    fs::path folder_ = hosttest::TestHome::Current() / "saved";
    std::unique_ptr<hosttest::DocumentFixture> doc_;
    InterfacePtr<ITessaryUtils> utils_ = hosttest::Session<ITessaryUtils>();

    void SetUp() override {
        fs::create_directories(folder_);
        doc_ = std::make_unique<hosttest::DocumentFixture>(hosttest::DocumentFixture::Description{kDocJson});
        ASSERT_TRUE(utils_);
    }
    UIDRef Item(int i) const { return doc_->Item(i); }
    UIDRef Root() const { return UIDRef(doc_->DB(), doc_->DB()->GetRootUID()); }
    // The list keeps the order of the given indexes and always belongs to the fixture's own
    // document.
    UIDList List(std::initializer_list<int> indexes) const {
        UIDList list(doc_->DB());
        for (int i : indexes) list.Append(Item(i).GetUID());
        return list;
    }
    void Select(std::initializer_list<int> indexes) {
        InterfacePtr<ISelectionUtils> selection = hosttest::Session<ISelectionUtils>();
        // A failed ASSERT leaves only this helper, not the test that called it, so later failures
        // in a test may start here.
        ASSERT_TRUE(selection->SelectPageItems(List(indexes), ISelectionUtils::kReplace, 0, 0));
    }
    UIDRef Story() const {
        const UIDRef frame = Item(kStoryFrame);
        InterfacePtr<IMultiColumnTextFrame> columns(InstantiateAs<IMultiColumnTextFrame>(frame));
        // The text interface may sit on the frame itself or on its first child, so the child is
        // tried when the frame has none.
        if (!columns) {
            InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(frame));
            columns.reset(InstantiateAs<IMultiColumnTextFrame>(UIDRef(doc_->DB(), node->GetChildUID(0))));
        }
        return UIDRef(doc_->DB(), columns->GetTextModelUID());
    }
    // The master spreads named `name`, and the first one's page items.
    int MasterCount(const char* name, UIDList* items = nullptr) const {
        InterfacePtr<IMasterSpreadList> masters(InstantiateAs<IMasterSpreadList>(Root()));
        int count = 0;
        for (int32_t i = 0; i < masters->GetMasterSpreadCount(); ++i) {
            const UIDRef ref(doc_->DB(), masters->GetNthMasterSpreadUID(i));
            InterfacePtr<IMasterSpread> master(InstantiateAs<IMasterSpread>(ref));
            if (master->GetName() != Plain(name)) continue;
            // Only the first match fills the list, but later matches still count, so a duplicate
            // master shows up as 2 instead of being hidden.
            if (count++ == 0 && items) {
                InterfacePtr<ISpread> spread(InstantiateAs<ISpread>(ref));
                *items = UIDList(doc_->DB());
                spread->GetItemsOnPage(0, items, false);
            }
        }
        return count;
    }
    // The tests make their selection before they call this, since the answers of the suite depend
    // on what is selected.
    InterfacePtr<ITessarySuite> Suite() const { return InterfacePtr<ITessarySuite>(QueryTessarySelectionSuite()); }
};

TEST_F(TessarySave, AFileHoldsOnePageOfTheSelectionsSizeAndMarginWithTheCopiesCentred) {
    struct Case {
        const char* what;
        std::vector<int> items;
        double width, height;  // the page: 0.3 of the shorter side added on every edge
        double groupWidth;
        int children;  // 0: the single copy, not grouped
    };
    // With a shorter side of 50 the margin is 0.3 x 50 = 15, so the page is 100 + 30 by 50 + 30.
    // The square has 0.3 x 40 = 12, which gives 40 + 24 = 64 both ways.
    const Case cases[] = {
        {"100 x 50: 15 points on every edge, wide", {kWide, kSecond}, 130, 80, 100, 2},
        {"40 x 40: 12 points on every edge, wide as well", {kSquare}, 64, 64, 40, 0},
    };
    for (const Case& c : cases) {
        // The name comes from the number of items, giving 2.ty and 1.ty, so the two cases do not
        // write over each other.
        const fs::path file = folder_ / (std::to_string(c.items.size()) + ".ty");
        UIDList items(doc_->DB());
        for (int i : c.items) items.Append(Item(i).GetUID());
        ASSERT_EQ(utils_->SaveFile(items, IDFile(file.string())), 0) << c.what;
        EXPECT_EQ(GetGlobalErrorCode(), 0) << c.what;
        // Each source item has to remember the file, not just the first one of the list.
        for (int i : c.items) EXPECT_EQ(fs::path(ItemFile(Item(i)).GetPath()), file) << c.what;

        OpenedFile saved(file);
        InterfacePtr<IDocument> document(InstantiateAs<IDocument>(saved.Root()));
        EXPECT_NEAR(document->GetPageSetup().pageWidth, c.width, 1e-6) << c.what;
        EXPECT_NEAR(document->GetPageSetup().pageHeight, c.height, 1e-6) << c.what;
        EXPECT_TRUE(document->GetPageSetup().wide) << c.what;
        InterfacePtr<IPageList> pages(InstantiateAs<IPageList>(saved.Root()));
        ASSERT_EQ(pages->GetPageCount(), 1) << c.what;
        const UIDList placed = saved.Items();
        // Two items arrive as one group with two children, while a single item arrives as itself
        // with none, so either way the page holds one item.
        ASSERT_EQ(placed.Length(), 1) << c.what;
        EXPECT_EQ(ChildCount(placed.GetRef(0)), c.children) << c.what;
        const PMRect page = Bounds(UIDRef(saved.DB(), pages->GetNthPageUID(0)));
        const PMRect group = Bounds(placed.GetRef(0));
        EXPECT_NEAR(group.GetCenter().X(), page.GetCenter().X(), 1e-6) << c.what;
        EXPECT_NEAR(group.GetCenter().Y(), page.GetCenter().Y(), 1e-6) << c.what;
        EXPECT_NEAR(group.Width(), c.groupWidth, 1e-6) << c.what;
    }
    // The item data is one undo step of its own.
    InterfacePtr<ICommandProcessor> processor = hosttest::Session<ICommandProcessor>();
    // The square was saved last, so a single undo takes away its file path and leaves the path of
    // the earlier save on the first frame.
    ASSERT_TRUE(processor->Undo(doc_->DB()));
    EXPECT_TRUE(ItemFile(Item(kSquare)).GetPath().empty());
    EXPECT_FALSE(ItemFile(Item(kWide)).GetPath().empty());
}

TEST_F(TessarySave, ANewFileTakesTheSourcesPropertiesWhenAskedAndItsValuePairAlways) {
    // The second keyword is empty on purpose: the comparison of the whole set fails if the copy
    // drops blank entries.
    DocumentPropertySet source{Plain("Spring catalogue"), Plain("Brenmoor"), {Plain("shoes"), Plain("")},
                               {Plain("print")}};
    InterfacePtr<IDocumentProperties>(InstantiateAs<IDocumentProperties>(Root()))->Set(source);
    InterfacePtr<IDocument> document(InstantiateAs<IDocument>(Root()));
    InterfacePtr<IIntPairData>(InstantiateAs<IIntPairData>(document->GetDocWorkSpace()))->Set(12, -3);
    // The setting is kept here and put back after the refused save, because both the loop and that
    // save overwrite it.
    const uint8_t asked = TessaryPrefs().copyDocumentSettings;
    // With the setting on, the saved file must carry the whole source set; with it off, an empty
    // one. The value pair is expected as 12 and -3 in both rounds.
    const struct {
        uint8_t copy;
        DocumentPropertySet expected;  // a new document's own is empty
    } cases[] = {{1, source}, {0, {}}};
    for (const auto& c : cases) {
        TessaryPrefs().copyDocumentSettings = c.copy;
        const fs::path file = folder_ / ("props" + std::to_string(c.copy) + ".ty");
        // The cast makes a failure message print the setting as a number, since a uint8_t would be
        // streamed as a character.
        ASSERT_EQ(utils_->SaveFile(List({kWide}), IDFile(file.string())), 0) << int(c.copy);
        OpenedFile saved(file);
        EXPECT_EQ(InterfacePtr<IDocumentProperties>(InstantiateAs<IDocumentProperties>(saved.Root()))->Get(),
                  c.expected)
            << int(c.copy);
        InterfacePtr<IDocument> savedDoc(InstantiateAs<IDocument>(saved.Root()));
        InterfacePtr<IIntPairData> pair(InstantiateAs<IIntPairData>(savedDoc->GetDocWorkSpace()));
        EXPECT_EQ(pair->GetFirst(), 12) << int(c.copy);
        EXPECT_EQ(pair->GetSecond(), -3) << int(c.copy);
    }

    // A refused copy of the properties fails the save: no file, no item data.
    TessaryPrefs().copyDocumentSettings = 1;
    const fs::path refused = folder_ / "Refused.ty";
    const int32_t docs = OpenDocCount();
    {
        // The refusal lasts until the end of this block, so only this one save is affected by it.
        RefuseTessaryCommands refuse(kSetDocumentPropertiesCmdBoss);
        EXPECT_NE(utils_->SaveFile(List({kSquare}), IDFile(refused.string())), 0);
        // Clears the error of the expected failure, so that it cannot carry over into the steps
        // that follow.
        ClearGlobalErrorCode();
    }
    TessaryPrefs().copyDocumentSettings = asked;
    EXPECT_FALSE(fs::exists(refused));
    EXPECT_TRUE(ItemFile(Item(kSquare)).GetPath().empty());
    // The new document made for the save must be closed again when the save fails halfway.
    EXPECT_EQ(OpenDocCount(), docs);
}

TEST_F(TessarySave, AFailedSaveKeepsTheOldFileAndWritesNoItemData) {
    const fs::path locked = folder_ / "locked";
    fs::create_directories(locked);
    const fs::path old = locked / "Old.ty";
    SaveDescriptionAs(kOnePageJson, old);
    const std::vector<uint8_t> before = FileBytes(old);
    const int32_t docs = OpenDocCount();
    {
        // Read and execute let the existing file be reached, but nothing can be created, replaced
        // or removed in the folder.
        fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
        hosttest::ReadOnlyFolders guard;
        // Where the account can write in spite of the mode, the save would succeed and the test
        // would prove nothing, so it is skipped after unlocking the folder.
        if (!guard.Hold(locked.string())) {
            fs::permissions(locked, fs::perms::owner_all);
            GTEST_SKIP() << "the folder stays writable";
        }
        EXPECT_NE(utils_->SaveFile(List({kWide, kSecond}), IDFile(old.string())), 0);
        ClearGlobalErrorCode();
    }
    fs::permissions(locked, fs::perms::owner_all);
    // Comparing all bytes also catches a file that was cut short or partly written before the
    // failure.
    EXPECT_EQ(FileBytes(old), before);
    EXPECT_TRUE(ItemFile(Item(kWide)).GetPath().empty());
    EXPECT_EQ(OpenDocCount(), docs);  // the new document went again
}

TEST_F(TessarySave, AFileThatIsOpenAsADocumentIsNotSavedOver) {
    const fs::path open = folder_ / "Open.ty";
    SaveDescriptionAs(kOnePageJson, open);
    const std::vector<uint8_t> before = FileBytes(open);
    // Holds the file open as a document until the end of the test, which is the condition the save
    // must notice.
    OpenedFile held(open);
    hosttest::LoadUIScript(R"([ { "alert": { "kind": "error", "contains": "open" }, "press": 1 } ])");
    // The exact value 1 is checked here, where other failures in these tests only have to differ
    // from 0.
    EXPECT_EQ(utils_->SaveFile(List({kWide}), IDFile(open.string())), 1);
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    EXPECT_EQ(AlertCount(), 1u);
    EXPECT_EQ(FileBytes(open), before);
    EXPECT_TRUE(ItemFile(Item(kWide)).GetPath().empty());
}

TEST_F(TessarySave, AMasterSpreadIsMadeOnceAndReusedEmptied) {
    // No master named Group exists in the document yet, so this first save has to make it.
    ASSERT_EQ(utils_->SaveMaster(List({kWide, kSecond}), Plain("Group")), 0);
    UIDList items;
    ASSERT_EQ(MasterCount("Group", &items), 1);
    ASSERT_EQ(items.Length(), 1);
    EXPECT_EQ(ChildCount(items.GetRef(0)), 2);
    EXPECT_EQ(ItemName(Item(kWide)), Plain("Group"));
    // A save to a master records the name on the items but no file, so the two kinds of item data
    // stay apart.
    EXPECT_TRUE(ItemFile(Item(kWide)).GetPath().empty());

    // The second save goes to the same name with a single item. One master, holding one ungrouped
    // item 40 wide, shows that the old group was removed first.
    ASSERT_EQ(utils_->SaveMaster(List({kSquare}), Plain("Group")), 0);
    ASSERT_EQ(MasterCount("Group", &items), 1);
    ASSERT_EQ(items.Length(), 1);
    EXPECT_EQ(ChildCount(items.GetRef(0)), 0);
    EXPECT_NEAR(Bounds(items.GetRef(0)).Width(), 40, 1e-6);

    // One undo step brings the first group back.
    InterfacePtr<ICommandProcessor> processor = hosttest::Session<ICommandProcessor>();
    // The same step also takes the name off the square, so emptying the master, copying and
    // writing the item data are undone together.
    ASSERT_TRUE(processor->Undo(doc_->DB()));
    ASSERT_EQ(MasterCount("Group", &items), 1);
    ASSERT_EQ(items.Length(), 1);
    EXPECT_EQ(ChildCount(items.GetRef(0)), 2);
    EXPECT_TRUE(ItemName(Item(kSquare)).IsEmpty());
}

TEST_F(TessarySave, SavingToAnExistingMasterAsksAndDecliningLeavesIt) {
    Select({kWide, kSecond});
    InterfacePtr<ITessarySuite> suite = Suite();
    ASSERT_TRUE(suite);
    // Taken after selecting and before the first dialog, so that declining can be shown to leave
    // the whole document as it was.
    const auto before = hosttest::Snapshot(doc_->DB());
    // Dialog 252 asks for the name and 253 asks before an existing master is replaced. The items
    // have no saved name yet, so the suggestion is "Untitled".
    hosttest::LoadUIScript(R"([
      { "dialog": 252, "plugin": "0x129A00", "do": [ { "check": "0x129A23", "text": "Untitled" },
          { "set": "0x129A23", "text": "Named" }, { "press": "kOKButtonWidgetID" } ] },
      { "dialog": 253, "plugin": "0x129A00", "do": [ { "press": "kCancelButtonWidgetID" } ] } ])");
    suite->SaveMaster();
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    EXPECT_EQ(hosttest::Snapshot(doc_->DB()), before);

    hosttest::LoadUIScript(R"([
      { "dialog": 252, "plugin": "0x129A00", "do": [ { "set": "0x129A23", "text": "Named" },
          { "press": "kOKButtonWidgetID" } ] },
      { "dialog": 253, "plugin": "0x129A00", "do": [ { "press": "kOKButtonWidgetID" } ] } ])");
    suite->SaveMaster();
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    UIDList items;
    ASSERT_EQ(MasterCount("Named", &items), 1);
    // The master came with two separate frames. One item with two children can only be the new
    // group, so the old frames are gone.
    ASSERT_EQ(items.Length(), 1);
    EXPECT_EQ(ChildCount(items.GetRef(0)), 2);
    // The next save suggests the name.
    hosttest::LoadUIScript(R"([ { "dialog": 252, "plugin": "0x129A00", "do": [
        { "check": "0x129A23", "text": "Named" }, { "press": "kCancelButtonWidgetID" } ] } ])");
    suite->SaveMaster();
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
}

TEST_F(TessarySave, TheNameDialogCannotBeConfirmedEmpty) {
    // The first OK, pressed with an empty name, has to leave the dialog open, because the script
    // goes on setting a name in the same dialog.
    hosttest::LoadUIScript(R"([ { "dialog": 252, "plugin": "0x129A00", "do": [
        { "set": "0x129A23", "text": "" }, { "press": "kOKButtonWidgetID" },
        { "set": "0x129A23", "text": "Later" }, { "press": "kOKButtonWidgetID" } ] } ])");
    EXPECT_EQ(AskTessaryMasterName(Plain("First")), Plain("Later"));
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    hosttest::LoadUIScript(R"([ { "dialog": 252, "plugin": "0x129A00", "do": [
        { "press": "kCancelButtonWidgetID" } ] } ])");
    // Cancelling gives an empty name. As OK does not accept one, a caller can tell the two apart
    // by the text alone.
    EXPECT_TRUE(AskTessaryMasterName(Plain("First")).IsEmpty());
}

TEST_F(TessarySave, TheSaveCommandSuggestsTheFileTheItemsWereSavedTo) {
    Select({kWide, kSecond});
    InterfacePtr<ITessarySuite> suite = Suite();
    const fs::path file = folder_ / "Chosen.ty";
    // The first round really saves, which puts the path on both items; the second only opens the
    // chooser to see what it suggests.
    hosttest::LoadUIScript(R"([ { "choose": "save", "file": ")" + file.string() + R"(" } ])");
    suite->SaveFile();
    hosttest::LoadUIScript(R"([ { "choose": "save", "cancel": true } ])");
    suite->SaveFile();
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    // Events of both scripts are still there, since loading a new script does not clear them, so
    // the first chooser is at 0 and the second at 1.
    const auto choosers = hosttest::UIEvents(host::ui::UIEvent::Kind::Chooser);
    ASSERT_EQ(choosers.size(), 2u);
    EXPECT_EQ(choosers[0].defaultName, "Untitled");
    // Only the file name is suggested, not the full path that the items carry.
    EXPECT_EQ(choosers[1].defaultName, "Chosen.ty");
    EXPECT_TRUE(fs::exists(file));
}

TEST_F(TessarySave, ATextSelectionOffersOnlyImportingAndImportReplacesTheSelectedText) {
    const fs::path one = folder_ / "One.ty";
    SaveDescriptionAs(kOnePageJson, one);
    InterfacePtr<ISelectionUtils> selection = hosttest::Session<ISelectionUtils>();
    // The range from 0 to 5 is the word "Hello" of "Hello world".
    ASSERT_TRUE(selection->SelectTextRange(Story(), 0, 5));
    InterfacePtr<ITessarySuite> suite = Suite();
    ASSERT_TRUE(suite);
    // Text can take an import as an anchored item, but it offers no page items that could be
    // saved.
    EXPECT_EQ(suite->CanSaveFile(), 0);
    EXPECT_EQ(suite->CanSaveMaster(), 0);
    EXPECT_EQ(suite->CanImportFile(), 1);
    EXPECT_EQ(suite->CanImportMaster(), 1);
    // A one-page file asks for no page.
    hosttest::LoadUIScript(R"([ { "choose": "open", "file": ")" + one.string() + R"(" } ])");
    suite->ImportFile();
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    EXPECT_TRUE(hosttest::UIEvents(host::ui::UIEvent::Kind::Dialog).empty());
    InterfacePtr<ITextModel> text(InstantiateAs<ITextModel>(Story()));
    // The story had 11 characters and a final mark, 12 in all. Taking out 5 and putting in one
    // anchor leaves 12 - 5 + 1 = 8.
    EXPECT_EQ(text->TotalLength(), 8);  // the anchor, " world" and the final mark
    // U+FFFC is Unicode's object replacement character, which stands in the text where the
    // anchored item sits.
    EXPECT_EQ(text->GetChar(0), char16_t(0xFFFC));
    EXPECT_EQ(text->GetChar(1), u' ');
}

TEST_F(TessarySave, AMultiPageFileAsksForThePageAndAnOpenFileStaysOpen) {
    const fs::path three = folder_ / "Three.ty";
    SaveDescriptionAs(kThreePagesJson, three);
    // The user has the file open, with a change not saved yet.
    OpenedFile held(three);
    InterfacePtr<IDocument> heldDoc(InstantiateAs<IDocument>(held.Root()));
    const UIDRef heldItem = held.Items().GetRef(0);
    // The move marks the open document as modified. If the page chooser closed or reloaded it,
    // this change would be lost and the checks after the dialog would fail.
    ASSERT_EQ(hosttest::Session<ITransformUtils>()->MoveItems(UIDList(heldItem), PMPoint(5, 0)), 0);
    ASSERT_TRUE(heldDoc->IsModified());

    // The list shows page numbers from 1 but selects by index from 0, so index 2 reads "3". The
    // last choice, index 1, is the second page and comes back as 1.
    hosttest::LoadUIScript(R"([ { "dialog": 251, "plugin": "0x129A00", "do": [
        { "check": "0x129A1D", "select": 0, "selectText": "1" },
        { "set": "0x129A1D", "select": 2 }, { "check": "0x129A1D", "select": 2, "selectText": "3" },
        { "set": "0x129A1D", "select": 1 }, { "press": "kOKButtonWidgetID" } ] } ])");
    const TessaryPageChoice choice = ChooseTessaryPage(IDFile(three.string()));
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    EXPECT_TRUE(choice.goOn);
    EXPECT_EQ(choice.page, 1);
    EXPECT_TRUE(heldDoc->IsModified());
    // Reaching the item through its old reference shows that the document is still open with the
    // same contents.
    EXPECT_TRUE(InterfacePtr<IHierarchy>(InstantiateAs<IHierarchy>(heldItem)) != nullptr);

    hosttest::LoadUIScript(R"([ { "dialog": 251, "plugin": "0x129A00", "do": [
        { "press": "kCancelButtonWidgetID" } ] } ])");
    // Only goOn tells that the user cancelled, so callers have to look at it before they use the
    // page.
    EXPECT_FALSE(ChooseTessaryPage(IDFile(three.string())).goOn);
}

TEST_F(TessarySave, TheImportCommandPlacesTheChosenPageAndTellsAFailureInWords) {
    const fs::path three = folder_ / "Three.ty";
    const fs::path empty = folder_ / "Empty.ty";
    SaveDescriptionAs(kThreePagesJson, three);
    SaveDescriptionAs(kEmptyPageJson, empty);
    Select({kSquare});
    InterfacePtr<ITessarySuite> suite = Suite();
    const int32_t docs = OpenDocCount();
    // Index 1 is the second page, whose only frame runs from 50 to 130. The placed group must
    // therefore be 80 wide, while the frames of the other pages are 100 and 10 wide.
    hosttest::LoadUIScript(R"([ { "choose": "open", "file": ")" + three.string() + R"(" },
      { "dialog": 251, "plugin": "0x129A00", "do": [ { "set": "0x129A1D", "select": 1 },
          { "press": "kOKButtonWidgetID" } ] } ])");
    suite->ImportFile();
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    // This file was not open beforehand, so the count must return to its old value, unlike the
    // case where the user holds the file open.
    EXPECT_EQ(OpenDocCount(), docs);  // the file the page chooser opened went again
    const UID group = utils_->GetPlacedGroupUID(Item(kSquare));
    ASSERT_TRUE(group.IsValid());
    EXPECT_NEAR(Bounds(UIDRef(doc_->DB(), group)).Width(), 80, 1e-6);

    // Taken after the successful import, so the comparison at the end concerns the failing one
    // alone.
    const auto before = hosttest::Snapshot(doc_->DB());
    // The empty file has a single page, so no page dialog is scripted and the alert follows the
    // chooser directly.
    hosttest::LoadUIScript(R"([ { "choose": "open", "file": ")" + empty.string() + R"(" },
      { "alert": { "kind": "error", "contains": "holds no page items" }, "press": 1 } ])");
    suite->ImportFile();
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    EXPECT_EQ(AlertCount(), 1u);
    EXPECT_EQ(hosttest::Snapshot(doc_->DB()), before);
}

TEST_F(TessarySave, TheMenuActionsFollowTheSuiteAndRunIt) {
    // The order matters, because the lists of states below are compared by position: two imports,
    // two saves, then the preferences.
    const std::vector<ActionID> actions = {ActionID{kTessaryImportFileAction}, ActionID{kTessaryImportMasterAction},
                                           ActionID{kTessarySaveFileAction}, ActionID{kTessarySaveMasterAction},
                                           ActionID{kTessaryPrefsAction}};
    auto states = [&] {
        std::vector<int> out;
        for (const auto& r : host::ui::ReadActionStates(actions)) out.push_back(r.state);
        return out;
    };
    InterfacePtr<ISelectionUtils> selection = hosttest::Session<ISelectionUtils>();
    ASSERT_TRUE(selection->SelectTextRange(Story(), 0, 5));
    // With text selected the two save actions are off, which matches what the suite itself answers
    // for text. The preferences stay available.
    EXPECT_EQ(states(), (std::vector<int>{1, 1, 0, 0, 1}));
    Select({kWide});
    // One selected frame is enough to turn on both save actions.
    EXPECT_EQ(states(), (std::vector<int>{1, 1, 1, 1, 1}));
    hosttest::LoadUIScript(R"([ { "dialog": 252, "plugin": "0x129A00", "do": [
        { "press": "kCancelButtonWidgetID" } ] } ])");
    // Runs the action as the menu would; the name dialog recorded below shows that it reached the
    // command for saving a master.
    EXPECT_TRUE(host::ui::PerformMenuAction(ActionID{kTessarySaveMasterAction}));
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    const auto dialogs = hosttest::UIEvents(host::ui::UIEvent::Kind::Dialog);
    ASSERT_FALSE(dialogs.empty());
    EXPECT_EQ(dialogs.back().subject, "dialog 0x129A00/252");
    EXPECT_EQ(dialogs.back().detail, "cancelled");
}

TEST_F(TessarySave, AFailedCopySavesNothingAndWritesNoItemData) {
    const fs::path kept = folder_ / "Kept.ty";
    SaveDescriptionAs(kOnePageJson, kept);
    const std::vector<uint8_t> bytes = FileBytes(kept);
    const int32_t docs = OpenDocCount();
    // Covers the whole document, so that traces of a half-made master or item data would be found
    // even where no separate check looks for them.
    const auto before = hosttest::Snapshot(doc_->DB());
    {
        // Refusing the duplicate command makes both kinds of save fail at the copy, after the
        // target may already have been prepared.
        RefuseTessaryCommands refuse(kDuplicateItemsCmdBoss);
        EXPECT_NE(utils_->SaveFile(List({kWide, kSecond}), IDFile(kept.string())), 0);
        // Cleared between the two saves, so that the second fails through the refused copy and not
        // through an error left by the first.
        ClearGlobalErrorCode();
        EXPECT_NE(utils_->SaveMaster(List({kWide, kSecond}), Plain("Fresh")), 0);
        ClearGlobalErrorCode();
    }
    // The existing file must not be replaced by a document whose items were not copied.
    EXPECT_EQ(FileBytes(kept), bytes);
    EXPECT_EQ(OpenDocCount(), docs);
    // A new master that was made before the copy failed must not remain behind.
    EXPECT_EQ(MasterCount("Fresh"), 0);
    EXPECT_TRUE(ItemFile(Item(kWide)).GetPath().empty());
    EXPECT_TRUE(ItemName(Item(kWide)).IsEmpty());
    EXPECT_EQ(hosttest::Snapshot(doc_->DB()), before);
}

}  // namespace
