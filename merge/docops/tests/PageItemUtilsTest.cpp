// The page-item utilities: item lists and groups, frames and stories, text
// readers, geometry, placed-file links and rules queries.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include <unistd.h>

#include "CmdUtils.h"
#include "CreateObject.h"
#include "ICommand.h"
#include "IImportResourceCmdData.h"
#include "IPlaceItemCmdData.h"
#include "PlaceIDs.h"
#include "GlobalErrorCode.h"
#include "ICommandInterceptor.h"
#include "ICommandProcessor.h"
#include "IDocumentFontList.h"
#include "IPageList.h"
#include "IHierarchy.h"
#include "IMultiColumnTextFrame.h"
#include "ITextModel.h"
#include "ITextUtils.h"
#include "ITransform.h"
#include "ISession.h"
#include "PersistUtils.h"
#include "WalkTestSupport.h"
#include "docops/items/FramesAndStories.h"
#include "docops/items/ItemGeometry.h"
#include "docops/items/ItemLists.h"
#include "engine/state/VNCVMergeState.h"
#include "docops/items/ItemRules.h"
#include "docops/clones/PreflightTables.h"
#include "docops/items/PagesAndSpreads.h"
#include "docops/items/PlacedFileLinks.h"
#include "docops/items/TextReaders.h"

namespace {

// Names for the items of items.json, keyed by their width in points, the way GroupOfWidth below
// finds its groups. An item added to the fixture needs a width of its own, or Item() may return
// another one of the same name.
const std::map<int, std::string>& ItemNames() {
    static const std::map<int, std::string> names{
        {11, "a"},    {12, "b"},   {32, "inner"}, {13, "c"},     {53, "outer"}, {14, "pic"},  {24, "image"},
        {200, "txt"}, {40, "ovr"}, {41, "none"},  {100, "pl"},   {101, "pr"},   {102, "edge"}, {103, "rot"},
        {104, "above"}, {36, "locked"}, {15, "d"}, {16, "e"},    {17, "empty"},
    };
    return names;
}

// Opens items.json afresh for each test, so a test may ungroup, turn or delete items without
// touching the next one. Items are found by name and, below that, by their position under the
// parent.
class PageItemUtils : public ::testing::Test {
protected:
    // Searches the document anew at each call. After an item was deleted or ungrouped it answers a
    // null reference, and the tests use the invalid UID in it as proof that the item is gone.
    UIDRef Item(const std::string& name) const {
        for (int i = 0; i < doc.ItemCount(); ++i)
            if (walktest::NameOf(doc.Item(i), ItemNames()) == name) return doc.Item(i);
        return UIDRef::gNull;
    }
    // Reaches what has no name in the list, such as the column in a text frame. A parent without
    // hierarchy gives a null reference.
    UIDRef Child(const UIDRef& parent, int index) const {
        InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(parent));
        return node ? UIDRef(parent.GetDataBase(), node->GetChildUID(index)) : UIDRef::gNull;
    }
    UIDRef Parent(const UIDRef& item) const {
        InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(item));
        return node ? UIDRef(item.GetDataBase(), node->GetParentUID()) : UIDRef::gNull;
    }
    // Keeps the order of the list, so comparing names checks the order of the result too.
    std::vector<std::string> Names(const UIDList& list) const {
        std::vector<std::string> names;
        for (int32_t i = 0; i < list.Length(); ++i) names.push_back(walktest::NameOf(list.GetRef(i), ItemNames()));
        return names;
    }
    InterfacePtr<ITextModel> Story(const std::string& frame) const {
        InterfacePtr<ITextUtils> utils(GetExecutionContextSession(), IID_ITEXTUTILS);
        return InterfacePtr<ITextModel>(InstantiateAs<ITextModel>(utils->GetStoryOfFrame(Item(frame))));
    }

    hosttest::TestHost host{hosttest::Only(hosttest::PlugInFolder(), {})};
    hosttest::DocumentFixture doc{hosttest::DocumentFixture::Description{walktest::Fixture("items.json")}};
};

using NameList = std::vector<std::string>;

TEST_F(PageItemUtils, CollectGroupLeavesExpandsNestedGroupsOnlyWhenAsked) {
    UIDList flat(doc.DB());
    // "outer" holds the group "inner" (with "a" and "b") and the frame "c". With 0 the nested
    // group is itself an entry; with 1 its two frames stand in its place, before "c".
    CollectGroupLeaves(Item("outer"), &flat, 0);
    EXPECT_EQ(Names(flat), (NameList{"inner", "c"}));
    UIDList deep(doc.DB());
    CollectGroupLeaves(Item("outer"), &deep, 1);
    EXPECT_EQ(Names(deep), (NameList{"a", "b", "c"}));
    // Placed content is no leaf; an item without hierarchy adds nothing.
    UIDList none(doc.DB());
    // Both calls append to the same list, so one check at the end covers the picture frame and the
    // unknown UID.
    CollectGroupLeaves(Item("pic"), &none, 1);
    CollectGroupLeaves(UIDRef(doc.DB(), UID(999999)), &none, 1);
    EXPECT_TRUE(none.IsEmpty());
}

