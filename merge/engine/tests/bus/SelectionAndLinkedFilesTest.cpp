// Bus requests about the user's selection, answered through the frame
// suite (580, 581, 583), and the update of a document's linked files with its
// resource check (1220, 1264).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "CmdUtils.h"
#include "DocumentFixture.h"
#include "GlobalErrorCode.h"
#include "ICommand.h"
#include "IHierarchy.h"
#include "IImportResourceCmdData.h"
#include "IPlaceItemCmdData.h"
#include "ISelectionUtils.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PlaceIDs.h"
#include "UIDList.h"
#include "bus/ModuleCallBlock.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "core/tests/LinkedCorvane.h"
#include "docops/items/PlacedFileLinks.h"
#include "QueryCallSupport.h"
#include "engine/bus/in/MergeDispatcher.h"
#include "engine/bus/in/queries/inline/LinkedFilesCheck.h"
#include "engine/bus/in/queries/inline/SelectionRequests.h"
#include "engine/run/output/RequestHooks.h"
#include "engine/state/ProblemLists.h"
#include "engine/state/VNCVMergeState.h"
#include "links/ItemVarLink.h"
#include "links/VarLinkRec.h"
#include "memory/Handles.h"
#include "records/settings/MergeModuleMode.h"
#include "records/sources/RecordEngine.h"

namespace {

namespace fs = std::filesystem;

using querytest::Call;
using querytest::FromPascal;
using querytest::PutPascal;

// Three graphic frames, the second and third in a group.
const char* const kFrames = R"({"format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}],
  "spreads": [{"pages": [{"size": [612, 792]}], "items": [
    {"type": "frame", "content": "graphic", "bounds": [10, 10, 60, 60]},
    {"type": "group", "items": [
      {"type": "frame", "content": "graphic", "bounds": [100, 10, 150, 60]},
      {"type": "frame", "content": "graphic", "bounds": [200, 10, 250, 60]}]},
    {"type": "frame", "content": "graphic", "bounds": [300, 10, 350, 60]}]}]})";

// Base fixture for the selection tests and, through LinkedFiles, for the relink tests. The merge
// state, engine status, preferences, request hooks and module mode are globals shared by the whole
// process, so the destructor puts them back; without that, one test's changes would reach the
// next.
class WithFrames : public mergetest::WithCorvane {
protected:
    WithFrames() {
        ResetMergeState();
        EngineStatus = 0;
        // The base constructor runs before a derived one, so this copy is taken before LinkedFiles
        // overwrites the search paths.
        savedPrefs_ = AppPrefs();
    }
    // The members are still alive while this body runs, so the selection is dropped before the
    // document that owns the selected items goes away.
    ~WithFrames() override {
        if (utils) utils->DeselectAll();
        AppPrefs() = savedPrefs_;
        RequestHooks() = DriverRequestHooks{};
        MergeModuleMode = 0;
        ResetMergeState();
        EngineStatus = 0;
        ClearGlobalErrorCode();
    }
    // Item counts the top-level items of the spread, so the group is a single item at index 1 and
    // the frame after it is at 2. The frames inside the group have no index here; Inner reaches
    // them through the hierarchy.
    UIDRef First() const { return doc.Item(0); }
    UIDRef Group() const { return doc.Item(1); }
    UIDRef Last() const { return doc.Item(2); }
    UIDList List(std::initializer_list<UIDRef> items) const {
        UIDList list(doc.DB());
        for (const UIDRef& item : items) list.Append(item.GetUID());
        return list;
    }
    // Stores a link with the given key on an item. An ASSERT in a helper leaves only the helper,
    // so a failed store is reported but the calling test runs on.
    static void Link(const UIDRef& item, const char* key) {
        dbLinkRec link{};
        PutPascal(link.key, key);
        PutPascal(link.extractionRecord, "Photo");
        ASSERT_EQ(StoreVarLinkOnItem(item, &link), 0);
    }
    // Reads the selection back through the handler of 580. Groups are kept because a selected
    // group would otherwise be missing from the answer, and with nothing selected the list stays
    // empty as constructed.
    UIDList Selected() const {
        UIDList items;
        Call call;
        call.args.flag[0] = 1;  // groups kept
        call.Set(1, &items);
        GetSelectedItems(call.View());
        return items;
    }

