// Marker images: the text sized to fill its box, wrapping, the marker
// pasted into the frame at the frame's size from a private scrap, upright
// in a turned, locked frame, and shared between equal frames of an output
// run that reuses pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "BusTestSupport.h"
#include "CreateObject.h"
#include "GeometryImpls.h"
#include "IClipboardController.h"
#include "IClipboardData.h"
#include "IGeometry.h"
#include "IHostClipboard.h"
#include "IItemLockUtils.h"
#include "IPageItemTypeUtils.h"
#include "IPlacedContent.h"
#include "ITextUtils.h"
#include "ITransformUtils.h"
#include "LayoutModel.h"
#include "PersistUtils.h"
#include "PlaceIDs.h"
#include "PlaceTestSupport.h"
#include "bus/ModuleCodes.h"
#include "docops/items/ItemGeometry.h"
#include "docops/place/MarkerImages.h"
#include "docops/place/MarkerPaste.h"
#include "docops/place/PictureReuseSeam.h"
#include "docops/place/PlaceGraphicFile.h"
#include "docops/text/TextRanges.h"
#include "engine/state/pictures/PlacedPictureCache.h"

namespace {

// Base of the marker tests. Its helpers build a frame on the spread, fill it with text or a placed
// picture, and read the frame's child back, so a test calls one drawing function and then looks at
// what hangs under the frame. The classes for reuse and for pasting derive from it.
class MarkerImage : public placetest::PlaceFixture {
protected:
    // Goes from the frame to its story through the session's ITextUtils and opens the text model
    // on it, which is what FitMarkerText and TextWraps take.
    InterfacePtr<ITextModel> StoryOf(const UIDRef& textFrame) {
        auto utils = hosttest::Session<ITextUtils>();
        return InterfacePtr<ITextModel>(InstantiateAs<ITextModel>(utils->GetStoryOfFrame(textFrame)));
    }
    // A text frame with `text`.
    InterfacePtr<ITextModel> TextFrame(const PMRect& bounds, const std::string& text) {
        const UIDRef frame = Frame(bounds, IFrameContentKind::kText);
        InterfacePtr<ITextModel> story = StoryOf(frame);
        int32_t at = 0;
        // EXPECT and not ASSERT, because a fatal gtest assertion can only stand in a function that
        // returns void.
        EXPECT_EQ(InsertTextWithAttrs(story, &at, PMString(text.c_str())), 0);
        return story;
    }
    // A frame that already holds picture.png. A marker drawn in it has to take the place of that
    // picture: the tests count one child afterwards, not two.
    UIDRef PictureFrame(const PMRect& bounds) {
        const UIDRef frame = Frame(bounds);
        const UID uid = frame.GetUID();
        EXPECT_EQ(PlaceGraphicFile(DB(), IDFile(File("picture.png")), &uid, nullptr, nullptr, 0, 1, 0, 0, 0, 0, 0, 1, 0,
                                   0, 0, 0),
                  0);
        return frame;
    }
    // Adds up the children of the spread's first two children. Compared before and after a
    // drawing, the sum shows a temporary frame left behind in either of them.
    int32_t SpreadItems() { return ChildCount(ChildOf(Spread(), 1)) + ChildCount(ChildOf(Spread(), 0)); }
    // The frame's child seen as placed content. The tests read a null pointer as "no picture was
    // drawn here".
    InterfacePtr<IPlacedContent> Marker(const UIDRef& frame) {
        return InterfacePtr<IPlacedContent>(InstantiateAs<IPlacedContent>(ChildOf(frame)));
    }
};

TEST_F(MarkerImage, TheTextGrowsToFillItsBoxUpTo36PointsAndStepsBackWhenOverset) {
    struct Row {
        // The row's own source line. SCOPED_TRACE prints it, so a failure in the loop names the
        // row and not just the shared check.
        int line;
        PMRect box;
        std::string text;
        // Handed on as FitMarkerText's second argument: a size at which the text wraps is then
        // lowered further, until the text stands on one line or 10 points are reached.
        bool shrink;
        double size;
    };
    const Row rows[] = {
        {__LINE__, PMRect(0, 0, 400, 200), "OK", false, 36},
        {__LINE__, PMRect(0, 0, 400, 200), "OK", true, 36},
        // One line of leading 7 does not fit a box 6.5 points high: 6.
        {__LINE__, PMRect(0, 300, 400, 306.5), "Text", false, 6},
        // Two words that wrap at 36 points stand on one line at a smaller size.
        {__LINE__, PMRect(0, 400, 200, 600), "Missing picture", false, 36},
    };
    // Each row gets a frame of its own, because fitting changes the story: the wrap checks below
    // see its result.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        InterfacePtr<ITextModel> story = TextFrame(r.box, r.text);
        EXPECT_EQ(FitMarkerText(story, r.shrink), r.size);
    }
    // With shrink, the wrapped two words end on one line, never below 10.
    InterfacePtr<ITextModel> wide = TextFrame(PMRect(0, 700, 200, 900), "Missing picture");
    // Without shrink 36 points stand although the words take two lines. Both are asserted first:
    // if the words fitted one line at 36, the shrunk case below would prove nothing.
    ASSERT_EQ(FitMarkerText(wide, false), 36);
    ASSERT_EQ(TextWraps(wide), 1);
    InterfacePtr<ITextModel> shrunk = TextFrame(PMRect(0, 700, 200, 900), "Missing picture");
    const double size = FitMarkerText(shrunk, true);
    // The exact size hangs on the widths of the letters, so only the range is fixed: below 36 and
    // not under 10.
    EXPECT_LT(size, 36);
    EXPECT_GE(size, 10);
    EXPECT_EQ(TextWraps(shrunk), 0);
    // A box too narrow for both words on one line stops at 10.
    InterfacePtr<ITextModel> narrow = TextFrame(PMRect(300, 700, 360, 900), "Missing picture");
    // The box is 60 points wide (300 to 360). The words still wrap at 10, so the lower limit ends
    // the search and the text stays on more than one line.
    EXPECT_EQ(FitMarkerText(narrow, true), 10);
    EXPECT_EQ(TextWraps(narrow), 1);
}