TEST_F(PageItemUtils, NormalizeItemListTurnsPartsIntoTheirFrames) {
    const UIDRef picture = Child(Item("pic"), 0);
    const UIDRef column = Child(Item("txt"), 0);
    ASSERT_EQ(walktest::NameOf(picture, ItemNames()), "image");
    for (int16_t keepGroups : {int16_t(1), int16_t(0)}) {
        SCOPED_TRACE(keepGroups);
        UIDList list(doc.DB());
        // Four kinds of entries: a placed picture, a text column, a group, and a frame inside that
        // group. The first two are replaced by their frames in the same position; "c" stays as it
        // is.
        for (const UIDRef& entry : {picture, column, Item("outer"), Child(Item("outer"), 1)}) list.Append(entry);
        NormalizeItemList(&list, keepGroups);
        // Without keepGroups the group is dropped and not expanded: "a" and "b" do not appear, and
        // "c" is there only because it was listed itself.
        EXPECT_EQ(Names(list), keepGroups ? (NameList{"pic", "txt", "outer", "c"}) : (NameList{"pic", "txt", "c"}));
    }
    // Two columns of one frame leave it twice.
    UIDList twice(doc.DB());
    twice.Append(column);
    twice.Append(column);
    NormalizeItemList(&twice, 1);
    EXPECT_EQ(Names(twice), (NameList{"txt", "txt"}));
    UIDList groups(doc.DB());
    // An empty list has no group, and one group is enough wherever it stands in the list.
    EXPECT_EQ(ListHasGroup(groups), 0);
    groups.Append(Item("pic"));
    EXPECT_EQ(ListHasGroup(groups), 0);
    groups.Append(Item("outer"));
    EXPECT_EQ(ListHasGroup(groups), 1);
}

TEST_F(PageItemUtils, UngroupAllDissolvesEveryLevelAndStopsAtAFailure) {
    // Taken before the ungrouping, because afterwards there is no "outer" left to walk down from.
    const UIDRef a = Child(Child(Item("outer"), 0), 0);
    const UIDRef layer = Parent(Item("outer"));
    UIDList list(doc.DB());
    list.Append(Item("pic"));
    list.Append(Item("outer"));
    // The list also holds a plain frame, which is passed over: "pic" is still there afterwards.
    UngroupAll(list);
    // "a" was two groups deep. Hanging directly on the layer, it shows that both levels were
    // dissolved and not just the outer one.
    EXPECT_EQ(Parent(a), layer);
    EXPECT_FALSE(Item("outer").GetUID().IsValid());
    EXPECT_FALSE(Item("inner").GetUID().IsValid());
    EXPECT_TRUE(Item("c").GetUID().IsValid());
    EXPECT_TRUE(Item("pic").GetUID().IsValid());
    // The locked group cannot be ungrouped: the groups after it stay.
    hosttest::DocumentFixture other{hosttest::DocumentFixture::Description{walktest::Fixture("items.json")}};
    // Looked up by hand, because Item() searches the fixture's own document only.
    UIDRef outer, locked;
    for (int i = 0; i < other.ItemCount(); ++i) {
        const std::string name = walktest::NameOf(other.Item(i), ItemNames());
        if (name == "outer") outer = other.Item(i);
        if (name == "locked") locked = other.Item(i);
    }
    UIDList stops(other.DB());
    // The locked group has to come first: only then does the untouched "outer" show that the
    // failure ended the loop.
    stops.Append(locked.GetUID());
    stops.Append(outer.GetUID());
    UngroupAll(stops);
    EXPECT_TRUE(locked.ExistsInDB());
    EXPECT_TRUE(outer.ExistsInDB());
    // Clears what the refused ungrouping may have left in the global error code, so that later
    // commands do not start with it.
    ClearGlobalErrorCode();
}

