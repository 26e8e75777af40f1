// Placing an item group: the file and master forms, the source's filters,
// the errors, geometry and arrangement, replacing, inline placement, and a
// source the user has open.
#include <cmath>
#include <filesystem>

#include "CmdUtils.h"
#include "CreateObject.h"
#include "DocumentFixture.h"
#include "ErrorStrings.h"
#include "GlobalErrorCode.h"
#include "ICommandProcessor.h"
#include "IDocFileHandler.h"
#include "IDocument.h"
#include "IDocumentList.h"
#include "IDocumentUtils.h"
#include "IApplication.h"
#include "IFileData.h"
#include "IHierarchy.h"
#include "IMultiColumnTextFrame.h"
#include "ISpread.h"
#include "ISpreadList.h"
#include "IStringData.h"
#include "ITextModel.h"
#include "ITransformUtils.h"
#include "ITessaryUtils.h"
#include "ItemGroupTestSupport.h"
#include "SessionHelpers.h"
#include "TestHome.h"
#include "TessaryPrefs.h"
#include "TessarySnapshotData.h"
#include "TessaryTags.h"

namespace fs = std::filesystem;
using namespace itemgrouptest;

namespace {

// Page 0: two frames; page 1: one frame; page 2: one frame on a hidden
// layer; page 3: nothing; page 4 shows the master's two items.
const char* kSourceJson = R"({
  "format": "corvane-layout", "version": 1,
  "pageSetup": {"width": 600, "height": 800, "pagesPerSpread": 1},
  "layers": [{"name": "Layer 1"}, {"name": "Hidden", "visible": false}],
  "masters": [{"prefix": "A", "name": "Master", "pages": [{"size": [600, 800]}],
               "items": [{"type": "frame", "bounds": [10, 10, 110, 60]},
                         {"type": "frame", "bounds": [10, 100, 60, 150]}]}],
  "spreads": [
    {"pages": [{"size": [600, 800]}], "items": [{"type": "frame", "bounds": [100, 100, 200, 150]},
                                                 {"type": "frame", "bounds": [150, 200, 250, 300]}]},
    {"pages": [{"size": [600, 800]}], "items": [{"type": "frame", "bounds": [50, 50, 130, 90]}]},
    {"pages": [{"size": [600, 800]}], "items": [{"type": "frame", "layer": "Hidden", "bounds": [0, 0, 10, 10]}]},
    {"pages": [{"size": [600, 800]}]},
    {"pages": [{"size": [600, 800], "master": "A-Master"}]}
  ]
})";

// The target: a frame, a text frame, and a master spread "Named".
const char* kTargetJson = R"({
  "format": "corvane-layout", "version": 1,
  "pageSetup": {"width": 600, "height": 800, "pagesPerSpread": 1},
  "layers": [{"name": "Layer 1"}],
  "masters": [{"prefix": "B", "name": "Named", "pages": [{"size": [600, 800]}],
               "items": [{"type": "frame", "bounds": [20, 20, 80, 80]},
                         {"type": "frame", "bounds": [100, 20, 180, 80]}]}],
  "spreads": [
    {"pages": [{"size": [600, 800]}],
     "items": [{"id": "frame", "type": "frame", "bounds": [300, 400, 400, 450]},
               {"id": "text", "type": "frame", "content": "text", "bounds": [50, 600, 300, 700],
                "text": {"paragraphs": [{"runs": [{"text": "Hello"}]}]}}]}
  ]
})";

// Indexes into the target's items, in the order in which kTargetJson lists them. Reordering the
// description would exchange the frame and the text frame.
constexpr int kFrame = 0;
constexpr int kText = 1;

// Lists the direct children in their hierarchy order. An item without a hierarchy gives an empty
// list, so a length of 0 does not by itself prove that the item exists.
UIDList Children(const UIDRef& item) {
    InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(item));
    UIDList list(item.GetDataBase());
    for (int32_t i = 0; node && i < node->GetChildCount(); ++i) list.Append(node->GetChildUID(i));
    return list;
}

// Made for references that may be stale after a delete or an undo. The database and the UID are
// checked first, and only then is the item asked for its hierarchy.
bool Exists(const UIDRef& item) {
    return item.GetDataBase() && item.GetDataBase()->IsValidUID(item.GetUID()) &&
           InterfacePtr<IHierarchy>(InstantiateAs<IHierarchy>(item)) != nullptr;
}

// SetUp saves a five-page source file and opens the target. A test hands Place a reference to a
// frame, which comes back naming the placed item, and then checks geometry, the links in both
// directions, the undo count or a snapshot of the database. The preferences in TessaryPrefs()
// steer what is taken from the source and how it is put down.
class TessaryPlace : public ::testing::Test {
protected:
    // Kept first so that the host is running when utils_ is fetched and is still there when
    // target_ is destroyed.
    hosttest::TestHost host_{LinkedTessary()};
    fs::path folder_ = hosttest::TestHome::Current() / "groups";
    fs::path source_ = folder_ / "Source.ty";
    std::unique_ptr<hosttest::DocumentFixture> target_;
    InterfacePtr<ITessaryUtils> utils_ = hosttest::Session<ITessaryUtils>();

