// Placing item-group files with the host's own place command: the import
// provider, the place observer and the clean-up command, driven through the
// host's real place command and scripted clicks of its place gun.
#include <filesystem>

#include "CmdUtils.h"
#include "DocumentFixture.h"
#include "GlobalErrorCode.h"
#include "HostFileStream.h"
#include "ICommandProcessor.h"
#include "IFileData.h"
#include "IHierarchy.h"
#include "IPlaceGun.h"
#include "IPlaceGunUtils.h"
#include "IPlaceImportProvider.h"
#include "ISelectionUtils.h"
#include "IServiceRegistry.h"
#include "ISpreadLayer.h"
#include "ITessaryUtils.h"
#include "ItemGroupTestSupport.h"
#include "SessionHelpers.h"
#include "TessaryPrefs.h"
#include "TessarySnapshotData.h"
#include "TestHome.h"

namespace fs = std::filesystem;
using namespace itemgrouptest;

namespace {

// One page with two frames: placed as one group of 150 x 200.
const char* kTwoFramePageJson = R"({
  "format": "corvane-layout", "version": 1,
  "pageSetup": {"width": 400, "height": 400, "pagesPerSpread": 1},
  "spreads": [{"pages": [{"size": [400, 400]}],
               "items": [{"type": "frame", "bounds": [100, 100, 200, 150]},
                         {"type": "frame", "bounds": [150, 200, 250, 300]}]}]
})";

// Two empty graphic frames.
const char* kFramesJson = R"({
  "format": "corvane-layout", "version": 1,
  "pageSetup": {"width": 600, "height": 800, "pagesPerSpread": 1},
  "spreads": [{"pages": [{"size": [600, 800]}],
               "items": [{"type": "frame", "content": "graphic", "bounds": [300, 400, 400, 450]},
                         {"type": "frame", "content": "graphic", "bounds": [50, 50, 150, 120]}]}]
})";

// The tests share one path: SetUp saves the group file and opens a target with two frames, PlaceTy
// runs the host's place command, and then either the selected frame takes the group or the place
// gun holds it for a scripted click. The result is read from Groups(), the gun, the document's
// snapshot data and the undo count.
class TessaryPlaceCommand : public ::testing::Test {
protected:
    // Must stay the first member: the session interfaces below are fetched while the fixture is
    // being built and need a running host, and the document must be gone before the host is.
    hosttest::TestHost host_{LinkedTessary()};
    fs::path folder_ = hosttest::TestHome::Current() / "groups";
    fs::path file_ = folder_ / "Group.ty";
    std::unique_ptr<hosttest::DocumentFixture> target_;
    InterfacePtr<ITessaryUtils> utils_ = hosttest::Session<ITessaryUtils>();
    InterfacePtr<IPlaceGunUtils> place_ = hosttest::Session<IPlaceGunUtils>();
    UIDRef selected_;  // the first frame
    UIDRef clicked_;   // the second