TEST_F(PageItemUtils, FramesStoriesAndContainers) {
    const UIDRef column = Child(Item("txt"), 0);
    UIDRef frame;
    // 0 means found and 1 means that the item is no text column, for a null reference as well. The
    // answer itself comes through the pointer.
    EXPECT_EQ(GetFrameOfColumnItem(column, &frame), 0);
    EXPECT_EQ(frame, Item("txt"));
    EXPECT_EQ(GetFrameOfColumnItem(Item("pic"), &frame), 1);
    EXPECT_EQ(GetFrameOfColumnItem(UIDRef::gNull, &frame), 1);
    InterfacePtr<IHierarchy> picture(InstantiateAs<IHierarchy>(Child(Item("pic"), 0)));
    EXPECT_EQ(GetOwningFrame(picture), Item("pic"));
    // This is "b", two groups down; the climb ends at the outermost group and not at the layer
    // above it.
    EXPECT_EQ(GetTopLevelItem(Child(Child(Item("outer"), 0), 1)), Item("outer"));
    // A layer is already above all items and is answered unchanged.
    EXPECT_EQ(GetTopLevelItem(Parent(Item("outer"))), Parent(Item("outer")));
    EXPECT_EQ(GetItemParentRef(Child(Item("pic"), 0)), Item("pic"));
    // An item without hierarchy has no parent to give, so the reference passed in comes back.
    EXPECT_EQ(GetItemParentRef(UIDRef(doc.DB(), UID(999999))), UIDRef(doc.DB(), UID(999999)));
    UIDRef textFrame;
    // The longer form also reports the text frame. For a frame without text the returned reference
    // is invalid, which is how a caller tells the two apart.
    EXPECT_TRUE(GetItemParentRef(Item("txt"), 0, &textFrame).GetUID().IsValid());
    EXPECT_EQ(textFrame, Item("txt"));
    EXPECT_FALSE(GetItemParentRef(Item("pic"), 0, &textFrame).GetUID().IsValid());
    // The picture and the column sit directly in a frame. "pic" itself hangs on the layer, so the
    // answer for it is 0.
    EXPECT_EQ(ParentIsFrame(Child(Item("pic"), 0)), 1);
    EXPECT_EQ(ParentIsFrame(column), 1);
    EXPECT_EQ(ParentIsFrame(Item("pic")), 0);
    EXPECT_EQ(IsFrameItem(Item("pic")), 1);
    EXPECT_EQ(IsFrameItem(Item("outer")), 0);
    EXPECT_EQ(IsGraphicFrameWithoutText(Item("pic")), 1);
    EXPECT_EQ(IsGraphicFrameWithoutText(Item("txt")), 0);
    EXPECT_EQ(IsGraphicFrameWithoutText(Item("outer")), 0);
    UIDRef story, container;
    EXPECT_TRUE(GetStoryOfFrame(&story, Item("txt"), 0, &container).GetUID().IsValid());
    // The container is the column inside the frame, not the frame that was asked for.
    EXPECT_EQ(container, column);
    InterfacePtr<ITextModel> model(InstantiateAs<ITextModel>(story));
    ASSERT_TRUE(model);
    EXPECT_FALSE(GetStoryOfFrame(&story, Item("pic"), 0, nullptr).GetUID().IsValid());
    EXPECT_EQ(GetFirstFrameOfModel(model), Item("txt"));
    EXPECT_EQ(GetStoryFirstFrame(model), Item("txt"));
    UIDRef shown;
    GetColumnOfTextIndex(model, 3, &shown);
    EXPECT_EQ(shown, column);
    GetFrameOfTextIndex(model, 3, &shown);
    EXPECT_EQ(shown, Item("txt"));
    // Overset text is in no frame: the reference stays as it was.
    InterfacePtr<ITextModel> overset = Story("ovr");
    // Filled with an unrelated item first, so that "left as it was" can be told from "set to
    // null".
    UIDRef untouched = Item("pic");
    // TotalLength counts the end mark as well, so minus 2 is the index of the last real character,
    // which lies in the overset part.
    GetFrameOfTextIndex(overset, overset->TotalLength() - 2, &untouched);
    EXPECT_EQ(untouched, Item("pic"));
}

// Both readers follow the same rules. A length of 0 or less reads to the end, a length too great
// is cut there, and a start at or past the end mark falls back to the beginning. A negative start
// loses the part before 0: -3 with length 5 covers -3 to 2, of which "He" remains.
TEST_F(PageItemUtils, TextReadersClampTheirRange) {
    struct Row {
        int32_t start, length;
        const char* expected;
    };
    const std::vector<Row> rows{
        {0, 0, "Hello world"},  // length 0 reads to the end
        {50, 0, "Hello world"},  // a start past the end reads from the beginning
        {11, 3, "Hello world"},  // a start at the end mark too
        {6, 5, "world"},        {6, 0, "world"},   {6, 100, "world"}, {-3, 5, "He"}, {0, -1, "Hello world"},
    };
    InterfacePtr<ITextModel> model = Story("txt");
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.start) + "," + std::to_string(row.length));
        // Filled beforehand, so a reader that returned early without writing would be caught by
        // the old text.
        PMString text("stale");
        GetFrameText(Item("txt"), &text, row.start, row.length);
        EXPECT_EQ(text.GetUTF8String(), row.expected);
        PMString ranged("stale");
        GetTextRangeString(model, &ranged, row.start, row.length, nullptr);
        EXPECT_EQ(ranged.GetUTF8String(), row.expected);
    }
    PMString text("stale");
    // A frame without text, like the null story below, empties the string and does not leave the
    // old one.
    GetFrameText(Item("pic"), &text, 0, 0);
    EXPECT_TRUE(text.IsEmpty());
    GetTextRangeString(nullptr, &text, 0, 0, nullptr);
    EXPECT_TRUE(text.IsEmpty());
    WideString wide;
    GetStoryText(model, 0, 5, &wide);
    EXPECT_EQ(wide.GetUTF8String(), "Hello");
}