    void SetUp() override {
        fs::create_directories(folder_);
        SaveDescriptionAs(kSourceJson, source_);
        target_ = std::make_unique<hosttest::DocumentFixture>(hosttest::DocumentFixture::Description{kTargetJson});
        ASSERT_TRUE(utils_);
    }
    UIDRef Doc() const { return target_->Doc(); }
    UIDRef Item(int i) const { return target_->Item(i); }

    // Short form of PlaceFile for the usual case: no explicit position, the frame not grouped with
    // the result, no characters replaced. The text index -2 means not inline, and a null file
    // means the fixture's source. On success *target names the placed item, so callers keep their
    // own copy of the frame.
    int32_t Place(UIDRef* target, int32_t page, int16_t action = 0, int16_t arrangement = 0,
                  int32_t textIndex = -2, const fs::path* file = nullptr) {
        return utils_->PlaceFile(Doc(), target, nullptr, nullptr, IDFile((file ? *file : source_).string()), action,
                                 0, arrangement, textIndex, 0, page);
    }
    // The page items of the target's first spread, all layers.
    int TopLevelCount() const { return target_->ItemCount(); }
};

TEST_F(TessaryPlace, APageBecomesOneGroupWithItsFileAndABackLink) {
    UIDRef target = Item(kFrame);
    // The frame is remembered here because Place overwrites target with the group.
    const UIDRef frame = target;
    ASSERT_EQ(Place(&target, 0), 0);
    ASSERT_NE(target, frame);
    EXPECT_EQ(GetGlobalErrorCode(), 0);
    InterfacePtr<IHierarchy> group(InstantiateAs<IHierarchy>(target));
    ASSERT_TRUE(group);
    EXPECT_EQ(group->GetChildCount(), 2);
    InterfacePtr<IFileData> file(InstantiateAs<IFileData>(target, IID_ITESSARYITEMFILE));
    ASSERT_TRUE(file);
    EXPECT_EQ(fs::path(file->GetFile().GetPath()), source_);
    EXPECT_TRUE(utils_->IsItemGroup(target));
    // The link runs both ways: the group names its frame, and the frame names its group. The live
    // flag below is 1 while both ends agree.
    EXPECT_TRUE(utils_->CheckGroupBackLink(target, frame));
    EXPECT_EQ(utils_->GetPlacedGroupUID(frame), target.GetUID());
    uint8_t live = 0;
    uint8_t replace = 0;
    EXPECT_EQ(utils_->QueryPlacedGroup(frame, &live, &replace), 0);
    EXPECT_EQ(live, 1);
    EXPECT_EQ(replace, 1);
    // Placed where the frame stands, the frame kept.
    EXPECT_NEAR(Bounds(target).Left(), Bounds(frame).Left(), 1e-6);
    EXPECT_NEAR(Bounds(target).Top(), Bounds(frame).Top(), 1e-6);
    // The two frames of page 0 reach from x 100 to 200 and from 150 to 250, so together they are
    // 250 - 100 = 150 wide.
    EXPECT_NEAR(Bounds(target).Width(), 150, 1e-6);
    EXPECT_TRUE(Exists(frame));
    // One undo step takes it all back.
    InterfacePtr<ICommandProcessor> processor = hosttest::Session<ICommandProcessor>();
    ASSERT_TRUE(processor->Undo(Doc().GetDataBase()));
    // The placement and the frame's tag go back together: the group is gone and the frame names no
    // group, so no stale link is left by undo.
    EXPECT_FALSE(Exists(target));
    EXPECT_EQ(utils_->GetPlacedGroupUID(frame).Get(), 0u);
    // The source was opened without a window and closed again.
    InterfacePtr<IApplication> app(GetExecutionContextSession()->QueryApplication());
    // The list of open documents must not contain the source after a placement that had to open it
    // itself.
    InterfacePtr<IDocumentList> docs(app, IID_IDOCUMENTLIST);
    EXPECT_FALSE(docs->IsFileOpen(IDFile(source_.string())));
}

TEST_F(TessaryPlace, AOneItemPageIsCopiedWithoutGrouping) {
    UIDRef target = Item(kFrame);
    const UIDRef frame = target;
    ASSERT_EQ(Place(&target, 1), 0);
    // A single item needs no group round it, so its own class stays. Callers must therefore not
    // take a group class as the sign of a placed item; the back-link is there in both forms.
    EXPECT_NE(GetClass(InterfacePtr<IHierarchy>(InstantiateAs<IHierarchy>(target)).get()), kGroupItemBoss);
    EXPECT_EQ(Children(target).Length(), 0);
    EXPECT_TRUE(utils_->CheckGroupBackLink(target, frame));
    // The frame of page 1 reaches from x 50 to 130, which is 80.
    EXPECT_NEAR(Bounds(target).Width(), 80, 1e-6);
}