    void SetUp() override {
        fs::create_directories(folder_);
        SaveDescriptionAs(kTwoFramePageJson, file_);
        target_ = std::make_unique<hosttest::DocumentFixture>(hosttest::DocumentFixture::Description{kFramesJson});
        selected_ = target_->Item(0);
        clicked_ = target_->Item(1);
        ASSERT_TRUE(utils_ && place_);
        // The provider declines files while this preference is 0, and the host would then place
        // the file as a page. The first test switches it off to show just that.
        TessaryPrefs().enablePlaceImport = 1;
    }
    UIDRef Doc() const { return target_->Doc(); }
    IDataBase* DB() const { return Doc().GetDataBase(); }
    // The gun and the snapshot data are interfaces of the document itself, so both are fetched
    // anew at each call and show the state after the last command.
    InterfacePtr<IPlaceGun> Gun() const { return InterfacePtr<IPlaceGun>(InstantiateAs<IPlaceGun>(Doc())); }
    InterfacePtr<ITessarySnapshotData> Snapshot() const {
        return InterfacePtr<ITessarySnapshotData>(InstantiateAs<ITessarySnapshotData>(Doc()));
    }
    // What this leads to depends on the selection: with an empty graphic frame selected the group
    // goes straight into place, with nothing selected it waits in the gun.
    ErrorCode PlaceTy() { return place_->PlaceFile(Doc(), IDFile(file_.string())); }
    // Returns void because ASSERT_TRUE can only be used in such a function. A failed assertion
    // leaves Select, not the test that called it.
    void Select(const UIDRef& item) {
        ASSERT_TRUE(hosttest::Session<ISelectionUtils>()->SelectPageItems(UIDList(item), ISelectionUtils::kReplace, 0,
                                                                          0));
    }
    // Works on references to deleted items: the UID is checked before anything is read from the
    // item. A child count of 0 is still live, since an empty frame has no children.
    bool Live(const UIDRef& item) const {
        return item.GetDataBase() && item.GetDataBase()->IsValidUID(item.GetUID()) && ChildCount(item) >= 0;
    }
    // An item waiting in the gun has a hierarchy but no parent, and an item without a hierarchy
    // gives kInvalidUID too, so test Live first where the difference matters.
    UID ParentOf(const UIDRef& item) const {
        InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(item));
        return node ? node->GetParentUID() : kInvalidUID;
    }
    // The item groups of the target's spreads placed from the file.
    std::vector<UIDRef> Groups() const {
        std::vector<UIDRef> groups;
        for (int i = 0; i < target_->ItemCount(); ++i) {
            const UIDRef item = target_->Item(i);
            InterfacePtr<IFileData> data(InstantiateAs<IFileData>(item, IID_ITESSARYITEMFILE));
            // All three must hold: the item is a group, it carries the item-group file data, and
            // that data names this fixture's file. A page placed by the host itself therefore
            // never counts, nor does a group still held by the gun.
            if (DB()->GetClass(item.GetUID()) == kGroupItemBoss && data && fs::path(data->GetFile().GetPath()) == file_)
                groups.push_back(item);
        }
        return groups;
    }
    int32_t UndoSteps() const {
        return hosttest::Session<ICommandProcessor>()->GetUndoStepCount(DB());
    }
};

// Several providers can be registered under the same service, so the right one is picked by its
// format name. The answer is null when there is no registry or no match, and the caller must test
// it.
InterfacePtr<IPlaceImportProvider> TessaryProvider() {
    InterfacePtr<IServiceRegistry> registry = hosttest::Session<IServiceRegistry>();
    for (int32_t i = 0; registry && i < registry->GetProviderCount(kPlaceImportProviderService); ++i) {
        InterfacePtr<IPlaceImportProvider> p(static_cast<IPlaceImportProvider*>(
            registry->QueryProvider(kPlaceImportProviderService, i, IID_IPLACEIMPORTPROVIDER)));
        if (p && p->GetFormatName() == PMString("Tessary item group (.ty)", PMString::kNoTranslate)) return p;
    }
    return InterfacePtr<IPlaceImportProvider>();
}

PMString Ext(const char* text) { return PMString(text, PMString::kNoTranslate); }

TEST_F(TessaryPlaceCommand, TheProviderClaimsItemGroupFilesAndHostDocumentsOnlyWhilePlaceImportIsOn) {
    InterfacePtr<IPlaceImportProvider> provider = TessaryProvider();
    ASSERT_TRUE(provider);
    // The saved file is read back as bytes so that the stream checks below can work on whole,
    // altered and shortened copies of real content.
    const std::vector<uint8_t> bytes = FileBytes(file_);
    const std::string text(bytes.begin(), bytes.end());
    auto stream = [](std::string b) { return NewMemoryImportStream(std::move(b)); };

    TessaryPrefs().enablePlaceImport = 0;
    EXPECT_EQ(provider->CanImportThisFile(kUnknownFileCode, Ext("ty")), 0);
    EXPECT_EQ(provider->CanImportThisStream(stream(text).get()), 0);
    // A reference that is not null goes in, so that finding gNull afterwards shows the provider
    // reset it on failure.
    UIDRef placed(DB(), UID(7));
    EXPECT_EQ(provider->ImportThis(DB(), IDFile(file_.string()), &placed), kFailure);
    EXPECT_EQ(GetGlobalErrorCode(), kFailure);
    EXPECT_EQ(placed, UIDRef::gNull);
    // The refused import left kFailure as the global error. It has to be cleared before the host's
    // own place command is tried.
    ClearGlobalErrorCode();
    // The host's place command then places the file itself, as a page.
    ASSERT_EQ(PlaceTy(), kSuccess);
    ASSERT_TRUE(Gun()->IsLoaded());
    // The gun is loaded in this case too; the class of the loaded item shows that the provider had
    // no part in it.
    EXPECT_NE(DB()->GetClass(Gun()->GetNthItem(0)), kGroupItemBoss);
    EXPECT_TRUE(Groups().empty());

    TessaryPrefs().enablePlaceImport = 1;
    // The file code is unknown in these cases, so the extension alone decides. The check after the
    // loop turns this round, with a known code and an empty extension.
    struct Case { const char* ext; int32_t answer; } cases[] = {{"ty", 2}, {"indd", 2}, {"pdf", 0}, {"", 0}};
    for (const Case& c : cases) EXPECT_EQ(provider->CanImportThisFile(kUnknownFileCode, Ext(c.ext)), c.answer) << c.ext;
    EXPECT_EQ(provider->CanImportThisFile(MakeFourCharCode("InD5"), Ext("")), 2);
    EXPECT_EQ(provider->CanImportThisStream(stream(text).get()), 2);
    // Bytes 16 to 23 must be the document signature.
    std::string other = text;
    // Byte 19 is the fourth of the eight signature bytes, so a single wrong character is enough to
    // be turned down.
    other[19] = 'X';
    EXPECT_EQ(provider->CanImportThisStream(stream(other).get()), 0);
    // Twenty bytes end after byte 19, in the middle of the signature: a short stream must give 0.
    EXPECT_EQ(provider->CanImportThisStream(stream(text.substr(0, 20)).get()), 0);
    // Sixteen blanks and eight letters make 24 bytes, the shortest stream accepted. It also shows
    // that the first sixteen bytes do not matter.
    EXPECT_EQ(provider->CanImportThisStream(stream(std::string(16, ' ') + "DOCUMENT").get()), 2);
    EXPECT_EQ(provider->CanImportThisStream(nullptr), 0);
}

