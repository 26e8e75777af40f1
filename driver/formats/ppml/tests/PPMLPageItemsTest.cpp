// A page's items as the PPML page model walks them (master items first, an
// overridden master item once from the page, groups flattened, back to
// front, non-printing layers left out) and the measures of an item against
// hand-computed values, on a spread away from the pasteboard origin too.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "DocumentFixture.h"
#include "IGeometry.h"
#include "InterfacePtr.h"
#include "PPMLPageItems.h"
#include "PPMLTestSupport.h"

using ppmltest::PPMLTest;

namespace {

std::string PlainFrame(const char* id, int left, int top, int right, int bottom, const char* extra = "") {
    return std::string(R"({"id": ")") + id + R"(", "type": "frame", "content": "none", "bounds": [)" +
           std::to_string(left) + ", " + std::to_string(top) + ", " + std::to_string(right) + ", " +
           std::to_string(bottom) + "]" + extra + "}";
}

const std::string kLayout = std::string(R"({"format": "corvane-layout", "version": 1,
  "layers": [{"name": "Layer 1"}, {"name": "Notes", "printable": false}],
  "masters": [{"prefix": "A", "name": "Master", "pages": [{"size": [612, 792]}], "items": [)") +
    PlainFrame("m1", 10, 10, 50, 50) + "," + PlainFrame("m2", 20, 700, 60, 740) + R"(]}],
  "spreads": [
    {"pages": [{"size": [612, 792], "master": "A-Master"}], "items": [)" +
    PlainFrame("p1", 100, 100, 200, 200) + R"(, {"id": "g1", "type": "group", "items": [)" +
    PlainFrame("g2", 300, 300, 350, 350) + R"(, {"id": "g3", "type": "group", "items": [)" +
    PlainFrame("g4", 400, 400, 450, 450) + "," + PlainFrame("g5", 420, 500, 470, 550) + "]}]}, " +
    PlainFrame("o2", 25, 700, 60, 740, R"(, "overrides": "m2")") + "," +
    PlainFrame("n1", 500, 10, 550, 60, R"(, "layer": "Notes")") + R"(]},
    {"pages": [{"size": [612, 792]}], "items": [)" +
    PlainFrame("q1", -20, 700, 100, 810) + "," + PlainFrame("q2", 150, 150, 250, 250) + R"(]}]})";

class PPMLPageItems : public PPMLTest {
protected:
    std::unique_ptr<hosttest::DocumentFixture> doc;
    void SetUp() override {
        PPMLTest::SetUp();
        doc = std::make_unique<hosttest::DocumentFixture>(hosttest::DocumentFixture::Description{kLayout});
    }
    void TearDown() override {
        doc.reset();
        PPMLTest::TearDown();
    }
    // The items' left edges on their pages name them.
    std::vector<double> Lefts(const UIDList& list) {
        std::vector<double> lefts;
        for (int32_t i = 0; i < list.Length(); ++i) lefts.push_back(GetItemBoundsOnPage(list.GetRef(i)).left);
        return lefts;
    }
};

void ExpectRect(const PPMLRect& r, double top, double left, double bottom, double right, const char* what) {
    EXPECT_NEAR(r.top, top, 1e-8) << what;
    EXPECT_NEAR(r.left, left, 1e-8) << what;
    EXPECT_NEAR(r.bottom, bottom, 1e-8) << what;
    EXPECT_NEAR(r.right, right, 1e-8) << what;
}

}  // namespace

TEST_F(PPMLPageItems, MasterItemsFirstThenPageItemsBackToFrontGroupsFlattened) {
    UIDList list(doc->DB());
    EXPECT_EQ(CollectPageItems(doc->Doc(), 0, &list), 6);
    // m1 from the master (m2 is overridden: its copy o2 comes from the page),
    // then p1, the group's frames (nested too) and o2; n1 does not print.
    EXPECT_EQ(Lefts(list), (std::vector<double>{10, 100, 300, 400, 420, 25}));
    UIDList second(doc->DB());
    EXPECT_EQ(CollectPageItems(doc->Doc(), 1, &second), 2);
    EXPECT_EQ(Lefts(second), (std::vector<double>{-20, 150}));
    UIDList none(doc->DB());
    EXPECT_EQ(CollectPageItems(doc->Doc(), 2, &none), 0);
    EXPECT_EQ(CollectPageItems(doc->Doc(), -1, &none), 0);
}

// The second spread lies away from the pasteboard's origin: its items
// measure against their own page all the same.
TEST_F(PPMLPageItems, BoundsAndOverhangsMatchHandComputedValues) {
    UIDList list(doc->DB());
    CollectPageItems(doc->Doc(), 1, &list);
    ASSERT_EQ(list.Length(), 2);
    const UIDRef q1 = list.GetRef(0), q2 = list.GetRef(1);
    ExpectRect(GetItemBoundsOnPage(q1), 700, -20, 810, 100, "q1 on its page");
    ExpectRect(GetItemBoundsOnPage(q2), 150, 150, 250, 250, "q2 on its page");
    InterfacePtr<IGeometry> geometry(InstantiateAs<IGeometry>(q2));
    ASSERT_TRUE(geometry);
    const PMRect onPasteboard = geometry->GetBBox(geometry->GetInnerToPasteboardMatrix());
    EXPECT_GT(std::fabs(onPasteboard.Top() - 150) + std::fabs(onPasteboard.Left() - 150), 1.0)
        << "the second spread lies at the pasteboard's origin: the test shows nothing";
    const PPMLRect parent = GetItemBoundsInParent(q2);
    EXPECT_NEAR(parent.Width(), 100, 1e-8);
    EXPECT_NEAR(parent.Height(), 100, 1e-8);
    // Bleed box: the page widened by 18 and heightened by 18, its top-left kept.
    ExpectRect(GetBleedOverhang(q1, PPMLBleeds{9, 9, 9, 9}), 0, 20, 0, 0, "q1 beyond the bleed box");
    ExpectRect(GetBleedOverhang(q1, PPMLBleeds{}), 0, 20, 18, 0, "q1 beyond the page");
    // Paper of 630 by 810 centred on the page: 9 points on every side.
    ExpectRect(GetPaperOverhang(q1, 630, 810), 0, 11, 9, 0, "q1 beyond the paper");
    ExpectRect(GetPaperOverhang(q2, 630, 810), 0, 0, 0, 0, "q2 inside");

    UIDList first(doc->DB());
    CollectPageItems(doc->Doc(), 0, &first);
    // A master item measures against its master page.
    ExpectRect(GetItemBoundsOnPage(first.GetRef(0)), 10, 10, 50, 50, "m1");
    ExpectRect(GetBleedOverhang(first.GetRef(0), PPMLBleeds{}), 0, 0, 0, 0, "m1 inside");
    ExpectRect(GetItemBoundsOnPage(UIDRef::gNull), 0, 0, 0, 0, "nothing");
}

TEST_F(PPMLPageItems, GroupItemsAreItsFramesNestedGroupsEntered) {
    UIDList all(doc->DB());
    CollectPageItems(doc->Doc(), 0, &all);
    for (int i = 0; i < doc->ItemCount(); ++i) {
        UIDList frames(doc->DB());
        CollectGroupItems(doc->Item(i), &frames);
        if (frames.Length() == 0) continue;
        EXPECT_EQ(Lefts(frames), (std::vector<double>{300, 400, 420}));
        return;
    }
    ADD_FAILURE() << "no group found";
}

// Items of two spreads at the same place on their pages do not overlap;
// items of one page that share area do.
TEST_F(PPMLPageItems, OverlapsAreTestedOnThePasteboard) {
    UIDList first(doc->DB()), second(doc->DB());
    CollectPageItems(doc->Doc(), 0, &first);
    CollectPageItems(doc->Doc(), 1, &second);
    const UIDRef p1 = first.GetRef(1), q2 = second.GetRef(1);  // 100..200 and 150..250 on their pages
    UIDList pending(doc->DB());
    pending.Append(p1);
    EXPECT_FALSE(OverlapsPendingStatics(q2, pending));
    UIDList sameSpread(doc->DB());
    sameSpread.Append(second.GetRef(0));  // q1: -20..100 across, 700..810 down
    EXPECT_FALSE(OverlapsPendingStatics(q2, sameSpread));
    UIDList groupFrames(doc->DB());
    groupFrames.Append(first.GetRef(3));  // 400..450
    EXPECT_TRUE(OverlapsPendingStatics(first.GetRef(3), groupFrames));
    EXPECT_FALSE(OverlapsPendingStatics(first.GetRef(2), groupFrames));  // 300..350
    EXPECT_FALSE(OverlapsPendingStatics(q2, UIDList(doc->DB())));
}