TEST_F(TessaryPlace, TheErrorsOfPlacing) {
    struct Case {
        const char* what;
        int32_t page;
        bool hidden;
        int32_t expected;
    };
    // Each way of having nothing to place has its own answer. Page 3 has no items at all and gives
    // the empty-source code, page 2 has items which are filtered out and gives kFailure, and page
    // 9 lies past the last index, 4.
    const Case cases[] = {
        {"an empty page", 3, true, kTessaryEmptySourceError},
        {"only hidden items, hidden items left out", 2, false, kFailure},
        {"a page past the end", 9, true, kFailure},
    };
    for (const auto& c : cases) {
        TessaryPrefs().includeHiddenItems = c.hidden ? 1 : 0;
        // Taken inside the loop, after the preference is set, so each case is compared with the
        // state just before its own call.
        const auto before = hosttest::Snapshot(Doc().GetDataBase());
        UIDRef target = Item(kFrame);
        EXPECT_EQ(Place(&target, c.page), c.expected) << c.what;
        // The error comes back as the return value only. A global error left standing would
        // disturb the cases that follow.
        EXPECT_EQ(GetGlobalErrorCode(), 0) << c.what;
        EXPECT_EQ(target, Item(kFrame)) << c.what;
        EXPECT_EQ(hosttest::Snapshot(Doc().GetDataBase()), before) << c.what;
        // The source opened for the placement is closed again.
        InterfacePtr<IApplication> app(GetExecutionContextSession()->QueryApplication());
        InterfacePtr<IDocumentList> docs(app, IID_IDOCUMENTLIST);
        EXPECT_FALSE(docs->IsFileOpen(IDFile(source_.string()))) << c.what;
    }
    // With hidden items placed, the hidden page places.
    TessaryPrefs().includeHiddenItems = 1;
    UIDRef target = Item(kFrame);
    EXPECT_EQ(Place(&target, 2), 0);

    // No file and no name; a missing master.
    UIDRef none = Item(kFrame);
    // A path with no file behind it gives the general kFailure, while a missing master below has a
    // code of its own.
    EXPECT_EQ(utils_->PlaceFile(Doc(), &none, nullptr, nullptr, IDFile((folder_ / "missing.ty").string()), 0, 0, 0,
                                -2, 0, 0),
              kFailure);
    EXPECT_EQ(utils_->PlaceMaster(Doc(), &none, nullptr, nullptr, PMString("Missing", PMString::kNoTranslate), 0, 0,
                                  0, -2, 0),
              kTessaryNoMasterError);
    EXPECT_FALSE(utils_->HasMasterSpread(Doc(), PMString("Missing", PMString::kNoTranslate)));
    // The master is found by its name part; the prefix "B" from the description is not given.
    EXPECT_TRUE(utils_->HasMasterSpread(Doc(), PMString("Named", PMString::kNoTranslate)));

    // Each of placing's own codes has a text in words.
    for (int32_t code : {kTessaryNoMasterError, kTessaryEmptySourceError, kTessaryOwnFileError}) {
        // Translate is needed before the text is read, because the string may still be a key. The
        // checks below reject a raw key, a text with "error" in it and one of 20 characters or
        // fewer.
        PMString text = GetErrorString(code);
        text.Translate();
        EXPECT_EQ(text.GetUTF8String().find("error"), std::string::npos) << code;
        EXPECT_GT(text.GetUTF8String().size(), 20u) << code;
        EXPECT_EQ(text.GetUTF8String().find("0x129a00k"), std::string::npos) << code;
    }
}

TEST_F(TessaryPlace, TheTargetsOwnFileIsRefusedAndTheDocumentUnchanged) {
    const fs::path own = folder_ / "Target.ty";
    InterfacePtr<IDocFileHandler> handler(hosttest::Session<IDocumentUtils>()->QueryDocFileHandler(Doc()));
    // Saving gives the target a path of its own, which is what the refusal is about: the file to
    // place is the document itself.
    ASSERT_EQ(handler->SaveAs(Doc(), IDFile(own.string()), 0), 0);
    const auto before = hosttest::Snapshot(Doc().GetDataBase());
    UIDRef target = Item(kFrame);
    EXPECT_EQ(Place(&target, 0, 0, 0, -2, &own), kTessaryOwnFileError);
    EXPECT_EQ(hosttest::Snapshot(Doc().GetDataBase()), before);
    InterfacePtr<IDocument> doc(InstantiateAs<IDocument>(Doc()));
    // SaveAs left the document unmodified and the refused call must keep it so, or the user would
    // be asked to save for nothing.
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(TessaryPlace, AMasterSpreadPlacesWithItsName) {
    UIDRef target = Item(kFrame);
    ASSERT_EQ(utils_->PlaceMaster(Doc(), &target, nullptr, nullptr, PMString("Named", PMString::kNoTranslate), 0, 0,
                                  0, -2, 0),
              0);
    EXPECT_EQ(Children(target).Length(), 2);
    // A group from a master remembers the master's name, where one from a file remembers the
    // file's path. IsItemGroup accepts both forms.
    InterfacePtr<IStringData> name(InstantiateAs<IStringData>(target, IID_ITESSARYITEMNAME));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->GetString(), PMString("Named", PMString::kNoTranslate));
    EXPECT_TRUE(utils_->IsItemGroup(target));
}