TEST_F(TessaryPlaceCommand, PlacingWithAnEmptyGraphicFrameSelectedPutsTheGroupIntoItByThePictureBoxAction) {
    // Action 0 keeps the frame as it is, 1 deletes it, and 2 keeps it and fits it to the group.
    struct Case { int16_t action; bool frameStays; bool resized; } cases[] = {
        {0, true, false}, {1, false, false}, {2, true, true}};
    for (const Case& c : cases) {
        TessaryPrefs().pictureBoxAction = c.action;
        // Read before placing, because action 1 deletes the frame and action 2 changes its size.
        const PMRect frameBox = Bounds(selected_);
        const int32_t steps = UndoSteps();
        Select(selected_);
        ASSERT_EQ(PlaceTy(), kSuccess) << c.action;
        EXPECT_EQ(GetGlobalErrorCode(), kSuccess);
        EXPECT_FALSE(Gun()->IsLoaded()) << c.action;
        EXPECT_EQ(Snapshot()->GetPlaceLoaded(), 0);
        // One group, placed for the frame: none left where the host put its own.
        const std::vector<UIDRef> groups = Groups();
        ASSERT_EQ(groups.size(), 1u) << c.action;
        EXPECT_NEAR(Bounds(groups[0]).Left(), frameBox.Left(), 1e-6) << c.action;
        EXPECT_NEAR(Bounds(groups[0]).Top(), frameBox.Top(), 1e-6) << c.action;
        EXPECT_EQ(Live(selected_), c.frameStays) << c.action;
        if (c.frameStays) {
            EXPECT_TRUE(utils_->CheckGroupBackLink(groups[0], selected_)) << c.action;
        }
        // The frame is 100 wide (300 to 400) and the group 150, so the match can only come from
        // resizing.
        if (c.resized) {
            EXPECT_NEAR(Bounds(selected_).Width(), Bounds(groups[0]).Width(), 1e-6);
        }
        // Placing and the re-placing are one undo step.
        EXPECT_EQ(UndoSteps(), steps + 1) << c.action;
        // Undo also prepares the next round: the frame is back with its old size and no group, and
        // selected_ is valid again even after action 1.
        ASSERT_TRUE(hosttest::Session<ICommandProcessor>()->Undo(DB()));
        EXPECT_TRUE(Groups().empty()) << c.action;
        EXPECT_TRUE(Live(selected_)) << c.action;
        EXPECT_NEAR(Bounds(selected_).Width(), frameBox.Width(), 1e-6) << c.action;
        EXPECT_FALSE(Gun()->IsLoaded());
    }
}