// A paragraph end is no wrap: "AB\rCD" stands on two lines but answers 0, since neither paragraph
// is broken. The long text in a 40 point frame is one paragraph over several lines and answers 1.
TEST_F(MarkerImage, TextWrapsOnlyForAParagraphBrokenOverLines) {
    struct Row {
        int line;
        double width;
        std::string text;
        int16_t wraps;
    };
    const Row rows[] = {
        {__LINE__, 300, "AB\r", 0},   {__LINE__, 300, "AB", 0},
        {__LINE__, 300, "AB\rCD", 0}, {__LINE__, 40, "Several words that cannot stand on one line", 1},
        {__LINE__, 40, "\r\r", 0},
    };
    double top = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        InterfacePtr<ITextModel> story = TextFrame(PMRect(0, top, r.width, top + 300), r.text);
        // The frames are 300 points high and start 310 apart, so they stand below one another with
        // a gap of 10 and never overlap.
        top += 310;
        EXPECT_EQ(TextWraps(story), r.wraps);
    }
    // A null story is allowed and counts as not wrapped.
    EXPECT_EQ(TextWraps(nullptr), 0);
}

TEST_F(MarkerImage, TheMarkerIsAPictureOfTheFramesSizeAndTheUsersClipboardStaysAsItWas) {
    auto clipboard = hosttest::Session<IHostClipboard>();
    clipboard->SetUnicodeText("what the user copied");
    // Read after the text was put there, so that the test's own change is not counted and a later
    // difference can only come from the drawing.
    const uint32_t changes = clipboard->GetChangeCount();
    const UIDRef frame = PictureFrame(PMRect(50, 60, 250, 160));
    // Counted once the picture frame exists. What is added after this line would be a leftover of
    // DrawProofMarker.
    const int32_t items = SpreadItems();
    DrawProofMarker(frame, PMString("<MISSING!> a.png"), 0, 1, 0);
    ASSERT_EQ(ChildCount(frame), 1);
    InterfacePtr<IPlacedContent> marker = Marker(frame);
    ASSERT_TRUE(marker);
    EXPECT_TRUE(marker->IsEmbedded());
    // The frame runs from 50, 60 to 250, 160, so a marker of the frame's size has its corner at
    // 50, 60 and measures 200 by 100.
    const PMRect box = GetItemSpreadBounds(ChildOf(frame));
    EXPECT_NEAR(box.Left(), 50, 1e-6);
    EXPECT_NEAR(box.Top(), 60, 1e-6);
    EXPECT_NEAR(box.Width(), 200, 1e-6);
    EXPECT_NEAR(box.Height(), 100, 1e-6);
    // The frame keeps its geometry; the temporary frame is gone.
    const PMRect after = GetItemSpreadBounds(frame);
    EXPECT_NEAR(after.Width(), 200, 1e-6);
    EXPECT_EQ(SpreadItems(), items);
    // The user's clipboard never moved.
    EXPECT_EQ(clipboard->GetChangeCount(), changes);
    // A TIFF on the host clipboard would mean that the marker had travelled through it and not
    // through the private scrap.
    EXPECT_FALSE(clipboard->HasFlavor(kTIFFExternalFlavor));
    std::vector<uint8_t> text;
    ASSERT_TRUE(clipboard->GetFlavor(kUnicodeTextExternalFlavor, &text));
    EXPECT_EQ(std::string(text.begin(), text.end()), "what the user copied");
    // Nothing is drawn without a text or a frame.
    const UIDRef empty = Frame(PMRect(300, 300, 400, 400));
    DrawProofMarker(empty, PMString(), 0, 1, 0);
    DrawProofMarker(UIDRef::gNull, PMString("x"), 0, 1, 0);
    // One count covers the empty text. For the null frame it is enough that the call returns.
    EXPECT_EQ(ChildCount(empty), 0);
}