TEST_F(TessaryPlace, ATurnedTargetTurnsTheGroupAboutItsUnturnedTopLeft) {
    const UIDRef frame = Item(kFrame);
    InterfacePtr<ITransformUtils> transform = hosttest::Session<ITransformUtils>();
    // Read before the turn. Once the frame is turned, its bounds no longer give the corner at
    // which the group has to start.
    const PMRect unturned = Bounds(frame);
    ASSERT_EQ(transform->RotateItems(UIDList(frame), 30, unturned.GetCenter()), 0);
    // The angle is read back and not assumed to be 30, since its sign depends on the host's
    // convention. The later checks compare with this value.
    const PMReal angle = transform->GetRotationAngle(frame);
    ASSERT_NEAR(std::fabs(angle), 30, 1e-6);
    UIDRef target = frame;
    // Page 1 gives a single item, so the angle is read from the copied frame itself and not from a
    // group round it.
    ASSERT_EQ(Place(&target, 1), 0);
    EXPECT_NEAR(transform->GetRotationAngle(frame), angle, 1e-6);
    EXPECT_NEAR(transform->GetRotationAngle(target), angle, 1e-6);
    // Turned back about the frame's centre, both meet at the frame's
    // unturned top-left.
    ASSERT_EQ(transform->RotateItems(UIDList(target), -30, unturned.GetCenter()), 0);
    // Both items must be turned back about the same centre, the one used for the first turn. About
    // any other point they would come out shifted and the corners could not be compared with the
    // unturned box.
    ASSERT_EQ(transform->RotateItems(UIDList(frame), -30, unturned.GetCenter()), 0);
    EXPECT_NEAR(transform->GetRotationAngle(target), 0, 1e-6);
    EXPECT_NEAR(Bounds(target).Left(), unturned.Left(), 1e-6);
    EXPECT_NEAR(Bounds(target).Top(), unturned.Top(), 1e-6);
    EXPECT_NEAR(Bounds(frame).Left(), unturned.Left(), 1e-6);
    EXPECT_NEAR(Bounds(frame).Top(), unturned.Top(), 1e-6);
}

TEST_F(TessaryPlace, WithoutMatchingTheRotationTheGroupStaysUpright) {
    const UIDRef frame = Item(kFrame);
    InterfacePtr<ITransformUtils> transform = hosttest::Session<ITransformUtils>();
    ASSERT_EQ(transform->RotateItems(UIDList(frame), 30, Bounds(frame).GetCenter()), 0);
    // Only this preference differs from the test above. The group then keeps angle 0 and is lined
    // up with the frame's bounds as they are after the turn, not with its unturned corner.
    TessaryPrefs().matchTargetRotation = 0;
    UIDRef target = frame;
    ASSERT_EQ(Place(&target, 1), 0);
    EXPECT_NEAR(transform->GetRotationAngle(target), 0, 1e-6);
    EXPECT_NEAR(Bounds(target).Left(), Bounds(frame).Left(), 1e-6);
    EXPECT_NEAR(Bounds(target).Top(), Bounds(frame).Top(), 1e-6);
}

TEST_F(TessaryPlace, DeletingTheFrameLeavesNoPlacedGroupTag) {
    UIDRef target = Item(kFrame);
    const UIDRef frame = target;
    // Action 1 deletes the frame once the group is placed.
    ASSERT_EQ(Place(&target, 0, 1), 0);
    EXPECT_FALSE(Exists(frame));
    EXPECT_TRUE(Exists(target));
    // The frame's tag must go with the frame. All items left on the spread are asked, so that none
    // of them, the new group included, names a placed group.
    for (int i = 0; i < TopLevelCount(); ++i) EXPECT_EQ(utils_->GetPlacedGroupUID(Item(i)).Get(), 0u) << i;
}