TEST_F(PageItemUtils, TextRangeBoundsReportWhatWasComposed) {
    PMRect bounds;
    InterfacePtr<ITextModel> fits = Story("txt");
    EXPECT_EQ(GetTextRangeBounds(fits, 0, 5, &bounds), 0);
    EXPECT_LT(bounds.Left(), bounds.Right());
    // Past the composed text: 1, with the bounds of the composed part.
    InterfacePtr<ITextModel> overset = Story("ovr");
    // TotalLength minus 1 is the length without the end mark, so the range asks for all the text
    // including the overset part.
    EXPECT_EQ(GetTextRangeBounds(overset, 0, overset->TotalLength() - 1, &bounds), 1);
    EXPECT_LT(bounds.Left(), bounds.Right());
    // The frame is 40 points wide, so bounds that took in more than the composed lines of this
    // column would exceed it. The small addition allows for rounding.
    EXPECT_LE(bounds.Width(), 40 + 1e-6);
    // Nothing composed: 1 and the inverted box.
    InterfacePtr<ITextModel> none = Story("none");
    EXPECT_EQ(GetTextRangeBounds(none, 0, 5, &bounds), 1);
    // Left lies right of right, and top below bottom. A caller that ignores the 1 gets a box no
    // real text can have.
    EXPECT_EQ(bounds, PMRect(1000000, 1000000, -1000000, -1000000));
    EXPECT_EQ(GetTextRangeBounds(nullptr, 0, 5, &bounds), 1);
    int16_t oversetWord = -1;
    // The result tells whether recomposing worked; whether text is overset comes separately
    // through the pointer. An overset story therefore still answers 0.
    EXPECT_EQ(RecomposeStory(overset, 1, &oversetWord), 0);
    EXPECT_EQ(oversetWord, 1);
    EXPECT_EQ(RecomposeStory(fits, 0, &oversetWord), 0);
    EXPECT_EQ(oversetWord, 0);
    EXPECT_EQ(RecomposeStory(nullptr, 1, &oversetWord), 1);
}

TEST_F(PageItemUtils, RotationReadsAsTheHostTurnsIt) {
    PMReal angle = -1;
    InterfacePtr<ITransform> transform(InstantiateAs<ITransform>(Item("rot")));
    ASSERT_NEAR(transform->GetRotationAngle(), 90, 1e-9);
    // The host reports 90 for this item and the reader 270, that is 360 - 90: it counts in the
    // other direction. The same value is returned and written through the pointer.
    EXPECT_NEAR(GetItemRotation(&angle, Item("rot")), 270, 1e-9);
    EXPECT_NEAR(angle, 270, 1e-9);
    EXPECT_EQ(GetItemRotation(&angle, Item("pic")), 0);
    // The negated reading takes the item back to 0; the reading restores it.
    EXPECT_EQ(RotateItemAboutCentre(Item("rot"), -270), 0);
    EXPECT_NEAR(GetItemRotation(&angle, Item("rot")), 0, 1e-9);
    EXPECT_EQ(RotateItemAboutCentre(Item("rot"), 270), 0);
    EXPECT_NEAR(GetItemRotation(&angle, Item("rot")), 270, 1e-9);
    // A failure is returned and the host's error code cleared.
    EXPECT_NE(RotateItemAboutCentre(Child(Item("locked"), 0), 90), 0);
    EXPECT_EQ(GetGlobalErrorCode(), 0);
}

TEST_F(PageItemUtils, PasteboardSideOfItemsBesideThePages) {
    struct Row {
        const char* item;
        // The page the item lies beside, or -1 when it is on a page or not clearly to the left or
        // right of one.
        int32_t page;
        const char* side;
    };
    const std::vector<Row> rows{
        {"pl", 0, "0x1B9E00kVNCVLeftPasteboardString"},
        {"pr", 1, "0x1B9E00kVNCVRightPasteboardString"},
        {"edge", -1, ""},   // at the first page's left edge, within 1e-8
        {"above", -1, ""},  // beside the pages, but neither left nor right
        {"pic", -1, ""},    // on a page
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.item);
        // A Pascal string: the first byte is the length, the characters follow. It starts as
        // "old", so the rows that expect an empty side also show that the old text was cleared.
        PStr255 side = {3, 'o', 'l', 'd'};
        EXPECT_EQ(GetPasteboardSide(Item(row.item), side), row.page);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(side + 1), side[0]), row.side);
    }
    // Starts with other values, so the comparison fails if nothing is written. "pl" lies left of
    // the page, hence the negative coordinates, and is 100 wide like its key in ItemNames.
    PMRect bounds(1, 2, 3, 4);
    ComputePasteboardBounds(Item("pl"), &bounds);
    EXPECT_EQ(bounds, PMRect(-300, 100, -200, 200));
    PMRect rect(0, 0, 100, 100), out;
    PMReal left = 0, bottom = 0;
    // The first argument chooses the conversion: 3 is carried out, 5 is refused with 1. Each of
    // the last four pointers may be null when its value is not wanted.
    EXPECT_EQ(TransformItemRect(3, Item("pl"), &rect, &out, &left, nullptr, nullptr, &bottom), 0);
    EXPECT_EQ(out, PMRect(0, 0, 100, 100));  // the frame's inner space is the spread's
    EXPECT_EQ(TransformItemRect(5, Item("pl"), &rect, &out, nullptr, nullptr, nullptr, nullptr), 1);
}