    // Members are built in this order and destroyed in reverse, so the document is open before the
    // constructor body runs and closes only after utils is released.
    hosttest::DocumentFixture doc{hosttest::DocumentFixture::Description{kFrames}};
    InterfacePtr<ISelectionUtils> utils{GetExecutionContextSession(), IID_ISELECTIONUTILS};
    VNCVAppPrefsRec savedPrefs_{};
};

TEST_F(WithFrames, SelectedItemsComeFromTheFrameSuiteWithGroupsKeptOnlyWhenAsked) {
    ASSERT_TRUE(utils);
    // The list starts with an entry so that a list left alone can be told from one that was
    // emptied.
    UIDList stale = List({Last()});
    Call none;
    none.Set(1, &stale);
    EXPECT_EQ(GetSelectedItems(none.View()), 0) << "nothing selected: no suite";
    EXPECT_EQ(stale, List({Last()})) << "the list is left as it was";
    EXPECT_EQ(GetSelectedItems(Call{}.View()), 0) << "without a1";

    // The selection is made in an order other than that of the document, and the expected lists
    // below name the items in this same order.
    ASSERT_TRUE(utils->SelectPageItems(List({Last(), Group(), First()}), ISelectionUtils::kReplace, 0, 0));
    struct Row {
        uint8_t keepGroups;
        UIDList expected;
    };
    // Without groups the group is dropped, not replaced by the two frames inside it: three
    // selected items give two in the first row and three in the second.
    const Row rows[] = {{0, List({Last(), First()})}, {1, List({Last(), Group(), First()})}};
    for (const Row& row : rows) {
        // The list starts with the group in it. The first row expects no group at all, which shows
        // that the handler replaces the contents and does not append to them.
        UIDList items = List({Group()});
        Call call;
        call.args.flag[0] = row.keepGroups;
        call.Set(1, &items);
        EXPECT_EQ(GetSelectedItems(call.View()), 0);
        EXPECT_EQ(items, row.expected) << "keep groups " << int(row.keepGroups);
    }

    // The row of the dispatcher reaches the same work.
    UIDList items;
    // The record is zeroed, so flag 0 is off and the groups are dropped, as in the first row
    // above. param counts from 0, so param[0] is a1.
    ModuleArgsRecord args{};
    args.param[0] = &items;
    ModuleReplyRecord reply{};
    ModuleCallBlock block{-1, 580, &reply, &args};
    DispatchMergeCommand(&block);
    EXPECT_EQ(block.result, 0);
    EXPECT_EQ(reply.status, 0);
    EXPECT_EQ(items, List({Last(), First()}));
}

TEST_F(WithFrames, TheFrameLinkOfTheFirstLinkedItemIsDecoded) {
    ASSERT_TRUE(utils);
    Link(Last(), "42");
    Link(First(), "7");
    dbLinkRec link{};
    // The handle is created here and released at the end of the test, since the same record is
    // passed to several calls.
    link.auxKey = NewHandle(0);
    // 9 is a marker that differs from the two states the handler is seen to write, 0 for a decoded
    // link and -1 for none, so an untouched record can be recognised.
    link.loadState = 9;
    // The order decides the answer: the group has no link and is passed over, the last frame gives
    // "42", and the "7" of the first frame is not reached.
    UIDList items = List({Group(), Last(), First()});
    Call call;
    call.Set(1, &items);
    call.Set(2, &link);
    EXPECT_EQ(GetSelectedFrameVarLink(call.View()), 0) << "nothing selected";
    EXPECT_EQ(link.loadState, 9) << "no suite, so the record is not touched";

    // Some selection must exist before the handler does any work. Selecting the first frame, whose
    // key is "7", shows that the selection opens the way while the list supplies the link.
    ASSERT_TRUE(utils->SelectPageItems(List({First()}), ISelectionUtils::kReplace, 0, 0));
    EXPECT_EQ(GetSelectedFrameVarLink(call.View()), 0);
    EXPECT_EQ(link.loadState, 0);
    EXPECT_EQ(FromPascal(link.key), "42") << "the first item of the list with a link, not the selected one";
    EXPECT_EQ(FromPascal(link.extractionRecord), "Photo");
    EXPECT_EQ(Selected(), List({First()})) << "flag0 0 keeps the selection";

    UIDList unlinked = List({Group()});
    Call without;
    without.Set(1, &unlinked);
    without.Set(2, &link);
    without.args.flag[0] = 1;
    // The return value is 0 here too, so a caller has to read loadState to learn that no link was
    // found.
    EXPECT_EQ(GetSelectedFrameVarLink(without.View()), 0);
    EXPECT_EQ(link.loadState, -1) << "no item carries a link";
    EXPECT_EQ(Selected(), List({Group()})) << "flag0 selects the items again";

    Call noList;
    noList.Set(2, &link);
    // The group is still selected at this point, so it is the absent list alone that leaves the
    // record untouched.
    link.loadState = 9;
    EXPECT_EQ(GetSelectedFrameVarLink(noList.View()), 0);
    EXPECT_EQ(link.loadState, 9);
    Call noRecord;
    noRecord.Set(1, &items);
    EXPECT_EQ(GetSelectedFrameVarLink(noRecord.View()), 0);
    DisposeHandle(link.auxKey);
}