TEST_F(TessaryPlace, ResizingTheFrameGivesItTheGroupsBounds) {
    UIDRef target = Item(kFrame);
    const UIDRef frame = target;
    ASSERT_EQ(Place(&target, 0, 2), 0);
    // The frame was 100 by 50 and the group is 150 by 200, so equal right and bottom sides show a
    // real change of size; the top-left corner would match without one.
    const PMRect f = Bounds(frame);
    const PMRect g = Bounds(target);
    EXPECT_NEAR(f.Left(), g.Left(), 1e-6);
    EXPECT_NEAR(f.Top(), g.Top(), 1e-6);
    EXPECT_NEAR(f.Right(), g.Right(), 1e-6);
    EXPECT_NEAR(f.Bottom(), g.Bottom(), 1e-6);
}

TEST_F(TessaryPlace, PlacingAgainReplacesOnlyALiveGroup) {
    const UIDRef frame = Item(kFrame);
    UIDRef first = frame;
    ASSERT_EQ(Place(&first, 1), 0);
    // Placing starts from the frame again, not from the first group: the frame's tag is what leads
    // to the group to be replaced.
    UIDRef second = frame;
    ASSERT_EQ(Place(&second, 1), 0);
    EXPECT_FALSE(Exists(first));
    EXPECT_EQ(utils_->GetPlacedGroupUID(frame), second.GetUID());

    // The user deleted the group: its stale tag deletes nothing.
    ASSERT_EQ(hosttest::Process(nullptr), -1);
    {
        // Deleted by the host's own command, which knows nothing of the link. The frame goes on
        // naming a group that no longer exists.
        InterfacePtr<ICommand> remove(CmdUtils::CreateCommand(kDeleteCmdBoss));
        remove->SetItemList(UIDList(second));
        ASSERT_EQ(CmdUtils::ProcessCommand(remove), 0);
    }
    // Counted after the deletion. Exactly one more item below means that the stale tag cost the
    // document nothing else.
    const int count = TopLevelCount();
    UIDRef third = frame;
    ASSERT_EQ(Place(&third, 1), 0);
    EXPECT_EQ(TopLevelCount(), count + 1);

    // A back-link naming another frame: nothing is deleted.
    ASSERT_EQ(utils_->SetGroupBackLink(third, Item(kText)), 0);
    // Starts at 1 so that the 0 expected below must have been written by the call. The replace
    // flag may be null.
    uint8_t live = 1;
    utils_->QueryPlacedGroup(frame, &live, nullptr);
    EXPECT_EQ(live, 0);
    // Having nothing to remove counts as success. The group that names another frame is left
    // alone, as the check on third shows.
    EXPECT_EQ(utils_->RemovePlacedGroup(frame), 0);
    UIDRef fourth = frame;
    ASSERT_EQ(Place(&fourth, 1), 0);
    // The frame's tag still named third, but third's back-link names the text frame. Both ends
    // must agree before a group is deleted, so an item that now belongs elsewhere is kept.
    EXPECT_TRUE(Exists(third));
    // A live group goes through RemovePlacedGroup.
    EXPECT_EQ(utils_->RemovePlacedGroup(frame), 0);
    EXPECT_FALSE(Exists(fourth));
}

TEST_F(TessaryPlace, AFailingPlacementLeavesTheEarlierGroupInPlace) {
    const UIDRef frame = Item(kFrame);
    UIDRef first = frame;
    ASSERT_EQ(Place(&first, 0), 0);
    InterfacePtr<ICommandProcessor> processor = hosttest::Session<ICommandProcessor>();
    // The count is the measure for both halves of the test: a failed placement adds no step, a
    // working one adds exactly one.
    const int32_t steps = processor->GetUndoStepCount(Doc().GetDataBase());
    UIDRef again = frame;
    EXPECT_EQ(Place(&again, 3), kTessaryEmptySourceError);
    EXPECT_TRUE(Exists(first));
    // The earlier group is given up only once its replacement is placed. If it were deleted first,
    // a failing source would leave the frame with nothing.
    EXPECT_EQ(utils_->GetPlacedGroupUID(frame), first.GetUID());
    EXPECT_EQ(processor->GetUndoStepCount(Doc().GetDataBase()), steps);
    // A placement that works replaces it in one undo step.
    UIDRef second = frame;
    ASSERT_EQ(Place(&second, 1), 0);
    EXPECT_FALSE(Exists(first));
    EXPECT_EQ(processor->GetUndoStepCount(Doc().GetDataBase()), steps + 1);
    ASSERT_TRUE(processor->Undo(Doc().GetDataBase()));
    // Removing the old group and placing the new one form a single step, so one undo brings back
    // the old group together with the frame's tag for it.
    EXPECT_TRUE(Exists(first));
    EXPECT_EQ(utils_->GetPlacedGroupUID(frame), first.GetUID());
}

