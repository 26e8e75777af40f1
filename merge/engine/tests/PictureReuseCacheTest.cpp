// The placed-picture cache as the frame pull fills it: growth, what an entry
// keeps of a frame, entries that cannot be made, reuse between frames and
// the end of a job.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "DocumentFixture.h"
#include "TestHost.h"
#include "engine/frames/AddPlacedPictureToCache.h"
#include "engine/state/MergeStateView.h"
#include "engine/state/pictures/PlacedPictureCache.h"

namespace {

// The fixture's directory is a string fixed at build time. A file that cannot be opened gives an
// empty string here, not an error, so a wrong name shows up only later, in whatever reads the
// text.
std::string FixtureText(const char* name) {
    std::ifstream in(std::string(ENGINE_FIXTURE_DIR) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

PMString Path(const char* text) { return PMString(text, PMString::kNoTranslate); }

// The cache, the job options and the merge state are objects shared by the whole test program and
// reached through references. They are put back both before and after each test, so neither an
// earlier test nor a failed one leaves entries or options behind.
class PictureReuseCache : public ::testing::Test {
protected:
    PictureReuseCache() { Reset(); }
    ~PictureReuseCache() override { Reset(); }
    static void Reset() {
        PlacedPictureOptions() = PlacedPictureJobOptions{};
        // Release and not a clear: a clear keeps the storage, and the growth test needs to start
        // from a capacity of 0.
        PlacedPictureCache().Release();
        MergeStateView() = MergeStateValues{};
    }
};

TEST_F(PictureReuseCache, StorageGrowsFromEightByHalvesAndAClearKeepsIt) {
    PlacedPictureList& cache = PlacedPictureCache();
    EXPECT_EQ(cache.capacity(), 0);
    // Each growth adds half of the present capacity: 8 + 4 = 12, 12 + 6 = 18, 18 + 9 = 27. The
    // rows sit on both sides of each step, so growing one entry early or late fails.
    struct Row {
        int appended;
        int capacity;
    } const rows[] = {{1, 8}, {8, 8}, {9, 12}, {12, 12}, {13, 18}, {18, 18}, {19, 27}};
    // The count runs on across the rows, so a row appends only what is missing: from 9 to 12 it
    // adds three entries. Each entry carries its own index as its PDF page, which the check after
    // the loop reads back.
    int appended = 0;
    for (const Row& row : rows) {
        while (appended < row.appended) {
            PlacedPictureEntry entry;
            entry.pdfPage = appended;
            ASSERT_TRUE(cache.push_back(entry));
            ++appended;
        }
        EXPECT_EQ(cache.size(), row.appended);
        EXPECT_EQ(cache.capacity(), row.capacity) << "after " << row.appended;
    }
    // Entries keep their index through every growth.
    for (int i = 0; i < cache.size(); ++i) EXPECT_EQ(cache[i].pdfPage, i);
    ClearPlacedPictureCache();
    EXPECT_TRUE(cache.empty());
    EXPECT_EQ(cache.capacity(), 27);
}

TEST_F(PictureReuseCache, AnIndexAtOrPastTheCountNamesNoEntry) {
    PlacedPictureList& cache = PlacedPictureCache();
    ASSERT_TRUE(cache.push_back(PlacedPictureEntry{}));
    EXPECT_NE(cache.At(0), nullptr);
    // With one entry stored, 1 is the count itself and 8 the capacity, so a check against the
    // storage instead of the count would let 1 and 2 through. The last two values are a negative
    // index and the largest one.
    for (int32_t index : {1, 2, 8, -1, 0x7FFFFFFF}) EXPECT_EQ(cache.At(index), nullptr) << index;
    ClearPlacedPictureCache();
    EXPECT_EQ(cache.At(0), nullptr);  // a mark that outlived a clear
    EXPECT_EQ(IsCachedPlacementEqual(0, UIDRef::gNull, Path("/a.png"), 2, -1), 0);
}

class PictureReuseInADocument : public PictureReuseCache {
protected:
    // Members are built in the order of declaration and destroyed in reverse, so the host exists
    // before the document and outlives it.
    hosttest::TestHost host{hosttest::Only(hosttest::PlugInFolder(), {})};
    hosttest::DocumentFixture doc{hosttest::DocumentFixture::Description{FixtureText("cached-frames.json")}};
};

TEST_F(PictureReuseInADocument, AnEntryKeepsTheContentTopLeftRelativeToTheFrame) {
    const UIDRef frame = doc.Item(0);
    // The result is the new entry's index, so the first one gives 0, and -1 means that no entry
    // was made.
    ASSERT_EQ(AddPlacedPictureToCache(frame, Path("/pictures/a.png"), 2, -1), 0);
    const PlacedPictureEntry& entry = PlacedPictureCache()[0];
    EXPECT_EQ(entry.picturePosition, 2);
    EXPECT_EQ(entry.pdfPage, -1);
    EXPECT_EQ(entry.path, Path("/pictures/a.png"));
    EXPECT_EQ(entry.pageIndex, 0);
    EXPECT_NEAR(entry.frameBounds.Left(), 100, 1e-9);
    EXPECT_NEAR(entry.frameBounds.Top(), 200, 1e-9);
    // The picture sits 10 points right of and 5 points below the frame's corner.
    EXPECT_NEAR(entry.imageBounds.Left(), 10, 1e-9);
    // Only the left and top are made relative: the content starts at (110, 205) in the spread and
    // the frame at (100, 200). Right minus left of the stored rectangle is therefore not the
    // width: 160 - 10 is 150, while the content is 50 wide.
    EXPECT_NEAR(entry.imageBounds.Top(), 5, 1e-9);
    EXPECT_NEAR(entry.imageBounds.Right(), 160, 1e-9);   // spread coordinates
    EXPECT_NEAR(entry.imageBounds.Bottom(), 255, 1e-9);
    EXPECT_EQ(entry.frameTransform[0], 1);
    EXPECT_EQ(entry.imageTransform[1], 1);
}

TEST_F(PictureReuseInADocument, AFrameWithoutContentGivesNoEntry) {
    EXPECT_EQ(AddPlacedPictureToCache(doc.Item(1), Path("/pictures/a.png"), 2, -1), -1);
    EXPECT_EQ(AddPlacedPictureToCache(UIDRef::gNull, Path("/pictures/a.png"), 2, -1), -1);
    EXPECT_TRUE(PlacedPictureCache().empty());
}

TEST_F(PictureReuseInADocument, EqualFramesOnOtherRecordPagesShareOneEntry) {
    PlacedPictureOptions().reusePlacedPictures = 1;
    PlacedPictureOptions().matchPlacementGeometry = 1;
    const PMString path = Path("/pictures/a.png");
    ASSERT_EQ(AddPlacedPictureToCache(doc.Item(0), path, 2, -1), 0);
    // A start value that is neither an index nor the -1 of a miss shows whether the lookup wrote
    // its result.
    int32_t index = -9;
    // Same size, overhangs and transform on the second record's page.
    EXPECT_EQ(FindCachedPlacement(doc.Item(2), path, 2, &index, -1), 1);
    EXPECT_EQ(index, 0);
    // Placed as it stands, the content's place inside the frame counts too.
    ClearPlacedPictureCache();
    ASSERT_EQ(AddPlacedPictureToCache(doc.Item(0), path, 4, -1), 0);
    EXPECT_EQ(FindCachedPlacement(doc.Item(2), path, 4, &index, -1), 1);
    // Item 3 differs in where its content sits, which counts at position 4. The miss also
    // overwrites the 0 left by the hit before it, so the caller cannot go on with an old index.
    EXPECT_EQ(FindCachedPlacement(doc.Item(3), path, 4, &index, -1), 0);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(AddPlacedPictureToCache(doc.Item(3), path, 4, -1), 1);
    EXPECT_EQ(PlacedPictureCache().size(), 2);
}

TEST_F(PictureReuseInADocument, TheFileFormKeepsTheFullPath) {
    ASSERT_EQ(AddPlacedPictureToCache(doc.Item(0), IDFile("/pictures/b.png"), 3, 2), 0);
    EXPECT_EQ(PlacedPictureCache()[0].path, Path("/pictures/b.png"));
    EXPECT_EQ(PlacedPictureCache()[0].pdfPage, 2);
}

TEST_F(PictureReuseCache, TheEndOfAJobEmptiesTheCacheAndTurnsReuseOff) {
    PlacedPictureOptions().reusePlacedPictures = 1;
    PlacedPictureOptions().matchPlacementGeometry = 1;
    ASSERT_TRUE(PlacedPictureCache().push_back(PlacedPictureEntry{}));
    EndPlacedPictureReuse();
    EXPECT_TRUE(PlacedPictureCache().empty());
    EXPECT_EQ(PlacedPictureOptions().reusePlacedPictures, 0);
    EXPECT_EQ(PlacedPictureOptions().matchPlacementGeometry, 0);
}

}  // namespace
