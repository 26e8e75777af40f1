// The placed-picture cache: overhangs beyond the widened page and the media,
// when a frame's placement equals a cached one, and the item mark.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "DocumentFixture.h"
#include "TestHost.h"
#include "engine/state/MergeStateView.h"
#include "engine/state/pictures/PlacedPictureCache.h"
#include "links/AttachedData.h"
#include "memory/Pointers.h"

namespace {

// One point is 65536 units, so 612 points are 40108032. A 32-bit value holds a little under 32768
// points in this form.
constexpr int32_t kPoint = 65536;  // 16.16 fixed point

// The tolerance is far tighter than the 1e-8 used for overhangs, so an expected 2e-8 cannot pass
// as 0. The row number goes into the message because many cases share these four lines.
void ExpectRect(const PMRect& actual, PMReal left, PMReal top, PMReal right, PMReal bottom, int row) {
    EXPECT_NEAR(actual.Left(), left, 1e-12) << "row " << row;
    EXPECT_NEAR(actual.Top(), top, 1e-12) << "row " << row;
    EXPECT_NEAR(actual.Right(), right, 1e-12) << "row " << row;
    EXPECT_NEAR(actual.Bottom(), bottom, 1e-12) << "row " << row;
}

// Derived fixtures and the tests further down share this reset. It empties the cache but may leave
// its storage allocated, so a test built on it must not count on a particular capacity.
class PlacedPictures : public ::testing::Test {
protected:
    PlacedPictures() { Reset(); }
    ~PlacedPictures() override { Reset(); }
    static void Reset() {
        PlacedPictureOptions() = PlacedPictureJobOptions{};
        ClearPlacedPictureCache();
        MergeStateView() = MergeStateValues{};
    }
};

TEST_F(PlacedPictures, OverhangsCountPerSideOnlyBeyondTheTolerance) {
    const PMRect area(0, 0, 100, 200);
    struct Case {
        int row;
        PMRect frame;
        // Not a rectangle but four separate distances in the order of the edges. Row 2 reaches
        // from -5 to 110 over an area from 0 to 100, which gives 5 on the left and 10 on the
        // right. Row 5 shows that the tolerance only decides whether a side counts: 2e-8 is
        // reported whole, not reduced by 1e-8.
        PMRect expected;  // left, top, right, bottom distances
    } const cases[] = {
        {1, PMRect(10, 10, 90, 190), PMRect(0, 0, 0, 0)},
        {2, PMRect(-5, 10, 110, 200), PMRect(5, 0, 10, 0)},
        {3, PMRect(0, -7, 100, 230), PMRect(0, 7, 0, 30)},
        {4, PMRect(-5e-9, -5e-9, 100 + 5e-9, 200 + 5e-9), PMRect(0, 0, 0, 0)},  // within 1e-8
        {5, PMRect(-2e-8, 0, 100, 200 + 3e-8), PMRect(2e-8, 0, 0, 3e-8)},
    };
    for (const Case& c : cases) {
        const PMRect overhang = OverhangBeyond(c.frame, area);
        ExpectRect(overhang, c.expected.Left(), c.expected.Top(), c.expected.Right(), c.expected.Bottom(), c.row);
    }
}

TEST_F(PlacedPictures, ThePageWidensFromItsTopLeftCornerAndTheMediaIsCentred) {
    PlacedPictureJobOptions& options = PlacedPictureOptions();
    options.pageExtendTop = 2 * kPoint;
    options.pageExtendLeft = 3 * kPoint;
    options.pageExtendBottom = 4 * kPoint;
    options.pageExtendRight = 5 * kPoint;
    options.mediaWidth = 612 * kPoint;
    options.mediaHeight = 792 * kPoint;
    const PMRect page(100, 0, 700, 800);
    // The top left corner stays at (100, 0) and the extensions of both sides are added to the far
    // edges: 700 + 3 + 5 = 708 and 800 + 2 + 4 = 806.
    ExpectRect(ExtendedPageRect(page), 100, 0, 708, 806, 1);
    // The media is centred on the page itself, not on the widened one. The page's centre is (400,
    // 400), and half of 612 by 792 on each side gives 94 to 706 and 4 to 796. Around the widened
    // page's centre, (404, 403), the left edge would be 98.
    ExpectRect(MediaRect(page), 94, 4, 706, 796, 2);
    // A frame 4 points beyond the page's right edge is within the widened page.
    ExpectRect(OverhangBeyond(PMRect(600, 10, 704, 20), ExtendedPageRect(page)), 0, 0, 0, 0, 3);
    ExpectRect(OverhangBeyond(PMRect(600, 10, 710, 20), ExtendedPageRect(page)), 0, 0, 2, 0, 4);
}

// The base entry for the equality tests. Picture position 4 makes the content's own geometry
// count, and page index 1 gives the page rows a remainder to compare with. The overhangs keep
// their defaults.
PlacedPictureEntry Entry() {
    PlacedPictureEntry entry;
    entry.picturePosition = 4;
    entry.pdfPage = 1;
    entry.path = PMString("/pictures/logo.pdf", PMString::kNoTranslate);
    entry.frameBounds = PMRect(10, 20, 110, 70);
    entry.pageIndex = 1;
    entry.frameClass = ClassID{0x100};
    entry.frameTransform[0] = entry.frameTransform[1] = 1;
    entry.imageClass = ClassID{0x200};
    entry.imageBounds = PMRect(5, 6, 100, 60);
    entry.imageTransform[0] = entry.imageTransform[1] = 0.5;
    return entry;
}

// Builds the measurement that a frame exactly like the entry would give, so that a test can change
// one value and know what caused a mismatch. Picture position, path and PDF page are not part of
// the geometry and go to the comparison as separate arguments.
PlacementGeometry Same(const PlacedPictureEntry& entry) {
    PlacementGeometry geometry;
    geometry.frameBounds = entry.frameBounds;
    geometry.pageOverhang = entry.pageOverhang;
    geometry.mediaOverhang = entry.mediaOverhang;
    geometry.pageIndex = entry.pageIndex;
    geometry.frameClass = entry.frameClass;
    std::memcpy(geometry.frameTransform, entry.frameTransform, sizeof geometry.frameTransform);
    geometry.imageClass = entry.imageClass;
    geometry.imageBounds = entry.imageBounds;
    std::memcpy(geometry.imageTransform, entry.imageTransform, sizeof geometry.imageTransform);
    return geometry;
}

TEST_F(PlacedPictures, EqualityWithAndWithoutMatchingTheGeometry) {
    const PlacedPictureEntry entry = Entry();
    // Pages are compared by their remainder within a record: with 2 spreads, page 3 matches the
    // entry's page 1, while page 2 has remainder 0 and does not.
    MergeStateView().spreadsPerRecord = 2;
    struct Case {
        int row;
        void (*change)(PlacementGeometry&);
        // The two modes compare different things. Without geometry matching the frame must have
        // the same bounds and the same page in the record. With it only the frame's size counts,
        // and overhangs, classes, transforms and the content's top left corner are compared as
        // well. That is why row 2, moved by 200 but still 100 wide, changes from false to true.
        bool byBoundsAndPage;  // matchPlacementGeometry 0
        bool byGeometry;       // matchPlacementGeometry 1
    } const cases[] = {
        {1, [](PlacementGeometry&) {}, true, true},
        {2, [](PlacementGeometry& g) { g.frameBounds = PMRect(210, 20, 310, 70); }, false, true},  // moved
        {3, [](PlacementGeometry& g) { g.frameBounds = PMRect(10, 20, 110 + 5e-9, 70); }, true, true},
        {4, [](PlacementGeometry& g) { g.frameBounds = PMRect(10, 20, 111, 70); }, false, false},  // wider
        {5, [](PlacementGeometry& g) { g.pageIndex = 3; }, true, true},  // 3 % 2 == 1
        {6, [](PlacementGeometry& g) { g.pageIndex = 2; }, false, true},
        {7, [](PlacementGeometry& g) { g.pageOverhang = PMRect(0, 0, 1, 0); }, true, false},
        {8, [](PlacementGeometry& g) { g.mediaOverhang = PMRect(0, 2, 0, 0); }, true, false},
        {9, [](PlacementGeometry& g) { g.frameClass = ClassID{0x101}; }, true, false},
        {10, [](PlacementGeometry& g) { g.frameTransform[2] = 90; }, true, false},
        {11, [](PlacementGeometry& g) { g.imageTransform[0] = 0.25; }, true, false},  // the child, position 4
        {12, [](PlacementGeometry& g) { g.imageBounds = PMRect(6, 6, 100, 60); }, true, false},
        {13, [](PlacementGeometry& g) { g.imageBounds = PMRect(5, 6, 300, 90); }, true, true},  // bottom, right free
        {14, [](PlacementGeometry& g) { g.imageClass = ClassID{0x201}; }, true, false},
    };
    const PMString path = entry.path;
    for (const Case& c : cases) {
        // A fresh copy for each row, so that changes do not add up.
        PlacementGeometry geometry = Same(entry);
        c.change(geometry);
        PlacedPictureOptions().matchPlacementGeometry = 0;
        EXPECT_EQ(IsPlacementEqual(entry, geometry, path, 4, 1), c.byBoundsAndPage) << "row " << c.row;
        PlacedPictureOptions().matchPlacementGeometry = 1;
        EXPECT_EQ(IsPlacementEqual(entry, geometry, path, 4, 1), c.byGeometry) << "row " << c.row;
    }
    // At another picture position the child does not count, but the position must match.
    PlacementGeometry childMoved = Same(entry);
    childMoved.imageTransform[0] = 0.25;
    PlacedPictureEntry fitted = entry;
    // The entry's stored position and the position asked for must agree, so the same pair passes
    // when asked for 2 and fails when asked for 4.
    fitted.picturePosition = 2;
    EXPECT_TRUE(IsPlacementEqual(fitted, childMoved, path, 2, 1));
    EXPECT_FALSE(IsPlacementEqual(fitted, childMoved, path, 4, 1));
    // Path and PDF page always count.
    for (int16_t match : {0, 1}) {
        PlacedPictureOptions().matchPlacementGeometry = match;
        EXPECT_FALSE(IsPlacementEqual(entry, Same(entry), PMString("/other.pdf", PMString::kNoTranslate), 4, 1));
        EXPECT_FALSE(IsPlacementEqual(entry, Same(entry), path, 4, 2));
    }
}

// The reuse edge cases with the placement geometry matched: the tolerance
// is on the frame's position and size, and at picture position 4 the
// graphic's offset inside the frame counts.
TEST_F(PlacedPictures, ReuseToleratesTinyMovesButNotATallerFrameOrAnotherOffset) {
    const PlacedPictureEntry entry = Entry();
    const PMString path = entry.path;
    PlacedPictureOptions().matchPlacementGeometry = 1;
    PlacementGeometry nudged = Same(entry);
    const PMRect b = nudged.frameBounds;
    // All four edges move by the same amount, which leaves the size as it was apart from rounding.
    nudged.frameBounds = PMRect(b.Left() + 5e-9, b.Top() + 5e-9, b.Right() + 5e-9, b.Bottom() + 5e-9);
    EXPECT_TRUE(IsPlacementEqual(entry, nudged, path, 4, 1));
    PlacementGeometry taller = Same(entry);
    // The height goes from 50 to 50.01, far more than the tolerance, while the top left corner
    // stays.
    taller.frameBounds = PMRect(b.Left(), b.Top(), b.Right(), b.Bottom() + 0.01);
    EXPECT_FALSE(IsPlacementEqual(entry, taller, path, 4, 1));
    PlacementGeometry offset = Same(entry);
    const PMRect i = offset.imageBounds;
    // The content keeps its size and only slides by 3. The left edge, from 5 to 8, is what breaks
    // the match, since the right edge is not compared.
    offset.imageBounds = PMRect(i.Left() + 3, i.Top(), i.Right() + 3, i.Bottom());
    EXPECT_FALSE(IsPlacementEqual(entry, offset, path, 4, 1));
    PlacedPictureEntry fitted = entry;
    fitted.picturePosition = 2;
    EXPECT_TRUE(IsPlacementEqual(fitted, offset, path, 2, 1));
}

class PlacedPicturesInADocument : public PlacedPictures {
protected:
    hosttest::TestHost host{hosttest::Only(hosttest::PlugInFolder(), {})};
    hosttest::DocumentFixture doc{2};
};

TEST_F(PlacedPicturesInADocument, AFrameFindsTheEntryMeasuredFromIt) {
    const UIDRef frame = doc.Item(0);
    ExpectRect(GetItemSpreadBounds(frame), 0, 0, 72, 72, 1);
    ExpectRect(GetPageOverhang(frame), 0, 0, 0, 0, 2);
    PlacedPictureOptions().mediaWidth = 36 * kPoint;
    PlacedPictureOptions().mediaHeight = 36 * kPoint;
    const PMRect media = GetMediaOverhang(frame);
    // Media of 36 by 36 cannot cover a frame of 72 by 72 wherever it lies, so some side must stick
    // out. Only the sum is checked, because the single sides depend on where the page puts the
    // media's centre.
    EXPECT_GT(media.Left() + media.Top() + media.Right() + media.Bottom(), 0);

    PlacementGeometry geometry;
    // The measured values go into the entry, and the lookups below measure the same frame again,
    // so this covers the whole way from measuring to finding.
    ASSERT_TRUE(MeasurePlacement(frame, &geometry));
    const PlacedPictureEntry entry =
        MakePlacedPictureEntry(geometry, PMString("/pictures/a.png", PMString::kNoTranslate), 2, -1);
    EXPECT_EQ(entry.frameTransform[0], 1);  // the frame's own transform, measured
    // With an unequal entry at index 0 the match has to be found at 1, which shows that the search
    // goes on past a mismatch and reports the true index.
    PlacedPictureCache().push_back(PlacedPictureEntry{});  // another picture first
    PlacedPictureCache().push_back(entry);

    for (int16_t match : {0, 1}) {
        PlacedPictureOptions().matchPlacementGeometry = match;
        // Set anew in each pass, because the failed lookup at the end of the pass before leaves -1
        // here.
        int32_t index = -9;
        EXPECT_EQ(FindCachedPlacement(frame, entry.path, 2, &index, -1), 1) << match;
        EXPECT_EQ(index, 1) << match;
        EXPECT_EQ(IsCachedPlacementEqual(1, frame, entry.path, 2, -1), 1) << match;
        EXPECT_EQ(FindCachedPlacement(frame, PMString("/b.png", PMString::kNoTranslate), 2, &index, -1), 0);
        EXPECT_EQ(index, -1);
    }
    // The table holds two entries, so index 5 names none and the answer is "not equal", with no
    // read past the end.
    EXPECT_EQ(IsCachedPlacementEqual(5, frame, entry.path, 2, -1), 0);
    ClearPlacedPictureCache();
    EXPECT_TRUE(PlacedPictureCache().empty());
    // An empty table finds nothing and names no index.
    int32_t none = 7;
    EXPECT_EQ(FindCachedPlacement(frame, entry.path, 2, &none, -1), 0);
    EXPECT_EQ(none, -1);
}

TEST_F(PlacedPicturesInADocument, TheItemMarkIsEightBytesInMachineOrderAndReadsBack) {
    const UIDRef item = doc.Item(1);
    int32_t first = -1;
    int16_t second = -1;
    // An item without a mark answers 0, and one with a mark answers 1.
    EXPECT_EQ(GetItemMergeInfo(item, &first, &second), 0);
    // Four different bytes make the order visible: stored the other way round on a little-endian
    // machine, the value would read back as 0x04030201.
    ASSERT_EQ(MarkCachedPlacement(item, 0x01020304, 1), 1);
    void* block = nullptr;
    int32_t length = 0;
    ASSERT_EQ(GetItemAttachedData(item, kItemLevel, kAttachedMergeInfo, &block, &length, 0), 1);
    ASSERT_EQ(length, 8);
    // The second value is 16 bits wide for callers but takes four bytes in the block, hence two
    // 32-bit numbers and a length of 8.
    int32_t stored[2];
    std::memcpy(stored, block, 8);
    // The block belongs to the caller, so it is released here, after its bytes have been copied
    // out.
    DisposePtr(block);
    EXPECT_EQ(stored[0], 0x01020304);
    EXPECT_EQ(stored[1], 1);
    ASSERT_EQ(GetItemMergeInfo(item, &first, &second), 1);
    EXPECT_EQ(first, 0x01020304);
    EXPECT_EQ(second, 1);
    // Marking again replaces both values. The second one goes from 1 to 0, so a mark that only
    // ever set it would fail.
    ASSERT_EQ(MarkCachedPlacement(item, 7, 0), 1);
    ASSERT_EQ(GetItemMergeInfo(item, &first, &second), 1);
    EXPECT_EQ(first, 7);
    EXPECT_EQ(second, 0);
}

}  // namespace