TEST_F(TessaryPlace, TheArrangementFollowsTheCallerOrThePreference) {
    struct Case {
        int16_t arrangement;
        int32_t preference;
        bool back;
    };
    // Arrangement 5 leaves the choice to the preference, where 1 means back and 0 front.
    // Arrangements 1 (back) and 0 (front) win over a preference that says the opposite.
    for (const Case& c : {Case{5, 1, true}, Case{5, 0, false}, Case{1, 0, true}, Case{0, 1, false}}) {
        TessaryPrefs().defaultArrangement = c.preference;
        UIDRef target = Item(kFrame);
        ASSERT_EQ(Place(&target, 1, 0, c.arrangement), 0);
        InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(target));
        InterfacePtr<IHierarchy> parent(node->QueryParent());
        // Index 0 is the backmost child and the last index the front. The index is read from the
        // parent after placing, because each round replaces the group of the round before.
        const int32_t index = parent->GetChildIndex(target.GetUID());
        if (c.back)
            EXPECT_EQ(index, 0) << c.arrangement << " " << c.preference;
        else
            EXPECT_EQ(index, parent->GetChildCount() - 1) << c.arrangement << " " << c.preference;
    }
}

TEST_F(TessaryPlace, TextIndexMinusOnePlacesTheGroupInlineBeforeTheFinalCharacter) {
    UIDRef target = Item(kText);
    const UIDRef frame = target;
    InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(frame));
    ASSERT_EQ(Place(&target, 0, 0, 0, -1), 0);
    // Find the story through the frame's text.
    InterfacePtr<ITextModel> story;
    {
        // The text frame interface may sit on the item itself or on its first child, so the child
        // is tried when the item has none.
        InterfacePtr<IMultiColumnTextFrame> columns(InstantiateAs<IMultiColumnTextFrame>(frame));
        if (!columns && node->GetChildCount() > 0)
            columns.reset(InstantiateAs<IMultiColumnTextFrame>(UIDRef(frame.GetDataBase(), node->GetChildUID(0))));
        ASSERT_TRUE(columns);
        story.reset(InstantiateAs<ITextModel>(UIDRef(frame.GetDataBase(), columns->GetTextModelUID())));
    }
    ASSERT_TRUE(story);
    const int32_t length = story->TotalLength();
    // Keeps the index length - 2 below from going negative.
    ASSERT_GE(length, 2);
    // U+FFFC stands in the text for the inline object. With "Hello" and the final character the
    // story has 6 characters before and 7 after, so the object is at 7 - 2 = 5, just before the
    // final one.
    EXPECT_EQ(story->GetChar(length - 2), char16_t(0xFFFC));
    EXPECT_EQ(story->GetChar(0), u'H');
    EXPECT_TRUE(Exists(target));

    // An index outside the story falls back to positioning.
    UIDRef outside = Item(kText);
    // Index 999 is not an error: the item is placed by position as with -2, and the story keeps
    // its length.
    ASSERT_EQ(Place(&outside, 1, 0, 0, 999), 0);
    EXPECT_EQ(story->TotalLength(), length);
}

TEST_F(TessaryPlace, ASourceTheUserHasOpenStaysOpenAndUnaltered) {
    InterfacePtr<IDocumentUtils> docUtils = hosttest::Session<IDocumentUtils>();
    UIDRef open;
    // Opened by the test in the user's place. Placing must then work from this open document and
    // leave it open, unlike a source it opened for itself.
    ASSERT_EQ(docUtils->OpenDocument(IDFile(source_.string()), 0, false, &open), 0);
    ASSERT_TRUE(open.GetDataBase());
    // The two rounds take different pages: page 0 with its own two frames while master items are
    // off, page 4 with the master's two items while they are on. Both give two children.
    for (uint8_t masters : {0, 1}) {
        TessaryPrefs().includeMasterItems = masters;
        // A snapshot of the source this time, not of the target: filtering and releasing items
        // must leave no trace in the user's document.
        const auto before = hosttest::Snapshot(open.GetDataBase());
        UIDRef target = Item(kFrame);
        // With master items released, page 4 gives the master's two items.
        ASSERT_EQ(Place(&target, masters ? 4 : 0), 0) << int(masters);
        EXPECT_EQ(Children(target).Length(), 2);
        InterfacePtr<IApplication> app(GetExecutionContextSession()->QueryApplication());
        InterfacePtr<IDocumentList> docs(app, IID_IDOCUMENTLIST);
        EXPECT_TRUE(docs->IsFileOpen(IDFile(source_.string())));
        InterfacePtr<IDocument> doc(InstantiateAs<IDocument>(UIDRef(open.GetDataBase(), open.GetDataBase()->GetRootUID())));
        ASSERT_TRUE(doc);
        // Equal content is not enough. A document changed and changed back could still be marked
        // as modified, so the flag is checked by itself.
        EXPECT_FALSE(doc->IsModified()) << int(masters);
        EXPECT_EQ(hosttest::Snapshot(open.GetDataBase()), before) << int(masters);
    }
    InterfacePtr<IDocFileHandler> handler(docUtils->QueryDocFileHandler(open));
    // The test opened this document, so the test closes it.
    handler->Close(open, 0, false, IDocFileHandler::kCloseWithoutSaving);
}