TEST_F(MarkerImage, AMarkerLargerThanTwoMebibytesIsPastedWhole) {
    const UIDRef frame = PictureFrame(PMRect(0, 0, 1000, 800));
    DrawProofMarker(frame, PMString("<DAMAGED!> big.tif"), 0, 0, 1);
    InterfacePtr<IPlacedContent> marker = Marker(frame);
    ASSERT_TRUE(marker);
    // 2 << 20 is 2,097,152 bytes. The size is checked because the test only tells something while
    // the marker really is larger than that; a smaller frame could drop below it.
    EXPECT_GT(marker->GetEmbeddedBytes().size(), std::size_t(2) << 20);
    const PMRect box = GetItemSpreadBounds(ChildOf(frame));
    EXPECT_NEAR(box.Width(), 1000, 1e-6);
    EXPECT_NEAR(box.Height(), 800, 1e-6);
}

TEST_F(MarkerImage, ATurnedLockedFrameGetsAnUprightMarkerAndIsTurnedBackAndLockedAgain) {
    const UIDRef frame = PictureFrame(PMRect(100, 100, 300, 200));
    auto transforms = hosttest::Session<ITransformUtils>();
    // The point 200, 150 is the centre of the frame (100 to 300 by 100 to 200), so the turn leaves
    // the frame in its place.
    ASSERT_EQ(transforms->RotateItems(UIDList(frame), 30, PMPoint(200, 150)), kSuccess);
    auto locks = hosttest::Session<IItemLockUtils>();
    // Locked after the turn, so that the drawing meets a frame that is both turned and locked.
    ASSERT_EQ(locks->SetLocked(UIDList(frame), true), kSuccess);
    PMReal before = 0;
    GetItemRotation(&before, frame);
    // Guards the comparison below: if the turn had not taken place, "same angle as before" would
    // hold for a frame that was never turned back.
    ASSERT_GT(std::fabs(double(before)), 1);

    DrawProofMarker(frame, PMString("<MISSING!> turned.png"), 0, 1, 0);
    EXPECT_TRUE(locks->IsLocked(frame));
    PMReal now = 0;
    GetItemRotation(&now, frame);
    EXPECT_NEAR(double(now), double(before), 1e-6);
    ASSERT_TRUE(Marker(frame));
    // Upright inside the frame, so it turns with the frame, and drawn from
    // the upright frame: the frame's own 200 x 100, not its turned bounds.
    PMReal marker = 0;
    GetItemRotation(&marker, ChildOf(frame));
    EXPECT_NEAR(double(marker), 0, 1e-6);
    InterfacePtr<IGeometry> geometry(InstantiateAs<IGeometry>(ChildOf(frame)));
    ASSERT_TRUE(geometry);
    // The path box is measured in the item's own space. Spread bounds would not do here: at 30
    // degrees they are about 223 by 187 (200 x 0.866 + 100 x 0.5, and 200 x 0.5 + 100 x 0.866).
    EXPECT_NEAR(geometry->GetPathBoundingBox().Width(), 200, 1e-6);
    EXPECT_NEAR(geometry->GetPathBoundingBox().Height(), 100, 1e-6);
}

