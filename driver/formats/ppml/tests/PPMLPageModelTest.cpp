// The PPML page model's tables: marks and object entries read back through
// the driver's accessors, and the reuse lookup (first matching entry wins,
// offsets of a picture found again at another position, the content's
// placement compared in both modes).
#include <gtest/gtest.h>

#include "PPMLPageModel.h"

namespace {

PPMLItemSignature Picture(double top, double left, const std::string& source = "/pics/logo.tif") {
    PPMLItemSignature item;
    item.pagePosition = 0;
    item.parentBounds = PPMLRect{top, left, top + 100, left + 200};
    item.sourcePath = source;
    item.itemClass = 26123;
    item.contentClass = 9473;
    item.itemTransform[0] = item.itemTransform[3] = 1;
    item.contentTransform[0] = item.contentTransform[3] = 1;
    return item;
}

PPMLObjectEntry EntryFor(const PPMLItemSignature& item, const std::string& file) {
    PPMLObjectEntry entry;
    entry.item = item;
    entry.filePath = file;
    entry.occurrenceName = file;
    return entry;
}

class PPMLPageModelTables : public ::testing::Test {
protected:
    void SetUp() override { GetPPMLPageModel().Clear(); }
    void TearDown() override { GetPPMLPageModel().Clear(); }
};

}  // namespace