TEST_F(PageItemUtils, PlacedFileLinksOfAnEmptyFrame) {
    // State and name start with other values, because for an empty frame both have to be reset:
    // the call succeeds with state 0 and a name of length 0.
    int32_t state = 7;
    PStr255 name = {3, 'o', 'l', 'd'};
    EXPECT_EQ(GetPlacedFileName(Item("empty"), &state, name), 0);
    EXPECT_EQ(state, 0);
    EXPECT_EQ(name[0], 0);
    EXPECT_EQ(GetPlacedFileName(UIDRef::gNull, &state, name), 1);
    EXPECT_EQ(UpdateItemLinkIfOutOfDate(Item("empty")), 0);
    // Without an item there is nothing to relink, and the answer is 1. For a frame whose new file
    // is absent the answer is 0, as the relink test below shows.
    EXPECT_EQ(UpdateLinkedFile(UIDRef::gNull, "/tmp/x.png"), 1);
}

// A file placed into the empty frame, from a folder of the test's own so
// that the file can be rewritten and removed.
class PlacedFileLinkStates : public PageItemUtils {
protected:
    PlacedFileLinkStates() {
        // The process number in the name keeps two test runs at the same time out of each other's
        // folder.
        dir = std::filesystem::temp_directory_path() / ("corvane-links-" + std::to_string(::getpid()));
        // A run that broke off may have left a folder of this name, and copy_file without options
        // fails on files that already exist.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        for (const char* name : {"picture.png", "other.png"})
            std::filesystem::copy_file(std::string(DOCOPS_FIXTURE_DIR) + "/" + name, dir / name);
    }
    ~PlacedFileLinkStates() override { std::filesystem::remove_all(dir); }

    // Places in two commands: the first imports the file into the database, the second puts the
    // imported item into the frame. The item's UID is in the first command's item list only once
    // that command has run, so a failed import returns before the list is read.
    bool Place(const UIDRef& frame, const std::string& path) {
        // Joins both commands into one sequence for as long as the function runs.
        CmdUtils::SequenceContext seq;
        InterfacePtr<ICommand> import(CmdUtils::CreateCommand(kImportResourceCmdBoss));
        import->SetItemList(UIDList(doc.DB()));
        InterfacePtr<IImportResourceCmdData> data(import, IID_IIMPORTRESOURCECMDDATA);
        data->Set(doc.DB(), IDFile(path), 0);
        if (CmdUtils::ProcessCommand(import) != 0) return false;
        InterfacePtr<ICommand> place(CmdUtils::CreateCommand(kPlaceItemInGraphicFrameCmdBoss));
        place->SetItemList(UIDList(doc.DB()));
        InterfacePtr<IPlaceItemCmdData> placeData(place, IID_IPLACEITEMCMDDATA);
        placeData->Set(doc.DB(), frame.GetUID(), import->GetItemList().At(0), 0);
        return CmdUtils::ProcessCommand(place) == 0;
    }
    // The state and name GetPlacedFileName answers, with its result.
    std::tuple<int32_t, int32_t, std::string> Link(const UIDRef& frame) {
        // Starts at -1, which is none of the states 0, 1 and 2 that the test below expects, so an
        // answer without a state stands out.
        int32_t state = -1;
        PStr255 name = {};
        const int32_t result = GetPlacedFileName(frame, &state, name);
        return {result, state, std::string(reinterpret_cast<const char*>(name + 1), name[0])};
    }
    std::string File(const char* name) const { return (dir / name).string(); }

    std::filesystem::path dir;
};