// A reuse table of the test's own: entries equal by text and key.
struct FakeEntry {
    std::string text;
    int32_t key;
};
// Kept outside the fixture because the reuse table holds plain functions, which have no object to
// find their entries in. The ReusedMarkers constructor resets it for each test.
std::vector<FakeEntry> fakeEntries;
// Counts lookups, so a test can tell "asked and not found" from "never asked".
int findCalls = 0;

// Answers 1 and the position of the first entry with the same text and key, or 0 and -1. The kind
// is checked but not compared: markers are expected to ask under kind 2.
int16_t FakeFind(const UIDRef&, const PMString& text, int16_t kind, int32_t* index, int32_t key) {
    ++findCalls;
    EXPECT_EQ(kind, 2);
    for (std::size_t i = 0; i < fakeEntries.size(); ++i)
        if (fakeEntries[i].text == text.GetUTF8String() && fakeEntries[i].key == key) {
            *index = int32_t(i);
            return 1;
        }
    *index = -1;
    return 0;
}
// Appends without looking for an equal entry, since FakeFind was asked before, and answers the new
// entry's position: with one entry present the next one gets 1.
int32_t FakeRecord(const UIDRef&, const PMString& text, int16_t, int32_t key) {
    fakeEntries.push_back({text.GetUTF8String(), key});
    return int32_t(fakeEntries.size()) - 1;
}

// Runs the marker tests with picture reuse switched on and the lookups going to the fake table.
// Both settings outlive the test object, so the constructor sets them and the destructor takes
// them back.
class ReusedMarkers : public MarkerImage {
protected:
    ReusedMarkers() {
        // One unrelated entry comes first, so the first marker recorded gets index 1 and cannot be
        // confused with a plain 0.
        fakeEntries = {{"other", 1}};
        findCalls = 0;
        // Static because the table is handed over by address and is in use long after the
        // constructor has returned.
        static const PictureReuseTable table{FakeFind, FakeRecord, MarkCachedPlacement};
        SetPictureReuseTable(&table);
        PlacedPictureOptions().reusePlacedPictures = 1;
    }
    ~ReusedMarkers() override {
        SetPictureReuseTable(nullptr);
        PlacedPictureOptions() = PlacedPictureJobOptions();
    }
    // The two numbers of the item's merge info, or -9, -9 when it has none, which no test expects
    // as a real tag.
    static std::pair<int32_t, int16_t> Tag(const UIDRef& item) {
        int32_t first = -9;
        int16_t second = -9;
        if (!GetItemMergeInfo(item, &first, &second)) return {-9, -9};
        return {first, second};
    }
};