TEST_F(TessaryPlace, WithoutMasterItemsAMasterOnlyPageIsEmpty) {
    TessaryPrefs().includeMasterItems = 0;
    UIDRef target = Item(kFrame);
    // Page 4 has no items of its own. Without the master's items it counts as empty and gives the
    // same code as page 3, and target still names the frame for the second call.
    EXPECT_EQ(Place(&target, 4), kTessaryEmptySourceError);
    TessaryPrefs().includeMasterItems = 1;
    EXPECT_EQ(Place(&target, 4), 0);
    EXPECT_EQ(Children(target).Length(), 2);
}

}  // namespace

namespace {

TEST_F(TessaryPlace, AGivenPositionOrThePageCentrePlacesWithoutATarget) {
    const PMReal left = 40;
    const PMReal top = 70;
    UIDRef atPoint;
    // A null target is allowed when a position is given: left and top then place the item's upper
    // left corner. atPoint receives the new item.
    ASSERT_EQ(utils_->PlaceFile(Doc(), &atPoint, &left, &top, IDFile(source_.string()), 0, 0, 0, -2, 0, 1), 0);
    EXPECT_NEAR(Bounds(atPoint).Left(), 40, 1e-6);
    EXPECT_NEAR(Bounds(atPoint).Top(), 70, 1e-6);
    uint32_t group = 0;
    // Starts at 1 so that the 0 checked below must come from the stored link. The tag is written
    // without a frame too, with 0 in its place.
    uint32_t frame = 1;
    std::vector<uint8_t> store;
    ReadTessaryTagBlock(atPoint, kTessaryItemLevel, &store);
    ASSERT_TRUE(BackLinkInStore(store, &group, &frame));
    EXPECT_EQ(frame, 0u);

    UIDRef centred;
    // With neither target nor position, the item is centred on the first page of the first spread.
    ASSERT_EQ(utils_->PlaceFile(Doc(), &centred, nullptr, nullptr, IDFile(source_.string()), 0, 0, 0, -2, 0, 1), 0);
    InterfacePtr<ISpreadList> spreads(InstantiateAs<ISpreadList>(Doc()));
    InterfacePtr<ISpread> spread(spreads->QueryNthSpread(0));
    const PMRect page = Bounds(UIDRef(Doc().GetDataBase(), spread->GetNthPageUID(0)));
    EXPECT_NEAR(Bounds(centred).GetCenter().X(), page.GetCenter().X(), 1e-6);
    EXPECT_NEAR(Bounds(centred).GetCenter().Y(), page.GetCenter().Y(), 1e-6);
}

TEST_F(TessaryPlace, AKeptFrameIsGroupedWithThePlacedGroupOnRequest) {
    UIDRef target = Item(kFrame);
    const UIDRef frame = target;
    // The 1 after the picture-box action 0 asks for the grouping; the last 1 is the page. The
    // frame must be kept for this, as action 0 does.
    ASSERT_EQ(utils_->PlaceFile(Doc(), &target, nullptr, nullptr, IDFile(source_.string()), 0, 1, 0, -2, 0, 1), 0);
    InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(frame));
    InterfacePtr<IHierarchy> parent(node->QueryParent());
    ASSERT_TRUE(parent);
    EXPECT_EQ(GetClass(parent.get()), kGroupItemBoss);
    // An index of 0 or more means that the placed item is a child of the same group as the frame,
    // so the two are grouped with each other and not each with something else.
    EXPECT_GE(parent->GetChildIndex(target.GetUID()), 0);
}

TEST_F(TessaryPlace, WhileTheImportProviderPlacesTheFrameIsLeftAlone) {
    InterfacePtr<ITessarySnapshotData> snapshot(InstantiateAs<ITessarySnapshotData>(Doc()));
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->GetPlaceBusy(), 0);
    // This flag on the document tells PlaceFile that the import provider is at work. The frame is
    // then neither deleted nor tagged.
    snapshot->SetPlaceBusy(1);
    UIDRef target = Item(kFrame);
    const UIDRef frame = target;
    // Action 1 would normally delete the frame, which makes the frame's survival below a real
    // check.
    ASSERT_EQ(Place(&target, 1, 1), 0);
    EXPECT_TRUE(Exists(frame));
    EXPECT_EQ(utils_->GetPlacedGroupUID(frame).Get(), 0u);
}

}  // namespace