// Takes one link through its states in order: 0 up to date, 1 modified, 2 missing. Each step
// builds on the files as the step before left them, so the order cannot be changed.
TEST_F(PlacedFileLinkStates, UpToDateModifiedMissingAndRelinked) {
    const UIDRef frame = Item("empty");
    ASSERT_TRUE(Place(frame, File("picture.png")));
    using Answer = std::tuple<int32_t, int32_t, std::string>;
    EXPECT_EQ(Link(frame), (Answer{0, 0, File("picture.png")})) << "up to date";
    int32_t state = -1;
    EXPECT_EQ(GetPlacedFileName(frame, &state, nullptr), 0) << "without an out name";
    EXPECT_EQ(state, 0);
    EXPECT_EQ(UpdateItemLinkIfOutOfDate(frame), 0) << "nothing to update";

    // Rewritten with another picture: out of date until updated.
    std::filesystem::copy_file(File("other.png"), File("picture.png"),
                               std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(Link(frame), (Answer{0, 1, File("picture.png")})) << "modified";
    EXPECT_EQ(UpdateItemLinkIfOutOfDate(frame), 0);
    EXPECT_EQ(Link(frame), (Answer{0, 0, File("picture.png")})) << "updated";

    // Gone: missing; an update cannot help, a relink to a file found elsewhere does.
    std::filesystem::rename(File("picture.png"), File("found.png"));
    EXPECT_EQ(Link(frame), (Answer{0, 2, File("picture.png")})) << "missing";
    // Answers 0 although the file is still missing, so the result does not tell whether the link
    // is good; the state has to be read again, as the next line does.
    EXPECT_EQ(UpdateItemLinkIfOutOfDate(frame), 0);
    EXPECT_EQ(std::get<1>(Link(frame)), 2);
    // A path without a file and an empty path both answer 0 and leave the link alone. Only the
    // state, still 2, shows that nothing was relinked.
    EXPECT_EQ(UpdateLinkedFile(frame, File("absent.png").c_str()), 0) << "nothing to relink to";
    EXPECT_EQ(UpdateLinkedFile(frame, ""), 0);
    EXPECT_EQ(std::get<1>(Link(frame)), 2);
    EXPECT_EQ(UpdateLinkedFile(frame, File("found.png").c_str()), 0);
    // State and name both change: the link now carries the path of the renamed file.
    EXPECT_EQ(Link(frame), (Answer{0, 0, File("found.png")})) << "relinked";
    ClearGlobalErrorCode();
}

TEST_F(PageItemUtils, RulesQueriesAnswerZeroWithoutTheRulesModule) {
    InterfacePtr<IDocument> document = walktest::DocumentOf(doc.Doc());
    EXPECT_EQ(ItemHasRules(Item("pic")), 0);
    EXPECT_EQ(ItemHasRulesOfKinds(Item("pic")), 0);
    EXPECT_EQ(PageHasRules(document, 0), 0);
    EXPECT_EQ(PageHasRulesOfKinds(document, 0), 0);
}

}  // namespace

namespace {

TEST_F(PageItemUtils, AFailedRecomposeIsReturnedAndTheErrorCodeCleared) {
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), IID_ICOMMANDPROCESSOR);
    // Refuses the recompose command, so RecomposeStory takes its failure path on a story that
    // would otherwise compose. The processor gets the address of this local object, so it has to
    // be taken out again before the test ends.
    walktest::RefuseCommandsOf refuse(kRecomposeThruTextIndexCmdBoss);
    processor->InstallInterceptor(&refuse);
    int16_t overset = -1;
    const int32_t result = RecomposeStory(Story("txt"), 1, &overset);
    processor->DeinstallInterceptor(&refuse);
    EXPECT_EQ(result, kCancel);
    // Still the starting value: after a failure the overset answer is not written, and a caller
    // must look at the result first.
    EXPECT_EQ(overset, -1);
    EXPECT_EQ(GetGlobalErrorCode(), 0);
}