// 583 takes the links off the listed items through the frame suite, which
// needs page items selected, and selects the listed items again.
TEST_F(WithFrames, TheDataTagsOfTheListedItemsAreRemoved) {
    ASSERT_TRUE(utils);
    // An item counts as linked only if the load answers 0 and the record's state is 0 as well. The
    // load may leave a handle in auxKey, which is released on each call.
    const auto linked = [](const UIDRef& item) {
        dbLinkRec link{};
        const int16_t loaded = LoadVarLinkFromItem(item, &link);
        if (link.auxKey) DisposeHandle(link.auxKey);
        return loaded == 0 && link.loadState == 0;
    };
    Link(First(), "7");
    Link(Last(), "42");
    UIDList items = List({Last(), First()});
    EXPECT_EQ(querytest::SendToMerge(583, &items), 0) << "nothing selected";
    EXPECT_TRUE(linked(First()) && linked(Last())) << "without the suite nothing is removed";
    const UIDList* none = nullptr;
    EXPECT_EQ(querytest::SendToMerge(583, none), 0);

    // The selected group is not among the listed items. It only meets the need for a selection,
    // and afterwards the selection is the list itself.
    ASSERT_TRUE(utils->SelectPageItems(List({Group()}), ISelectionUtils::kReplace, 0, 0));
    EXPECT_EQ(querytest::SendToMerge(583, &items), 0);
    EXPECT_FALSE(linked(First()));
    EXPECT_FALSE(linked(Last()));
    EXPECT_EQ(Selected(), items);
}