namespace {

TEST_F(TessaryPlace, TagsItemDataAndSnapshotSurviveSavingAndReopening) {
    UIDRef target = Item(kFrame);
    // Plain UIDs are kept because they stay the same in the saved file. A UIDRef also names the
    // database, which is gone once the document is closed.
    const UID frameUID = target.GetUID();
    ASSERT_EQ(Place(&target, 0), 0);
    const UID groupUID = target.GetUID();
    InterfacePtr<ITessarySnapshotData> snapshot(InstantiateAs<ITessarySnapshotData>(Doc()));
    snapshot->SetPlaceLoaded(1);
    // Both values are set before saving so that the reopened document shows which of them is
    // stored.
    snapshot->SetPlacedItemUID(groupUID.Get());
    const fs::path saved = folder_ / "Placed.ty";
    InterfacePtr<IDocumentUtils> docs = hosttest::Session<IDocumentUtils>();
    {
        InterfacePtr<IDocFileHandler> handler(docs->QueryDocFileHandler(Doc()));
        ASSERT_EQ(handler->SaveAs(Doc(), IDFile(saved.string()), 0), 0);
        ASSERT_EQ(handler->Close(Doc(), 0, false, IDocFileHandler::kCloseWithoutSaving), 0);
    }
    // The document was closed above, so the fixture has to let go of it before its own clean-up.
    target_->Release();
    UIDRef reopened;
    ASSERT_EQ(docs->OpenDocument(IDFile(saved.string()), 0, false, &reopened), 0);
    IDataBase* db = reopened.GetDataBase();
    ASSERT_TRUE(db);
    // The old UIDs are paired with the new database; the references from before the close cannot
    // be used here.
    const UIDRef frame(db, frameUID);
    const UIDRef group(db, groupUID);
    EXPECT_EQ(utils_->GetPlacedGroupUID(frame), groupUID);
    EXPECT_TRUE(utils_->CheckGroupBackLink(group, frame));
    InterfacePtr<IFileData> file(InstantiateAs<IFileData>(group, IID_ITESSARYITEMFILE));
    ASSERT_TRUE(file);
    EXPECT_EQ(fs::path(file->GetFile().GetPath()), source_);
    uint8_t live = 0;
    utils_->QueryPlacedGroup(frame, &live, nullptr);
    EXPECT_EQ(live, 1);
    InterfacePtr<ITessarySnapshotData> loaded(InstantiateAs<ITessarySnapshotData>(UIDRef(db, db->GetRootUID())));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetPlaceLoaded(), 1);
    // The loaded flag comes back as 1, but the item's UID comes back as 0 although it was set: it
    // lasts only for the open document.
    EXPECT_EQ(loaded->GetPlacedItemUID(), 0u);
    InterfacePtr<IDocFileHandler> handler(docs->QueryDocFileHandler(reopened));
    handler->Close(reopened, 0, false, IDocFileHandler::kCloseWithoutSaving);
}

TEST_F(TessaryPlace, InlinePlacementReplacesCharactersOnlyInsideTheStory) {
    // Finds the story behind a text frame, on the item itself or on its first child, and gives
    // null when neither has one.
    auto storyOf = [&](const UIDRef& frame) {
        InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(frame));
        InterfacePtr<IMultiColumnTextFrame> columns(InstantiateAs<IMultiColumnTextFrame>(frame));
        if (!columns && node && node->GetChildCount() > 0)
            columns.reset(InstantiateAs<IMultiColumnTextFrame>(UIDRef(frame.GetDataBase(), node->GetChildUID(0))));
        return InterfacePtr<ITextModel>(
            columns ? InstantiateAs<ITextModel>(UIDRef(frame.GetDataBase(), columns->GetTextModelUID())) : nullptr);
    };
    const UIDRef frame = Item(kText);
    InterfacePtr<ITextModel> story = storyOf(frame);
    ASSERT_TRUE(story);
    const int32_t length = story->TotalLength();  // "Hello" and the final character
    // Replacing "ell" by the group.
    UIDRef target = frame;
    // Text index 1 and count 3 take out "ell". Three characters go and one for the group comes, so
    // the 6 characters become 4: H, the object, o and the final one.
    ASSERT_EQ(utils_->PlaceFile(Doc(), &target, nullptr, nullptr, IDFile(source_.string()), 0, 0, 0, 1, 3, 1), 0);
    EXPECT_EQ(story->TotalLength(), length - 2);
    EXPECT_EQ(story->GetChar(0), u'H');
    EXPECT_EQ(story->GetChar(1), char16_t(0xFFFC));
    EXPECT_EQ(story->GetChar(2), u'o');
    // A count reaching the final character changes no text.
    const int32_t now = story->TotalLength();
    UIDRef past = frame;
    // From index 2 a count of 4 would end at 6, past the story's 4 characters. Nothing may be
    // replaced then, yet the placement still succeeds.
    ASSERT_EQ(utils_->PlaceFile(Doc(), &past, nullptr, nullptr, IDFile(source_.string()), 0, 0, 0, 2, now, 1), 0);
    EXPECT_EQ(story->TotalLength(), now);
}

}  // namespace