TEST_F(PageItemUtils, PagesSpreadsAndMasters) {
    InterfacePtr<IDocument> document = walktest::DocumentOf(doc.Doc());
    int32_t spread = 5, inSpread = 5;
    // These lookups answer 1 for found and 0 for not found, unlike the functions above where 0 is
    // success. Page 1 is the second page of spread 0.
    EXPECT_EQ(GetSpreadAndPageIndex(document, 1, &spread, &inSpread), 1);
    EXPECT_EQ(spread, 0);
    EXPECT_EQ(inSpread, 1);
    // The document has two pages, so index 2 is past the last one. The spread is then set to -1
    // and does not keep the value from the call before.
    EXPECT_EQ(GetSpreadAndPageIndex(document, 2, &spread, &inSpread), 0);
    EXPECT_EQ(spread, -1);
    EXPECT_EQ(GetSpreadIndexOfPage(document, 0, &spread), 1);
    EXPECT_EQ(spread, 0);
    InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
    int32_t master = -1, page = -1;
    // An ordinary page is looked for among the masters and must not be found there.
    EXPECT_EQ(FindPageInMasterSpreads(document, pages->GetNthPageUID(0), &master, &page), 0);

    // An item on the second page: its page, spread, name and document name.
    UIDRef item = Item("pr");
    // 9 is none of the expected answers, so each check below shows that the value was really
    // written.
    int32_t pageIndex = 9, spreadIndex = 9;
    int16_t isMaster = 9;
    PStr255 pageName = {}, docName = {};
    GetItemPageInfo(&item, &pageIndex, &spreadIndex, pageName, docName, 1, 1, 1, &isMaster);
    EXPECT_EQ(pageIndex, -1);  // beside the pages: no page
    UIDRef onPage = Item("pic");
    GetItemPageInfo(&onPage, &pageIndex, &spreadIndex, pageName, docName, 1, 1, 1, &isMaster);
    EXPECT_EQ(pageIndex, 0);
    EXPECT_EQ(spreadIndex, 0);
    EXPECT_EQ(isMaster, 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(pageName + 1), pageName[0]), "1");
    EXPECT_GT(docName[0], 0);
    // The document name may be left out with a null pointer; the page is reported as before.
    GetItemLinkInfo(Item("pic"), &pageIndex, &spreadIndex, pageName, nullptr, 1, 1, 1, &isMaster);
    EXPECT_EQ(pageIndex, 0);
    EXPECT_EQ(GetPageByIndex(document, 1, &spread, &inSpread), 1);
    EXPECT_EQ(inSpread, 1);
    UIDRef invalid = UIDRef::gNull;
    // A null item resets the page index and the name, and does not leave the values of the call
    // before. The pointers for spread and master may be null.
    GetItemPageInfo(&invalid, &pageIndex, nullptr, pageName, nullptr, 1, 1, 1, nullptr);
    EXPECT_EQ(pageIndex, -1);
    EXPECT_EQ(pageName[0], 0);
}

TEST_F(PageItemUtils, DuplicateAndDeleteOneItem) {
    const int before = doc.ItemCount();
    UID copy;
    EXPECT_EQ(DuplicateItemInPlace(Item("pic"), &copy), 0);
    ASSERT_TRUE(copy.IsValid());
    EXPECT_EQ(doc.ItemCount(), before + 1);
    // The copy has the same width as the original, so it gets the same name. From here until the
    // deletion two items answer to "pic".
    EXPECT_EQ(walktest::NameOf(UIDRef(doc.DB(), copy), ItemNames()), "pic");
    UID none;
    // An unknown UID has no layer to put a copy on: the answer is 1 and the UID stays invalid.
    EXPECT_EQ(DuplicateItemInPlace(UIDRef(doc.DB(), UID(999999)), &none), 1);  // no layer
    EXPECT_FALSE(none.IsValid());
    EXPECT_EQ(DeleteItem(UIDRef(doc.DB(), copy)), 0);
    EXPECT_EQ(doc.ItemCount(), before);
    UIDList items(doc.DB());
    items.Append(Item("empty").GetUID());
    DeleteItemsAndRefresh(walktest::DocumentOf(doc.Doc()), items);
    EXPECT_EQ(doc.ItemCount(), before - 1);
    ClearGlobalErrorCode();
}

TEST_F(PageItemUtils, DeletingTheTextFramesRefreshesTheDocumentsFontList) {
    InterfacePtr<IDocumentFontList> fonts(walktest::DocumentOf(doc.Doc()), IID_IDOCUMENTFONTLIST);
    ASSERT_TRUE(fonts);
    // Gives a list with fonts in use to start from. Without the check that follows, a count of 0
    // at the end could mean that the list had never been filled.
    fonts->Refresh();
    ASSERT_GT(fonts->GetUsedFontCount(), 0);
    UIDList frames(doc.DB());
    // All three text frames have to go, since one left behind would keep its fonts in use and the
    // count above 0.
    for (const char* name : {"txt", "ovr", "none"}) frames.Append(Item(name).GetUID());
    DeleteItemsAndRefresh(walktest::DocumentOf(doc.Doc()), frames);
    EXPECT_FALSE(Item("txt").GetUID().IsValid());
    EXPECT_EQ(fonts->GetUsedFontCount(), 0) << "taken afresh without asking";
    ClearGlobalErrorCode();
}

