// Geometry: the matrices between inner, parent, spread, page and pasteboard
// space against values worked out by hand, the bounds each query answers,
// owner pages and the pasteboard.
#include <gtest/gtest.h>

#include <cmath>

#include "IBoundsUtils.h"
#include "IGeometry.h"
#include "IGraphicAttributeUtils.h"
#include "IApplyAttributesCmdData.h"
#include "IGraphicAttribute.h"
#include "IOwnerPageUtils.h"
#include "ISpread.h"
#include "ISpreadUtils.h"
#include "ITransform.h"
#include "ITransformUtils.h"
#include "IUIDListData.h"
#include "LayoutTestSupport.h"

using hosttest::DocumentFixture;
using hosttest::TestHost;
using layouttest::NewItem;
using layouttest::NoPlugIns;
using layouttest::Session;

namespace {

// An absolute margin in points. It leaves room for rounding in the sines and cosines, yet is far
// smaller than any difference the tests look for.
constexpr double kTolerance = 1e-8;

void ExpectPoint(const PMPoint& p, double x, double y) {
    EXPECT_NEAR(p.X(), x, kTolerance);
    EXPECT_NEAR(p.Y(), y, kTolerance);
}

// The order is left, top, right, bottom, the same as in the PMRect constructor, so expected values
// can be copied from the rectangles used to make the items.
void ExpectRect(const PMRect& r, double l, double t, double rt, double b) {
    EXPECT_NEAR(r.Left(), l, kTolerance);
    EXPECT_NEAR(r.Top(), t, kTolerance);
    EXPECT_NEAR(r.Right(), rt, kTolerance);
    EXPECT_NEAR(r.Bottom(), b, kTolerance);
}

class Geometry : public ::testing::Test {
protected:
    // Members are built in the order they are declared, not as listed here: the host has to exist
    // before the document. Destruction runs the other way, so the document goes first, then the
    // host, and the error code is cleared last.
    Geometry() : host_(NoPlugIns()), doc_(0, Settings()) {}
    static NewDocumentSettings Settings() {
        NewDocumentSettings s;
        s.pageCount = 3;  // three spreads of one 612 x 792 page
        return s;
    }
    // Reads the spread list anew on each call. The index is not checked and must be 0 to 2 for
    // this document.
    UIDRef Spread(int index) const { return UIDRef(doc_.DB(), host::layout::Spreads(doc_.DB())[static_cast<std::size_t>(index)]); }