TEST_F(TessaryPlaceCommand, AClickOntoAFrameReplacesTheHostsCopyByAPlacementForThatFrame) {
    ASSERT_EQ(PlaceTy(), kSuccess);
    ASSERT_TRUE(Gun()->IsLoaded());
    // Kept from before the click, since the gun is empty afterwards and could no longer tell which
    // item it held.
    const UIDRef loaded(DB(), Gun()->GetNthItem(0));
    // The document's snapshot data remembers the UID of the item in the gun. This is how the
    // loaded copy can be recognised once it has been put down.
    EXPECT_EQ(Snapshot()->GetPlacedItemUID(), loaded.GetUID().Get());
    EXPECT_FALSE(ParentOf(loaded).IsValid());
    EXPECT_TRUE(Groups().empty());  // it waits in the gun

    ASSERT_EQ(place_->ClickOntoFrame(clicked_), kSuccess);
    EXPECT_EQ(GetGlobalErrorCode(), kSuccess);
    EXPECT_FALSE(Live(loaded));  // the host's copy went
    EXPECT_FALSE(Gun()->IsLoaded());
    uint8_t live = 0;
    uint8_t replace = 0;
    EXPECT_EQ(utils_->QueryPlacedGroup(clicked_, &live, &replace), 0);
    EXPECT_EQ(live, 1);
    const std::vector<UIDRef> groups = Groups();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_NEAR(Bounds(groups[0]).Left(), Bounds(clicked_).Left(), 1e-6);
    // The host puts its copy inside the clicked frame. With that copy deleted the frame is empty
    // again, and the new group stands at the frame's position without being its child.
    EXPECT_EQ(ChildCount(clicked_), 0);
    EXPECT_TRUE(Live(selected_));
}

TEST_F(TessaryPlaceCommand, AClickOntoEmptySpaceLeavesTheGroupWhereTheHostPutIt) {
    ASSERT_EQ(PlaceTy(), kSuccess);
    const UIDRef loaded(DB(), Gun()->GetNthItem(0));
    // Counted after the gun was loaded, so that the difference below covers the click alone.
    const int32_t steps = UndoSteps();
    // The first frame starts at x 300, y 400, so the click lands at 100, 400. The second frame
    // ends at y 120, and so neither frame is hit.
    ASSERT_EQ(place_->ClickAt(Doc(), PMPoint(Bounds(selected_).Left() - 200, Bounds(selected_).Top())), kSuccess);
    EXPECT_FALSE(Gun()->IsLoaded());
    ASSERT_TRUE(Live(loaded));
    // A parent with a spread layer interface means the group lies directly on the spread and not
    // inside a frame.
    InterfacePtr<ISpreadLayer> layer(InstantiateAs<ISpreadLayer>(UIDRef(DB(), ParentOf(loaded))));
    EXPECT_TRUE(layer);
    EXPECT_NEAR(Bounds(loaded).Left(), Bounds(selected_).Left() - 200, 1e-6);
    EXPECT_NEAR(Bounds(loaded).Top(), Bounds(selected_).Top(), 1e-6);
    // The click alone: no clean-up ran after it.
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_EQ(Groups().size(), 1u);
    // The gun is empty: what happens to the group now is the user's doing.
    EXPECT_EQ(Snapshot()->GetPlaceLoaded(), 0);
}

TEST_F(TessaryPlaceCommand, ARePlaceThatFailsFailsTheCleanupSoTheHostPutsTheDeletedCopyBack) {
    ASSERT_EQ(PlaceTy(), kSuccess);
    const UIDRef loaded(DB(), Gun()->GetNthItem(0));
    // The loaded copy is already in the document and does not need the file any more, but placing
    // again for the clicked frame reads it from disk and so must fail.
    fs::remove(file_);
    // The failure is told.
    const std::size_t alerts = AlertCount();
    // The script expects one error alert whose text contains "failed" and presses its first
    // button.
    hosttest::LoadUIScript(R"([ { "alert": { "kind": "error", "contains": "failed" }, "press": 1 } ])");
    EXPECT_NE(place_->ClickOntoFrame(clicked_), kSuccess);
    ClearGlobalErrorCode();
    EXPECT_EQ(AlertCount(), alerts + 1);
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    ASSERT_TRUE(Live(loaded));
    // The host's copy is inside the clicked frame again, where the click had put it, so a failure
    // does not cost the user the group.
    EXPECT_EQ(ParentOf(loaded), clicked_.GetUID());
    EXPECT_FALSE(Gun()->IsLoaded());
}

}  // namespace