#include "engine/state/pictures/PictureFit.h"

namespace {

TEST_F(PlacedPictures, PictureFitGrowsTheContentByItsMarginsOrSetsItsFixedSize) {
    // The order is left, right, top and bottom margin, then fixed width and height. It differs
    // from the left, top, right, bottom order of a rectangle, so the margins all have different
    // values to catch a swap.
    PictureFit() = PictureFitValues{2 * kPoint, 4 * kPoint, 1 * kPoint, 3 * kPoint, 50 * kPoint, 20 * kPoint};
    const PMRect content(10, 10, 60, 40);
    // Each margin moves its own edge outwards: 10 - 2, 10 - 1, 60 + 4 and 40 + 3.
    ExpectRect(GrowByMargins(content), 8, 9, 64, 43, 1);
    // The fixed size is laid around the content's centre, (35, 25). A width of 50 gives 10 to 60
    // as before, and a height of 20 gives 15 to 35.
    ExpectRect(ResizeToFixedSize(content), 10, 15, 60, 35, 2);
    // A frame of (0, 0, 70, 50) reaches beyond the grown content on every side.
    ExpectRect(OverhangBeyond(PMRect(0, 0, 70, 50), GrowByMargins(content)), 8, 9, 6, 7, 3);
    // With the default values the margins add nothing. This also puts the shared fit values back,
    // which the fixture's reset does not touch.
    PictureFit() = PictureFitValues{};
    ExpectRect(GrowByMargins(content), 10, 10, 60, 40, 4);
}

TEST_F(PlacedPicturesInADocument, AFrameWithoutContentHasNoFitEdges) {
    // Filled with ones so that the zeros expected below must have been written by the call. The
    // same is done again before the second call, which would otherwise start from the zeros of the
    // first.
    PMRect edges(1, 1, 1, 1);
    FitRectToFrame(&edges, doc.Item(0));
    ExpectRect(edges, 0, 0, 0, 0, 1);
    edges = PMRect(1, 1, 1, 1);
    InsetRectToFrame(&edges, doc.Item(0));
    ExpectRect(edges, 0, 0, 0, 0, 2);
}

}  // namespace