TEST_F(ReusedMarkers, TheFirstOfTwoEqualFramesIsDrawnAndTheSecondOnlyTagged) {
    const UIDRef first = Frame(PMRect(0, 0, 200, 100));
    const UIDRef second = Frame(PMRect(0, 200, 200, 300));
    // The lookup misses, the marker is recorded as entry 1 and drawn: tag 1, 1. The equal second
    // frame finds entry 1, stays empty and gets 1, 0. The second number thus tells the drawn frame
    // from the one that only refers to it.
    DrawItemMarker(first, PMString("<MISSING!> a.png"), 0, 1, 7);
    DrawItemMarker(second, PMString("<MISSING!> a.png"), 0, 1, 7);
    EXPECT_TRUE(Marker(first));
    EXPECT_EQ(ChildCount(second), 0);
    EXPECT_EQ(Tag(first), (std::pair<int32_t, int16_t>{1, 1}));
    EXPECT_EQ(Tag(second), (std::pair<int32_t, int16_t>{1, 0}));
    // Another key is another marker.
    const UIDRef third = Frame(PMRect(0, 400, 200, 500));
    DrawItemMarker(third, PMString("<MISSING!> a.png"), 0, 1, 8);
    EXPECT_TRUE(Marker(third));
    EXPECT_EQ(Tag(third), (std::pair<int32_t, int16_t>{2, 1}));
    EXPECT_EQ(findCalls, 3);

    // Without the reuse option every frame is drawn and nothing is tagged.
    PlacedPictureOptions().reusePlacedPictures = 0;
    const UIDRef fourth = Frame(PMRect(300, 0, 500, 100));
    // Text and key equal entry 1, so a lookup would succeed. The count staying at 3 shows that the
    // table is not asked at all.
    DrawItemMarker(fourth, PMString("<MISSING!> a.png"), 0, 1, 7);
    EXPECT_TRUE(Marker(fourth));
    EXPECT_EQ(Tag(fourth).first, -9);
    EXPECT_EQ(findCalls, 3);
}

TEST_F(ReusedMarkers, AnAnchoredFrameIsAlwaysDrawn) {
    InterfacePtr<ITextModel> story = TextFrame(PMRect(0, 0, 400, 400), "anchor here");
    const UIDRef anchored = Frame(PMRect(0, 500, 100, 550));
    ASSERT_EQ(InsertItemAsInline(::GetUIDRef(story), 0, anchored), 0);
    auto types = hosttest::Session<IPageItemTypeUtils>();
    ASSERT_TRUE(types->IsAnchoredItem(anchored));
    // A matching entry is put in beforehand: if anchored frames were looked up, this one would be
    // tagged and left empty. Drawn, with no lookup, means reuse was passed by.
    fakeEntries.push_back({"<MISSING!> b.png", 7});
    DrawItemMarker(anchored, PMString("<MISSING!> b.png"), 0, 1, 7);
    EXPECT_TRUE(Marker(anchored));
    EXPECT_EQ(findCalls, 0);
    EXPECT_EQ(Tag(anchored).first, -9);
}

}  // namespace