    layouttest::ClearErrorOnExit clear_;
    TestHost host_;
    DocumentFixture doc_;
};

TEST_F(Geometry, InnerToSpreadAndPasteboardOfARotatedScaledItemMatchHandValues) {
    // On the second spread: an item 100 by 50, scaled by 2 and 0.5 and then
    // turned 30 degrees about its inner origin, moved to (200, 300), inside
    // a group moved by (10, 20).
    const UIDRef spread = Spread(1);
    const UIDRef item = NewItem(spread, PMRect(0, 0, 100, 50));
    // Gives the group a second member, and later serves as an item that is no ancestor of the
    // first.
    const UIDRef other = NewItem(spread, PMRect(400, 400, 410, 410));
    UIDList members(doc_.DB());
    members.Append(item.GetUID());
    members.Append(other.GetUID());
    UIDList grouped;
    ASSERT_EQ(layouttest::RunCommand(kGroupCmdBoss, members, {}, &grouped), 0);
    const UIDRef group = grouped.GetRef(0);
    auto transforms = Session<ITransformUtils>();
    // The group is moved before the item is transformed, and its shift stays in its own matrix.
    // The item's matrix to the group therefore shows 200, 300 further down and not 210, 320.
    ASSERT_EQ(transforms->MoveItems(UIDList(group), PMPoint(10, 20)), 0);
    const double r = 30 * M_PI / 180;
    // PostConcat makes the turn come after the scaling. The point (100, 0) first becomes (200, 0)
    // and then (173.205, 100); adding (210, 320) gives the (383.205, 420) expected below.
    PMMatrix scaleThenTurn(2, 0, 0, 0.5, 0, 0);
    scaleThenTurn.PostConcat(PMMatrix(std::cos(r), std::sin(r), -std::sin(r), std::cos(r), 0, 0));
    ASSERT_EQ(transforms->TransformItems(UIDList(item), scaleThenTurn, CoordinateSpace::kInner), 0);
    // The move is given in the group's space, so the item's own scale and turn do not alter it:
    // the translation comes out as exactly (200, 300).
    ASSERT_EQ(transforms->TransformItems(UIDList(item), PMMatrix(1, 0, 0, 1, 200, 300), CoordinateSpace::kParent), 0);

    InterfacePtr<IGeometry> geometry(InstantiateAs<IGeometry>(item));
    // By hand: a = 2 cos 30 = sqrt 3, b = 2 sin 30 = 1, c = -0.5 sin 30,
    // d = 0.5 cos 30 = sqrt 3 / 4; the group adds (10, 20); spread 1 lies one
    // page height and the 72-point gap (864) below spread 0.
    const PMMatrix toSpread = geometry->GetInnerToSpreadMatrix();
    EXPECT_NEAR(toSpread.A(), 1.7320508075688772, kTolerance);
    EXPECT_NEAR(toSpread.B(), 1.0, kTolerance);
    EXPECT_NEAR(toSpread.C(), -0.25, kTolerance);
    EXPECT_NEAR(toSpread.D(), 0.4330127018922193, kTolerance);
    EXPECT_NEAR(toSpread.TX(), 210.0, kTolerance);
    EXPECT_NEAR(toSpread.TY(), 320.0, kTolerance);
    ExpectPoint(toSpread.TransformPoint(PMPoint(100, 0)), 383.2050807568877, 420.0);
    // A point maps to x' = A*x + C*y + TX and y' = B*x + D*y + TY. For (100, 50) that is 173.205 -
    // 12.5 + 210 = 370.705 and 100 + 21.651 + 320 = 441.651.
    ExpectPoint(toSpread.TransformPoint(PMPoint(100, 50)), 370.7050807568877, 441.6506350946110);
    ExpectPoint(toSpread.TransformPoint(PMPoint(0, 50)), 197.5, 341.6506350946110);

    const PMMatrix toPasteboard = geometry->GetInnerToPasteboardMatrix();
    EXPECT_NEAR(toPasteboard.TX(), 210.0, kTolerance);
    // The 320 within the spread plus the spread's 864 on the pasteboard. X stays the same, because
    // the spreads lie below one another.
    EXPECT_NEAR(toPasteboard.TY(), 1184.0, kTolerance);
    ExpectPoint(toPasteboard.TransformPoint(PMPoint(100, 50)), 370.7050807568877, 1305.6506350946110);
    // The result is the upright box around the four turned corners, and each side comes from a
    // different one: left from (0, 50), top from (0, 0), right from (100, 0), bottom from (100,
    // 50).
    ExpectRect(geometry->TransformInnerRectToPasteboard(PMRect(0, 0, 100, 50)), 197.5, 1184.0, 383.2050807568877,
               1305.6506350946110);

    // Inner to the group is the item's own matrix; to its spread layer, the
    // spread's.
    PMMatrix toGroup;
    ASSERT_TRUE(geometry->GetInnerToArbitraryParentMatrix(group.GetUID(), &toGroup));
    EXPECT_NEAR(toGroup.TX(), 200.0, kTolerance);
    EXPECT_NEAR(toGroup.TY(), 300.0, kTolerance);
    PMMatrix toLayer;
    ASSERT_TRUE(geometry->GetInnerToArbitraryParentMatrix(host::layout::SpreadLayerOf(doc_.DB(), item.GetUID()), &toLayer));
    // Compared exactly, without tolerance: the spread layer adds no transform of its own.
    EXPECT_TRUE(toLayer == toSpread);
    // The other item is a sibling and not above this one, so there is no such matrix and the call
    // answers false.
    EXPECT_FALSE(geometry->GetInnerToArbitraryParentMatrix(other.GetUID(), &toLayer));

    InterfacePtr<ITransform> transform(InstantiateAs<ITransform>(item));
    // The factors agree with the matrix: the length of (A, B) is sqrt(3 + 1) = 2, and that of (C,
    // D) is sqrt(0.0625 + 0.1875) = 0.5.
    EXPECT_NEAR(transform->GetXScale(), 2, kTolerance);
    EXPECT_NEAR(transform->GetYScale(), 0.5, kTolerance);
    EXPECT_NEAR(transform->GetRotationAngle(), 30, kTolerance);
    EXPECT_NEAR(transform->GetSkewAngle(), 0, kTolerance);

    // Pages: the second spread's page lies at (0, 864) on the pasteboard.
    InterfacePtr<ISpread> s(InstantiateAs<ISpread>(spread));
    InterfacePtr<IGeometry> page(InstantiateAs<IGeometry>(UIDRef(doc_.DB(), s->GetNthPageUID(0))));
    EXPECT_NEAR(page->GetInnerToPasteboardMatrix().TY(), 864.0, kTolerance);
    // In the spread the turned item covers about 197.5 to 383.2 across and 320 to 441.7 down, well
    // within the 612 by 792 page.
    EXPECT_EQ(Session<IOwnerPageUtils>()->GetOwnerPageUID(item), s->GetNthPageUID(0));
}

TEST_F(Geometry, AnOffPageItemLiesOnThePasteboardOnItsSide) {
    const UIDRef spread = Spread(2);
    const UIDRef left = NewItem(spread, PMRect(-200, 100, -100, 200));
    const UIDRef right = NewItem(spread, PMRect(700, 100, 800, 200));
    const UIDRef touching = NewItem(spread, PMRect(-100, 100, 0, 200));  // its edge on the page's edge
    const UIDRef across = NewItem(spread, PMRect(-50, 100, 50, 200));    // half on the page
    auto owners = Session<IOwnerPageUtils>();
    for (const UIDRef& item : {left, right, touching}) {
        // For an item off the page the answer is the spread's UID, not a null one. A caller that
        // needs a page must compare before treating the result as one.
        EXPECT_EQ(owners->GetOwnerPageUID(item), spread.GetUID());
        EXPECT_TRUE(owners->IsItemOnPasteboard(item));
        EXPECT_FALSE(owners->IsItemOnPage(item));
    }
    // Half of this item lies on the page, and that is enough, whereas the touching one shares only
    // the line x = 0 and counts as off it.
    EXPECT_TRUE(owners->IsItemOnPage(across));

    InterfacePtr<ISpread> s(InstantiateAs<ISpread>(spread));
    InterfacePtr<IGeometry> page(InstantiateAs<IGeometry>(UIDRef(doc_.DB(), s->GetNthPageUID(0))));
    const PMRect pageOnPasteboard = page->TransformInnerRectToPasteboard(page->GetPathBoundingBox());
    // The third spread starts at 2 * 864 = 1728, and the page ends 792 further down, at 2520.
    ExpectRect(pageOnPasteboard, 0, 1728, 612, 2520);
    InterfacePtr<IGeometry> l(InstantiateAs<IGeometry>(left));
    InterfacePtr<IGeometry> rt(InstantiateAs<IGeometry>(right));
    const PMRect leftBox = l->GetBBox(l->GetInnerToPasteboardMatrix());
    const PMRect rightBox = rt->GetBBox(rt->GetInnerToPasteboardMatrix());
    EXPECT_LT(leftBox.Left(), pageOnPasteboard.Left() - kTolerance);
    EXPECT_GT(rightBox.Left(), pageOnPasteboard.Right() + kTolerance);
    ExpectRect(rightBox, 700, 1828, 800, 1928);

    UIDList pasteboard;
    s->GetPasteboardItems(&pasteboard);
    // Left, right and touching, the same three that IsItemOnPasteboard accepted; the two queries
    // must agree.
    EXPECT_EQ(pasteboard.Length(), 3);
    EXPECT_FALSE(pasteboard.Contains(across.GetUID()));
    EXPECT_EQ(Session<ISpreadUtils>()->GetSpreadUID(right), spread.GetUID());
    PMRect spreadBounds;
    ASSERT_TRUE(Session<IBoundsUtils>()->GetBounds(right, IBoundsUtils::kSpreadBounds, &spreadBounds));
    // The spread's bounds are those of its page, in spread space. Items out on the pasteboard do
    // not widen them.
    ExpectRect(spreadBounds, 0, 0, 612, 792);
}

TEST_F(Geometry, PathStrokeAndPaintedBoundsFollowTheStroke) {
    const UIDRef frame = NewItem(Spread(0), PMRect(100, 100, 200, 150));
    auto attributes = Session<IGraphicAttributeUtils>();
    // Takes over the reference that the Create call returned and releases it once the attribute is
    // added, so pass a new attribute each time and do not use it afterwards.
    auto apply = [&](IGraphicAttribute* a, IGraphicAttribute* b = nullptr) {
        return layouttest::RunCommand(kApplyAttributesCmdBoss, UIDList(frame), [&](ICommand* cmd) {
            InterfacePtr<IApplyAttributesCmdData> data(cmd, IID_IAPPLYATTRIBUTESCMDDATA);
            data->AddAttribute(a);
            if (b) data->AddAttribute(b);
            a->Release();
            if (b) b->Release();
        });
    };
    ASSERT_EQ(apply(attributes->CreateStrokeWeightAttribute(4)), 0);
    InterfacePtr<IGeometry> geometry(InstantiateAs<IGeometry>(frame));
    ExpectRect(geometry->GetPathBoundingBox(), 100, 100, 200, 150);
    // Half of the 4-point stroke falls on each side of the path, so the box grows by 2. With the
    // stroke outside it grows by the full 4, to 96 and 204, and with the stroke inside not at all.
    // The path box ignores the stroke throughout.
    ExpectRect(geometry->GetStrokeBoundingBox(), 98, 98, 202, 152);
    ExpectRect(geometry->GetBoundsOfKind(BoundsKind::kPath, PMMatrix(2, 0, 0, 2, 0, 0)), 200, 200, 400, 300);
    // The first spread lies at the pasteboard's origin, so the numbers match the stroke box above.
    ExpectRect(geometry->GetBBox(geometry->GetInnerToPasteboardMatrix()), 98, 98, 202, 152);
    // A kind outside the enum gives an empty rectangle instead of falling back to one of the real
    // kinds.
    EXPECT_TRUE(geometry->GetBoundsOfKind(BoundsKind(7), PMMatrix()).IsEmpty());
    ASSERT_EQ(apply(attributes->CreateStrokeAlignmentAttribute(IGraphicStyle::kOutside)), 0);
    ExpectRect(geometry->GetStrokeBoundingBox(), 96, 96, 204, 154);
    ASSERT_EQ(apply(attributes->CreateStrokeAlignmentAttribute(IGraphicStyle::kInside)), 0);
    ExpectRect(geometry->GetStrokeBoundingBox(), 100, 100, 200, 150);

    // A group's boxes are its members'.
    const UIDRef second = NewItem(Spread(0), PMRect(300, 0, 310, 10));
    UIDList members(doc_.DB());
    members.Append(frame.GetUID());
    members.Append(second.GetUID());
    UIDList grouped;
    ASSERT_EQ(layouttest::RunCommand(kGroupCmdBoss, members, {}, &grouped), 0);
    InterfacePtr<IGeometry> group(InstantiateAs<IGeometry>(grouped.GetRef(0)));
    // Left, right and bottom reach from the frame's 100 to the second item's 310 and the frame's
    // 150; the top, 0, comes from the second item.
    ExpectRect(group->GetPathBoundingBox(), 100, 0, 310, 150);

    // Turning about a pasteboard point, and clearing it again, keeps the
    // item's painted place.
    auto transforms = Session<ITransformUtils>();
    ASSERT_EQ(transforms->RotateItems(UIDList(second), 90, PMPoint(300, 0)), 0);
    // A quarter turn about (300, 0) takes (310, 0) to (300, 10) and (300, 10) to (290, 0), so the
    // box moves from 300..310 to 290..300 across.
    ExpectRect(transforms->GetItemBounds(second, CoordinateSpace::kSpread), 290, 0, 300, 10);
    EXPECT_NEAR(transforms->GetRotationAngle(second), 90, kTolerance);
    ASSERT_TRUE(transforms->CanClearTransformation(second));
    ASSERT_EQ(transforms->ClearTransformation(UIDList(second)), 0);
    // Once cleared there is no transform left to remove. The box checked next stays at 290 to 300,
    // where merely dropping the rotation would have put it back at 300 to 310.
    EXPECT_FALSE(transforms->CanClearTransformation(second));
    ExpectRect(transforms->GetItemBounds(second, CoordinateSpace::kSpread), 290, 0, 300, 10);
    // Setting bounds gives the path its new place.
    ASSERT_EQ(transforms->SetItemBounds(second, PMRect(0, 0, 50, 60)), 0);
    ExpectRect(transforms->GetItemBounds(second, CoordinateSpace::kPasteboard), 0, 0, 50, 60);
}

}  // namespace
