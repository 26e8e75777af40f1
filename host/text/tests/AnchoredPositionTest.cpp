// Inline items follow the text: the anchored position service answers the
// box the composer set at the anchor, and the item's geometry (bounds,
// inner-to-spread matrix, owner page) puts it there, moving with edits
// before it and into the frame that shows the anchor.
#include "TextTestSupport.h"

#include "IAnchoredPosition.h"
#include "IComposedLines.h"
#include "IDuplicateCmdData.h"
#include "IGeometry.h"
#include "IOwnedItemStrand.h"
#include "LayoutModel.h"

using namespace texttest;
using hosttest::DocumentFixture;
using hosttest::TestHost;
namespace layout = host::layout;

namespace {

// "First line", a paragraph end, then "ab" and the anchor at 13.
constexpr std::u16string_view kText = u"First line\rab\uFFFC cd";
constexpr int32_t kAnchor = 13;

NewDocumentSettings TwoPagesSideBySide() {
    NewDocumentSettings settings;
    settings.pageCount = 2;
    settings.pagesPerSpread = 2;
    return settings;
}

class AnchoredPositionTest : public ::testing::Test {
protected:
    TestHost host{NoPlugIns()};
    DocumentFixture doc{0, TwoPagesSideBySide()};
    std::vector<UID> pages = layout::PagesOf(DB(), layout::Spreads(DB()).front());
    UIDRef frame;
    UIDRef story;
    UIDRef picture;

    IDataBase* DB() const { return doc.DB(); }
    PMRect PageBox(int n) const { return layout::SpreadBounds(DB(), pages.at(std::size_t(n))); }