namespace {

// The whole file as bytes, read in binary mode so that nothing is converted. A file that cannot be
// opened gives an empty vector, not an error.
std::vector<uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

class MarkerPasteChecks : public MarkerImage {
protected:
    // The scrap is set on the session's controller, which outlasts the test, so it is dropped here
    // even if a test stopped early.
    ~MarkerPasteChecks() override { hosttest::Session<IClipboardController>()->SetPrivateScrap(nullptr); }
    // Clipboard data with a single flavour, TIFF, filled with the bytes of picture.png. A test
    // hands it to the check directly or sets it as the private scrap for the real paste.
    InterfacePtr<IClipboardData> Scrap() {
        InterfacePtr<IClipboardData> data(CreateObject2<IClipboardData>(kClipboardDataBoss));
        EXPECT_EQ(data->SetExternalData(kTIFFExternalFlavor, FileBytes(File("picture.png"))), kSuccess);
        return data;
    }
};

TEST_F(MarkerPasteChecks, OnlyAGraphicFrameWithAnAreaThatAgreesTakesThePaste) {
    InterfacePtr<IClipboardData> scrap = Scrap();
    const UIDRef graphic = Frame(PMRect(0, 0, 100, 100));
    const UIDRef text = Frame(PMRect(200, 0, 300, 100), IFrameContentKind::kText);
    const UIDRef locked = Frame(PMRect(400, 0, 500, 100));
    ASSERT_EQ(hosttest::Session<IItemLockUtils>()->SetLocked(UIDList(locked), true), kSuccess);
    const UIDRef line = Frame(PMRect(0, 200, 100, 300));
    {
        host::layout::Held<host::layout::ItemGeometryImpl> g(DB(), line.GetUID(), IID_IGEOMETRY);
        // Two points make an open line from corner to corner. Its bounding box is 100 by 100, but
        // the path encloses nothing, so the frame has to be refused for its path and not for its
        // bounds.
        g->SetPath({PMPoint(0, 200), PMPoint(100, 300)});
    }
    struct Row {
        int line;
        UIDRef frame;
        int16_t can;
    };
    const Row rows[] = {
        {__LINE__, graphic, 1}, {__LINE__, text, 0},          {__LINE__, locked, 0},
        {__LINE__, line, 0},    {__LINE__, UIDRef::gNull, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        EXPECT_EQ(CanPasteIntoFrame(r.frame, scrap), r.can);
    }
    InterfacePtr<IClipboardData> empty(CreateObject2<IClipboardData>(kClipboardDataBoss));
    // The frame alone is not enough: data without any flavour and no data at all are refused for
    // the same frame that was accepted above.
    EXPECT_EQ(CanPasteIntoFrame(graphic, empty), 0);
    EXPECT_EQ(CanPasteIntoFrame(graphic, nullptr), 0);

    // The paste: into the graphic frame, one undo step; a refused frame
    // gets nothing and answers 1; nothing to paste answers 1.
    auto controller = hosttest::Session<IClipboardController>();
    // PasteClipboardIntoItem takes only the target item; what it pastes comes from this scrap.
    controller->SetPrivateScrap(scrap);
    EXPECT_EQ(PasteClipboardIntoItem(text), 1);
    EXPECT_EQ(ChildCount(text), 1) << "its text content only";
    EXPECT_EQ(PasteClipboardIntoItem(graphic), 0);
    ASSERT_EQ(ChildCount(graphic), 1);
    EXPECT_NEAR(GetItemSpreadBounds(ChildOf(graphic)).Left(), 0, 1e-9);
    // A single undo has to empty the frame again, which shows that the paste made one step and not
    // several.
    ASSERT_TRUE(hosttest::Session<ICommandProcessor>()->Undo(DB()));
    EXPECT_EQ(ChildCount(graphic), 0);
    controller->SetPrivateScrap(empty);
    EXPECT_EQ(PasteClipboardIntoItem(graphic), 1);
    EXPECT_EQ(ChildCount(graphic), 0);
}

// Runs without the MarkerImage fixture, because it needs a bus host with a fake module that
// records the calls it gets.
TEST(MarkerItemGroups, TheItemGroupPlacedInTheFrameIsAskedToGo) {
    bustest::BusTestHost host{{"FakeTessary"}};
    hosttest::DocumentFixture doc{0};
    const UIDRef frame =
        CreateFrameOnSpread(GetSpreadRef(doc.Doc(), 0), PMRect(0, 0, 100, 50), IFrameContentKind::kGraphic);
    auto tessary = bustest::BusTestHost::Control(IID_ITESSARYMODULE);
    ASSERT_TRUE(tessary);
    // Drops what was recorded while the host and the document were set up, so that the count below
    // holds only the drawing's calls.
    tessary->ClearCalls();
    DrawProofMarker(frame, PMString("<MISSING!> group.ty"), 0, 1, 0);
    const auto calls = tessary->Calls();
    // Fatal, because the next lines read calls[0]. The call has to carry the frame as argument 1,
    // and the marker is drawn in the frame all the same.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].selector, 59);
    EXPECT_EQ(calls[0].BehindArg<UIDRef>(1), frame);
    InterfacePtr<IHierarchy> h(InstantiateAs<IHierarchy>(frame));
    EXPECT_EQ(h->GetChildCount(), 1);
}

}  // namespace