// A picture placed from a folder of the test's own, then moved away; the
// asset search finds a file of the same name in a search folder.
class LinkedFiles : public WithFrames {
protected:
    // The process id in the folder name keeps test processes running side by side apart, and
    // clearing the folder first removes what an earlier process with the same id may have left.
    LinkedFiles() {
        dir = fs::temp_directory_path() / ("corvane-relink-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "old");
        fs::create_directories(dir / "search");
        for (const char* name : {"a.png", "b.png", "c.png"})
            fs::copy_file(std::string(ENGINE_FIXTURE_DIR) + "/frame-picture.png", dir / "old" / name);
        // Every search path is cleared before the first is set, so the machine's own preferences
        // cannot lead the search to a file outside this test.
        std::memset(AppPrefs().searchPaths, 0, sizeof AppPrefs().searchPaths);
        std::snprintf(AppPrefs().searchPaths[0], sizeof AppPrefs().searchPaths[0], "%s",
                      (dir / "search").c_str());
    }
    ~LinkedFiles() override { fs::remove_all(dir); }

    // If the group offers no hierarchy the reference carries an invalid UID instead of a null
    // pointer being followed.
    UIDRef Inner(int index) const {
        InterfacePtr<IHierarchy> group(InstantiateAs<IHierarchy>(Group()));
        return UIDRef(doc.DB(), group ? group->GetChildUID(index) : kInvalidUID);
    }
    // Placing takes two commands: the import leaves the new item in its own item list, and the
    // second command puts that item into the frame. The import's result is checked first because
    // its list is read right after.
    bool Place(const UIDRef& frame, const fs::path& path) {
        CmdUtils::SequenceContext seq;
        InterfacePtr<ICommand> import(CmdUtils::CreateCommand(kImportResourceCmdBoss));
        import->SetItemList(UIDList(doc.DB()));
        InterfacePtr<IImportResourceCmdData> data(import, IID_IIMPORTRESOURCECMDDATA);
        data->Set(doc.DB(), IDFile(path.string()), 0);
        if (CmdUtils::ProcessCommand(import) != 0) return false;
        InterfacePtr<ICommand> place(CmdUtils::CreateCommand(kPlaceItemInGraphicFrameCmdBoss));
        place->SetItemList(UIDList(doc.DB()));
        InterfacePtr<IPlaceItemCmdData> placeData(place, IID_IPLACEITEMCMDDATA);
        placeData->Set(doc.DB(), frame.GetUID(), import->GetItemList().At(0), 0);
        return CmdUtils::ProcessCommand(place) == 0;
    }
    // The state starts at -1, so a call that writes nothing cannot pass for 0, a file in its
    // place, or 2, a missing one. The name is the full path.
    std::pair<int32_t, std::string> Placed(const UIDRef& frame) {
        int32_t state = -1;
        PStr255 name = {};
        GetPlacedFileName(frame, &state, name);
        return {state, FromPascal(name)};
    }
    // a.png (first frame, unlinked) and b.png (group's first frame, with a
    // variable link) are found in the search folder; c.png (last frame) is
    // found nowhere.
    void Arrange() {
        // The files have to be placed while they are still in the old folder; moving them first
        // would make the import fail.
        ASSERT_TRUE(Place(First(), dir / "old" / "a.png"));
        ASSERT_TRUE(Place(Inner(0), dir / "old" / "b.png"));
        ASSERT_TRUE(Place(Last(), dir / "old" / "c.png"));
        Link(Inner(0), "1");
        // A move, not a copy: the placed path must stop existing while a file of the same name
        // appears in the search folder.
        fs::rename(dir / "old" / "a.png", dir / "search" / "a.png");
        fs::rename(dir / "old" / "b.png", dir / "search" / "b.png");
        fs::remove(dir / "old" / "c.png");
        // Makes sure the file really counts as missing, since a later state of 0 proves a relink
        // only if it was 2 before.
        ASSERT_EQ(Placed(First()).first, 2);
    }
    std::string Old(const char* name) const { return (dir / "old" / name).string(); }
    std::string Found(const char* name) const { return (dir / "search" / name).string(); }

    fs::path dir;
};

TEST_F(LinkedFiles, OnlyMissingFilesOfUnlinkedItemsAreRelinkedToTheFilesTheSearchFinds) {
    Arrange();
    const UIDRef document = doc.Doc();
    // A length byte of 0 is an empty Pascal string, and it has to act just like the null pointer
    // passed before it.
    uint8_t empty[256] = {0};
    uint8_t text[256] = {0};
    PutPascal(text, "relink");
    EXPECT_EQ(UpdateLinkedFiles(document, nullptr, 0), 0);
    EXPECT_EQ(UpdateLinkedFiles(document, empty, 0), 0);
    EXPECT_EQ(Placed(First()), (std::pair<int32_t, std::string>{2, Old("a.png")})) << "no text: nothing done";
    EXPECT_EQ(UpdateLinkedFiles(First(), text, 0), 1) << "an item is no document";

    // The answer is 0 although c.png cannot be found, so a file that stays missing does not make
    // the update fail.
    EXPECT_EQ(UpdateLinkedFiles(document, text, 0), 0);
    EXPECT_EQ(Placed(First()), (std::pair<int32_t, std::string>{0, Found("a.png")})) << "relinked";
    EXPECT_EQ(Placed(Inner(0)), (std::pair<int32_t, std::string>{2, Old("b.png")})) << "a linked item is left";
    EXPECT_EQ(Placed(Last()), (std::pair<int32_t, std::string>{2, Old("c.png")})) << "found nowhere";
    ClearGlobalErrorCode();
}

// The resource check's walk and link count, standing in for their owners:
// two overset frames, linked-file problems by second value 1, 2, 2, 3, 3, 3,
// two fonts.
int16_t FakeCheck(const UIDRef&, bool, bool) {
    const unsigned char name[] = "\x01n";  // length-prefixed
    // The last value, 7, belongs to none of the three counted groups. Seven problems are added but
    // the outputs add up to six, 1 + 2 + 3.
    for (int32_t second : {1, 2, 2, 3, 3, 3, 7}) AddLinkedFileProblem(name, name, 0, second);
    // Two default entries are enough, as only the number of frames is reported.
    MergeState.oversetTextFrames.resize(2);
    // The same font is added twice on purpose: the count of 2 expected later shows that entries
    // are counted without merging equal ones.
    AddMissingGraphicFont(name, name, 0, 0);
    AddMissingGraphicFont(name, name, 0, 0);
    return 0;
}
// The two numbers differ so that a mix-up would show: the tenth output must be the 5 checked, not
// the 4 linked.
void FakeCount(const UIDRef&, int32_t* checked, int32_t* linked) {
    *checked = 5;
    *linked = 4;
}

TEST_F(LinkedFiles, TheCheckAfterTheUpdateCountsEveryListAndEmptiesThem) {
    Arrange();
    RequestHooks().checkResources = FakeCheck;
    RequestHooks().countGraphicLinks = FakeCount;
    uint8_t text[256] = {0};
    PutPascal(text, "relink");
    UIDRef document = doc.Doc();
    // Eleven elements let out[k] stand for argument ak; the first three are not used.
    int32_t out[11];
    // 77 is none of the expected counts, so an output that was not written shows itself.
    for (int32_t& v : out) v = 77;
    Call call;
    call.Set(1, &document);
    call.Set(2, text);
    for (int k = 3; k <= 10; ++k) call.Set(k, &out[k]);
    // Without a text nothing is relinked, and the check runs all the same.
    uint8_t empty[256] = {0};
    call.Set(2, empty);
    EXPECT_EQ(UpdateLinkedFilesAndCheck(call.View()), 0);
    EXPECT_EQ(Placed(First()).first, 2) << "not relinked";
    EXPECT_EQ(out[3], 2) << "overset frames";
    EXPECT_EQ(out[4], 2) << "linked files, second value 2";
    EXPECT_EQ(out[5], 1) << "linked files, second value 1";
    EXPECT_EQ(out[6], 3) << "linked files, second value 3";
    EXPECT_EQ(out[7], 0);
    EXPECT_EQ(out[8], 0);
    EXPECT_EQ(out[9], 2) << "fonts";
    EXPECT_EQ(out[10], 5) << "graphic links checked";
    // The lists must be empty after each check. Entries left over would be counted again, and the
    // second call below would report 4 overset frames instead of 2.
    EXPECT_TRUE(MergeState.linkedFileProblems.empty() && MergeState.oversetTextFrames.empty() &&
                MergeState.missingGraphicFonts.empty());
    EXPECT_EQ(MergeState.checkedItemCount, 0);
    EXPECT_EQ(MergeState.linkedItemCount, 0);

    // With the text the update runs first; outputs not given stay as they were.
    for (int32_t& v : out) v = 77;
    call.Set(2, text);
    // Takes a4 away, which leaves out[4] at 77 while the other counts are still written.
    call.Set(4, static_cast<int32_t*>(nullptr));
    EXPECT_EQ(UpdateLinkedFilesAndCheck(call.View()), 0);
    EXPECT_EQ(Placed(First()).first, 0) << "relinked";
    EXPECT_EQ(out[4], 77);
    EXPECT_EQ(out[3], 2);
    EXPECT_TRUE(MergeState.linkedFileProblems.empty() && MergeState.oversetTextFrames.empty() &&
                MergeState.missingGraphicFonts.empty());
    EXPECT_EQ(MergeState.checkedItemCount, 0);
    EXPECT_EQ(MergeState.linkedItemCount, 0);

    // A reference that names no document answers 1, through the
    // dispatcher's rows of both modes.
    UIDRef item = First();
    call.Set(1, &item);
    // The outputs are marked again because the earlier calls filled them; the 77 checked below
    // shows that a refused document writes no count.
    for (int32_t& v : out) v = 77;
    for (int32_t selector : {1220, 1264}) {
        ModuleReplyRecord reply{};
        ModuleCallBlock block{-1, selector, &reply, &call.args};
        DispatchMergeCommand(&block);
        EXPECT_EQ(reply.status, 1) << selector;
        EXPECT_EQ(out[3], 77) << selector;
    }
    ClearGlobalErrorCode();
}

}  // namespace