TEST_F(PPMLPageModelTables, AccessorsReadMarksAndEntriesBackAndAnswerFalsePastTheEnd) {
    PPMLPageModel& model = GetPPMLPageModel();
    const int32_t page = model.AddPageRecord(PPMLPageRecord{0, 1, 0, 0, 0, 1, 1, ""});
    EXPECT_EQ(model.AddMark(page, "/out/run_O1.eps", -1), 0);
    const int32_t mark = model.AddMark(page, "/pics/Logo.TIF", -1, 18 * 65536, -65536 / 2);
    PPMLObjectEntry entry = EntryFor(Picture(10, 20, "/pics/logo.tif"), "/pics/Logo.TIF");  // the user's own file
    entry.occurrenceName = "/out/job_P2.eps";
    EXPECT_EQ(model.AddObjectEntry(entry, mark), 0);

    std::string path, occurrence;
    int32_t pageIndex = -9, object = -9, x = 0, y = 0, uses = 0;
    bool passThru = false;
    ASSERT_TRUE(GetPageSetRecord(1, &path, &pageIndex, &object, &x, &y));
    EXPECT_EQ(path, "/pics/Logo.TIF");
    EXPECT_EQ(pageIndex, 0);
    EXPECT_EQ(object, 0);  // the entry became the mark's object
    EXPECT_EQ(x, 18 * 65536);
    EXPECT_EQ(y, -32768);
    ASSERT_TRUE(GetPageSetRecord(0, &path, &pageIndex, &object, &x, &y));
    EXPECT_EQ(object, -1);
    ASSERT_TRUE(GetPageRangeEntry(0, &path, &uses, &passThru, &occurrence));
    EXPECT_EQ(path, "/pics/Logo.TIF");
    EXPECT_EQ(uses, 1);
    EXPECT_TRUE(passThru);  // source and file equal ignoring case
    EXPECT_EQ(occurrence, "/out/job_P2.eps");
    EXPECT_FALSE(GetPageSetRecord(2, &path, nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(GetPageSetRecord(-1, nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(GetPageRangeEntry(1, &path, &uses, &passThru, &occurrence));
    EXPECT_FALSE(GetPageRangeEntry(-1, nullptr, nullptr, nullptr, nullptr));

    // An exported object is not pass-thru.
    model.AddObjectEntry(EntryFor(Picture(10, 20), "/out/job_P3.eps"), -1);
    ASSERT_TRUE(GetPageRangeEntry(1, nullptr, nullptr, &passThru, nullptr));
    EXPECT_FALSE(passThru);

    // After a file: counts back to 0, pages and marks gone, entries kept.
    model.EndFile();
    EXPECT_EQ(model.GetMarkCount(), 0);
    EXPECT_FALSE(model.GetPageRecord(0, nullptr));
    ASSERT_TRUE(GetPageRangeEntry(0, nullptr, &uses, nullptr, nullptr));
    EXPECT_EQ(uses, 0);
}

// A picture placed twice on one page: found again with the second
// position's offset only across positions.
TEST_F(PPMLPageModelTables, APictureFoundAgainAtAnotherPositionOnlyAcrossPositions) {
    PPMLPageModel& model = GetPPMLPageModel();
    model.AddObjectEntry(EntryFor(Picture(100, 50), "/out/P1.eps"), -1);
    PPMLReuseHit hit;
    EXPECT_FALSE(model.FindReusableObject(Picture(300.25, 80), false, &hit));
    ASSERT_TRUE(model.FindReusableObject(Picture(300.25, 80), true, &hit));
    EXPECT_EQ(hit.index, 0);
    EXPECT_EQ(hit.filePath, "/out/P1.eps");
    EXPECT_EQ(hit.xOffset, 30 * 65536);
    EXPECT_EQ(hit.yOffset, PointsToFixed(200.25));
    // At the same place on the same page position: found in both modes.
    ASSERT_TRUE(model.FindReusableObject(Picture(100, 50), false, &hit));
    EXPECT_EQ(hit.xOffset, 0);
    EXPECT_EQ(model.Objects()[0].useCount, 3);
    // Another page position or another source: nothing without acrossPositions.
    PPMLItemSignature other = Picture(100, 50);
    other.pagePosition = 1;
    EXPECT_FALSE(model.FindReusableObject(other, false, &hit));
    EXPECT_FALSE(model.FindReusableObject(Picture(100, 50, "/pics/other.tif"), true, &hit));
    EXPECT_FALSE(model.FindReusableObject(Picture(100, 50, ""), true, &hit));  // no source never matches
}

// The picture moved inside its frame, or turned, is another object in both
// modes; an overhang smaller than the entry's is not covered.
TEST_F(PPMLPageModelTables, TheContentSignatureDecidesInBothModes) {
    PPMLPageModel& model = GetPPMLPageModel();
    model.AddObjectEntry(EntryFor(Picture(100, 50), "/out/P1.eps"), -1);
    model.Objects()[0].item.bleedOverhang = PPMLRect{0, 4, 0, 0};
    struct Case { const char* what; void (*change)(PPMLItemSignature&); };
    for (const Case& c : {Case{"content moved", [](PPMLItemSignature& s) { s.contentBounds.left = 5; }},
                          Case{"content turned", [](PPMLItemSignature& s) { s.contentTransform[2] = 90; }},
                          Case{"frame turned", [](PPMLItemSignature& s) { s.itemTransform[2] = 90; }},
                          Case{"other content", [](PPMLItemSignature& s) { s.contentClass = 1; }},
                          Case{"image attribute", [](PPMLItemSignature& s) { s.imageAttribute = 2; }}}) {
        PPMLItemSignature item = Picture(100, 50);
        item.bleedOverhang = PPMLRect{0, 4, 0, 0};
        c.change(item);
        EXPECT_FALSE(model.FindReusableObject(item, false, nullptr)) << c.what;
        EXPECT_FALSE(model.FindReusableObject(item, true, nullptr)) << c.what;
    }
    PPMLItemSignature inside = Picture(400, 50);  // overhangs less than the entry: not covered
    EXPECT_FALSE(model.FindReusableObject(inside, true, nullptr));
    inside.bleedOverhang = PPMLRect{0, 4 - 1e-9, 0, 0};  // within the tolerance
    EXPECT_TRUE(model.FindReusableObject(inside, true, nullptr));
}

// Among several matching entries the first in table order wins, whichever
// the index looks at first.
TEST_F(PPMLPageModelTables, TheFirstMatchingEntryWins) {
    PPMLPageModel& model = GetPPMLPageModel();
    PPMLItemSignature later = Picture(100, 50);
    later.pagePosition = 1;
    model.AddObjectEntry(EntryFor(Picture(500, 50, "/pics/b.tif"), "/out/P0.eps"), -1);
    model.AddObjectEntry(EntryFor(later, "/out/P1.eps"), -1);
    model.AddObjectEntry(EntryFor(Picture(100, 50), "/out/P2.eps"), -1);
    PPMLReuseHit hit;
    ASSERT_TRUE(model.FindReusableObject(Picture(200, 50), true, &hit));
    EXPECT_EQ(hit.index, 1);
    ASSERT_TRUE(model.FindReusableObject(Picture(100, 50), false, &hit));
    EXPECT_EQ(hit.index, 2);  // page position 0
    EXPECT_EQ(PointsToFixed(1.0), 65536);
    EXPECT_EQ(PointsToFixed(-0.5 / 65536), 0);  // floor(x + 0.5)
    EXPECT_EQ(PointsToFixed(-1.5 / 65536), -1);
}