TEST_F(PageItemUtils, CloneGroupsWithAFlaggedAssetUseAreUngrouped) {
    UIDList clones(doc.DB());
    clones.Append(Item("outer").GetUID());
    clones.Append(Item("locked").GetUID());
    // The merge state is global and holds only a pointer to this local list, so it is set back to
    // null at the end of the test.
    MergeState.extraItemList = &clones;
    AssetRecord asset;
    // A use starts with its flag; the second UID of the pair is the group it belongs to. One use
    // points to "outer" without a flag, the other to the locked group with one.
    asset.uses.push_back({0, {{Item("pic").GetUID(), Item("outer").GetUID()}}});
    asset.uses.push_back({1, {{Item("pic").GetUID(), Item("locked").GetUID()}}});
    AssetUseList() = {asset};
    // Neither group goes: "outer" lacks the flag, and "locked" has it but cannot be ungrouped.
    UngroupCloneItems();  // outer's use is not flagged, locked is locked
    EXPECT_TRUE(Item("outer").GetUID().IsValid());
    EXPECT_TRUE(Item("locked").GetUID().IsValid());
    // Only the flag changes between the two runs, so it alone decides that "outer" is dissolved
    // now.
    AssetUseList()[0].uses[0].flag = 1;
    UngroupCloneItems();
    EXPECT_FALSE(Item("outer").GetUID().IsValid());
    EXPECT_TRUE(Item("locked").GetUID().IsValid());
    MergeState.extraItemList = nullptr;
    // Empties the asset use list filled above, which is global too and would otherwise be seen by
    // later tests.
    FreePreflightTables();
}

// A group on the page (31 wide) and a group a text frame anchors (52 wide).
constexpr char kAnchoredGroupLayout[] = R"({
  "format": "corvane-layout", "version": 1,
  "pageSetup": {"width": 612, "height": 792, "pagesPerSpread": 1},
  "layers": [{"name": "Layer 1"}],
  "spreads": [{"pages": [{"size": [612, 792]}], "items": [
    {"type": "group", "items": [
      {"type": "frame", "content": "graphic", "bounds": [100, 100, 110, 150]},
      {"type": "frame", "content": "graphic", "bounds": [120, 100, 131, 150]}]},
    {"type": "frame", "content": "text", "bounds": [100, 300, 300, 400],
     "text": {"paragraphs": [{"runs": [{"text": "\uFFFC anchored here"}]}]},
     "anchored": [{"index": 0, "item": {"type": "group", "items": [
       {"type": "frame", "content": "graphic", "bounds": [0, 0, 20, 10]},
       {"type": "frame", "content": "graphic", "bounds": [30, 0, 52, 10]}]}}]}
  ]}]
})";

// The groups of the database by width, anchored ones included.
UIDRef GroupOfWidth(IDataBase* db, int width) {
    // Tries the UIDs one by one and does not walk the spreads, so a group held by an anchor in
    // text is found as well. The limit of 2000 is enough for this small document; a larger layout
    // may need more.
    for (uint32_t uid = 1; uid < 2000; ++uid) {
        // The UID is checked first, because the class can only be asked for an object that exists.
        if (!db->IsValidUID(UID(uid)) || db->GetClass(UID(uid)) != kGroupItemBoss) continue;
        const UIDRef group(db, UID(uid));
        // The list of names holds just the wanted width, so "hit" comes back for that width alone.
        if (walktest::NameOf(group, {{width, "hit"}}) == "hit") return group;
    }
    return UIDRef::gNull;
}

TEST_F(PageItemUtils, AGroupThatAnAnchorHoldsStaysWholeWhenTheClonesAreUngrouped) {
    hosttest::DocumentFixture anchoredDoc{hosttest::DocumentFixture::Description{kAnchoredGroupLayout}};
    // The widths follow from the layout: 100 to 131 gives 31 for the group on the page, 0 to 52
    // gives 52 for the anchored one.
    const UIDRef onPage = GroupOfWidth(anchoredDoc.DB(), 31);
    const UIDRef held = GroupOfWidth(anchoredDoc.DB(), 52);
    ASSERT_TRUE(onPage.GetUID().IsValid());
    ASSERT_TRUE(held.GetUID().IsValid());
    EXPECT_EQ(IsInHostItemList(held), 1);
    EXPECT_EQ(IsInHostItemList(onPage), 0);
    EXPECT_EQ(IsInHostItemList(Item("outer")), 0);  // another document's group
    EXPECT_EQ(IsInHostItemList(UIDRef::gNull), 0);

    UIDList clones(anchoredDoc.DB());
    clones.Append(onPage.GetUID());
    clones.Append(held.GetUID());
    MergeState.extraItemList = &clones;
    AssetRecord asset;
    // Both uses are flagged, so the anchor is the only difference between the groups. That the
    // second one survives is due to IsInHostItemList and not to a missing flag.
    asset.uses.push_back({1, {{UID(1), onPage.GetUID()}}});
    asset.uses.push_back({1, {{UID(1), held.GetUID()}}});
    AssetUseList() = {asset};
    UngroupCloneItems();
    EXPECT_FALSE(anchoredDoc.DB()->IsValidUID(onPage.GetUID()));
    EXPECT_TRUE(anchoredDoc.DB()->IsValidUID(held.GetUID()));
    // The UID being valid is not enough; the object behind it must still be a group.
    EXPECT_EQ(anchoredDoc.DB()->GetClass(held.GetUID()), kGroupItemBoss);
    MergeState.extraItemList = nullptr;
    FreePreflightTables();
}

}  // namespace