    // A text frame at `at` of page `n` (offsets from its top-left corner).
    UIDRef FrameOnPage(int n, const PMRect& at) {
        const PMRect page = PageBox(n);
        return NewFrame(DB(), PMRect(page.Left() + at.Left(), page.Top() + at.Top(), page.Left() + at.Right(),
                                     page.Top() + at.Bottom()));
    }
    // A 20 x 10 graphic frame placed inline at the anchor of `story`.
    void PlacePicture() {
        picture = NewFrame(DB(), PMRect(300, 300, 320, 310), IFrameContentKind::kGraphic);
        ASSERT_TRUE(picture.ExistsInDB());
        ASSERT_EQ(Process(Session<ITextUtils>()->BuildInlineCmd(story, kAnchor, picture)), 0);
    }
    UID Holder(int32_t anchor = kAnchor) const {
        InterfacePtr<IOwnedItemStrand> owned(
            static_cast<IOwnedItemStrand*>(Model(story)->QueryStrand(kOwnedItemStrandBoss, IID_IOWNEDITEMSTRAND)));
        return owned ? owned->GetOwnedUID(anchor) : kInvalidUID;
    }
    // The picture's bounds on the spread, through its geometry.
    PMRect PictureOnSpread() const {
        InterfacePtr<IGeometry> geometry = layout::Query<IGeometry>(DB(), picture.GetUID());
        return layout::MapRect(geometry->GetInnerToSpreadMatrix(), geometry->GetPathBoundingBox());
    }
    // The box of line `n` (its set width, ascent and descent) on the spread.
    PMRect LineOnSpread(int32_t n) const {
        InterfacePtr<IComposedLines> lines(InstantiateAs<IComposedLines>(story));
        IComposedLines::LineInfo info;
        if (!lines || !lines->GetLine(n, &info)) return PMRect();
        InterfacePtr<IStoryFrameList> frames(InstantiateAs<IStoryFrameList>(story));
        const UID spline = layout::Parent(DB(), frames->GetNthFrameUID(info.frame));
        return layout::MapRect(layout::InnerToSpread(DB(), spline),
                               PMRect(info.x, info.y - info.ascent, info.x + info.width, info.y + info.descent));
    }
    static bool Inside(const PMRect& inner, const PMRect& outer) {
        constexpr double kSlack = 0.01;
        return inner.Left() >= outer.Left() - kSlack && inner.Right() <= outer.Right() + kSlack &&
               inner.Top() >= outer.Top() - kSlack && inner.Bottom() <= outer.Bottom() + kSlack;
    }
};

TEST_F(AnchoredPositionTest, AnInlinePictureInTheSecondLineLiesInThatLineAndMovesWithTheTextBeforeIt) {
    frame = FrameOnPage(0, PMRect(50, 50, 250, 150));
    story = StoryOfFrame(frame);
    ASSERT_EQ(Insert(story, 0, kText), 0);
    PlacePicture();

    // The service: the frame that shows the anchor and a box of the
    // picture's size there.
    InterfacePtr<IAnchoredPosition> position = layout::Query<IAnchoredPosition>(DB(), Holder());
    ASSERT_TRUE(position);
    UIDRef shownIn;
    PMRect box;
    ASSERT_TRUE(position->GetComposedBox(&shownIn, &box));
    EXPECT_EQ(shownIn, frame);
    EXPECT_NEAR(box.Width(), 20, 1e-6);
    EXPECT_NEAR(box.Height(), 10, 1e-6);

    // The geometry: inside the second line's box, not the first's.
    const PMRect before = PictureOnSpread();
    EXPECT_NEAR(before.Width(), 20, 1e-6);
    EXPECT_NEAR(before.Height(), 10, 1e-6);
    EXPECT_TRUE(Inside(before, LineOnSpread(1))) << "picture off its line";
    EXPECT_FALSE(Inside(before, LineOnSpread(0)));
    EXPECT_EQ(layout::SpreadBounds(DB(), picture.GetUID()), before);
    EXPECT_EQ(layout::OwnerPage(DB(), picture.GetUID()), pages[0]);

    // Text inserted before it on its line pushes it right, without any
    // recompose asked for.
    ASSERT_EQ(Insert(story, 11, u"wider "), 0);
    const PMRect after = PictureOnSpread();
    EXPECT_GT(after.Left(), before.Left() + 10);
    EXPECT_NEAR(after.Top(), before.Top(), 1e-6);
    EXPECT_TRUE(Inside(after, LineOnSpread(1)));
}

TEST_F(AnchoredPositionTest, AnInlineIsWhereTheFrameThatShowsItsAnchorIsAndGoesBackWithItsText) {
    // One line fits the first frame; the anchor's line goes on to the
    // second frame, on the other page.
    frame = FrameOnPage(0, PMRect(50, 50, 250, 66));
    const UIDRef next = FrameOnPage(1, PMRect(50, 400, 250, 500));
    ASSERT_EQ(Process(Session<ITextUtils>()->BuildThreadCmd(frame, next)), 0);
    story = StoryOfFrame(frame);
    ASSERT_EQ(Insert(story, 0, kText), 0);
    PlacePicture();

    InterfacePtr<IAnchoredPosition> position = layout::Query<IAnchoredPosition>(DB(), Holder());
    UIDRef shownIn;
    ASSERT_TRUE(position->GetComposedBox(&shownIn, nullptr));
    EXPECT_EQ(shownIn, next);
    EXPECT_TRUE(Inside(PictureOnSpread(), layout::SpreadBounds(DB(), next.GetUID())));
    EXPECT_EQ(layout::OwnerPage(DB(), picture.GetUID()), pages[1]);

    // Without the first line the anchor is in the first frame again.
    ASSERT_EQ(Delete(story, 0, 11), 0);
    InterfacePtr<IAnchoredPosition> moved = layout::Query<IAnchoredPosition>(DB(), Holder(kAnchor - 11));
    ASSERT_TRUE(moved);
    ASSERT_TRUE(moved->GetComposedBox(&shownIn, nullptr));
    EXPECT_EQ(shownIn, frame);
    EXPECT_TRUE(Inside(PictureOnSpread(), layout::SpreadBounds(DB(), frame.GetUID())));
    EXPECT_EQ(layout::OwnerPage(DB(), picture.GetUID()), pages[0]);
}

// A frame of the thread anchored in the very text it shows: asking where it
// lies ends (its stored placement holds where the question comes round).
TEST_F(AnchoredPositionTest, AFrameAnchoredInItsOwnThreadDoesNotSendTheGeometryRoundInCircles) {
    frame = FrameOnPage(0, PMRect(50, 50, 250, 66));
    const UIDRef next = FrameOnPage(1, PMRect(50, 400, 250, 500));
    ASSERT_EQ(Process(Session<ITextUtils>()->BuildThreadCmd(frame, next)), 0);
    story = StoryOfFrame(frame);
    ASSERT_EQ(Insert(story, 0, kText), 0);
    picture = next;
    ASSERT_EQ(Process(Session<ITextUtils>()->BuildInlineCmd(story, kAnchor, next)), 0);
    // Drawn at a quarter of its size, it fits on its own line.
    layout::SetMatrix(DB(), next.GetUID(), PMMatrix(0.25, 0, 0, 0.25, 0, 0));
    InterfacePtr<IAnchoredPosition> position = layout::Query<IAnchoredPosition>(DB(), Holder());
    ASSERT_TRUE(position);
    UIDRef shownIn;
    ASSERT_TRUE(position->GetComposedBox(&shownIn, nullptr));
    ASSERT_EQ(shownIn, next) << "the frame shows its own anchor";
    InterfacePtr<IGeometry> geometry = layout::Query<IGeometry>(DB(), next.GetUID());
    ASSERT_TRUE(geometry);
    (void)geometry->GetInnerToSpreadMatrix();
    (void)layout::OwnerPage(DB(), next.GetUID());
    (void)PictureOnSpread();
}

// A thread across spreads: the inline's owner page is the page of the
// frame that shows it, on the other spread, and its bounds lie in that
// frame in that spread's coordinates.
TEST(AnchoredPositionAcrossSpreads, TheOwnerPageIsOnTheSpreadOfTheFrameThatShowsTheAnchor) {
    TestHost host{NoPlugIns()};
    NewDocumentSettings settings;
    settings.pageCount = 2;
    DocumentFixture doc{0, settings};
    IDataBase* db = doc.DB();
    const std::vector<UID> spreads = layout::Spreads(db);
    ASSERT_EQ(spreads.size(), 2u);
    const UIDRef first = NewFrame(db, PMRect(50, 50, 250, 66));
    const UIDRef second = NewFrame(db, PMRect(50, 400, 250, 500));
    // The second frame onto the second spread, at the same place.
    const UID layer = layout::SpreadLayerFor(db, spreads[1], layout::DocLayerOf(db, layout::Parent(db, second.GetUID())));
    InterfacePtr<ICommand> move(CmdUtils::CreateCommand(kDuplicateItemsCmdBoss));
    InterfacePtr<IDuplicateCmdData>(move, IID_IDUPLICATECMDDATA)->Set(PMPoint(0, 0), UIDRef(db, layer));
    move->SetItemList(UIDList(second));
    ASSERT_EQ(CmdUtils::ProcessCommand(move), 0);
    const UIDRef there = move->GetItemList().GetRef(0);
    ASSERT_EQ(layout::SpreadOf(db, there.GetUID()), spreads[1]);
    ASSERT_EQ(Process(Session<ITextUtils>()->BuildThreadCmd(first, there)), 0);
    const UIDRef story = StoryOfFrame(first);
    ASSERT_EQ(Insert(story, 0, kText), 0);
    const UIDRef picture = NewFrame(db, PMRect(300, 300, 320, 310), IFrameContentKind::kGraphic);
    ASSERT_EQ(Process(Session<ITextUtils>()->BuildInlineCmd(story, kAnchor, picture)), 0);

    EXPECT_EQ(layout::OwnerPage(db, picture.GetUID()), layout::PagesOf(db, spreads[1]).front());
    const PMRect bounds = layout::SpreadBounds(db, picture.GetUID());
    const PMRect frameBounds = layout::SpreadBounds(db, there.GetUID());
    EXPECT_TRUE(bounds.Left() >= frameBounds.Left() && bounds.Right() <= frameBounds.Right() &&
                bounds.Top() >= frameBounds.Top() && bounds.Bottom() <= frameBounds.Bottom());
}

// Overset, the anchor is set nowhere: the service says so and the stored
// placement holds.
TEST_F(AnchoredPositionTest, AnOversetAnchorHasNoComposedPosition) {
    frame = FrameOnPage(0, PMRect(50, 50, 250, 66));
    story = StoryOfFrame(frame);
    ASSERT_EQ(Insert(story, 0, kText), 0);
    PlacePicture();
    InterfacePtr<IAnchoredPosition> position = layout::Query<IAnchoredPosition>(DB(), Holder());
    ASSERT_TRUE(position);
    UIDRef shownIn;
    EXPECT_FALSE(position->GetComposedBox(&shownIn, nullptr));
    EXPECT_TRUE(shownIn.IsNil());
    InterfacePtr<IGeometry> geometry = layout::Query<IGeometry>(DB(), Holder());
    EXPECT_EQ(geometry->GetInnerToParentMatrix(), PMMatrix());
}

}  // namespace
