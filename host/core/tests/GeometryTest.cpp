// Geometry values, matrices, 16.16 fixed point, grid areas and tree-view
// node identities.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <numbers>

#include "Fixed16.h"
#include "GridArea.h"
#include "IntNodeID.h"
#include "K2Vector.h"
#include "NodeID.h"
#include "PMMatrix.h"
#include "PMPoint.h"
#include "PMRect.h"

namespace {

// These builders feed the cases below. The arguments a, b, c, d, e, f map a point to x' = a*x +
// c*y + e and y' = b*x + d*y + f, so the last two are the move.
PMMatrix Scale(PMReal sx, PMReal sy) { return PMMatrix(sx, 0, 0, sy, 0, 0); }
PMMatrix Translate(PMReal x, PMReal y) { return PMMatrix(1, 0, 0, 1, x, y); }
// With these signs a positive angle carries the x axis towards the y axis: Rotate(90) sends (1, 0)
// to (cos, sin) = (0, 1), apart from rounding that the tolerant comparison absorbs.
PMMatrix Rotate(PMReal degrees) {
    const PMReal r = degrees * std::numbers::pi / 180;
    return PMMatrix(std::cos(r), std::sin(r), -std::sin(r), std::cos(r), 0, 0);
}
// The factor sits in third place, so x gains k times y while y stays: Skew(0.5) sends (2, 4) to
// (4, 4).
PMMatrix Skew(PMReal k) { return PMMatrix(1, 0, k, 1, 0, 0); }
PMMatrix Chain(std::initializer_list<PMMatrix> steps) {
    // PostConcat appends to m in place, starting from the identity, so the first step listed is
    // the first to act on a point.
    PMMatrix m;
    for (const PMMatrix& s : steps) m.PostConcat(s);
    return m;
}

TEST(Geometry, PointsAndRectanglesCompareWithinTheTolerance) {
    EXPECT_EQ(PMPoint(1, 2), PMPoint(1 + 5e-9, 2 - 5e-9));
    EXPECT_FALSE(PMPoint(1, 2) == PMPoint(1 + 2e-8, 2));
    EXPECT_EQ(PMPoint(1, 2) + PMPoint(3, 4), PMPoint(4, 6));
    EXPECT_EQ(PMPoint(1, 2) - PMPoint(3, 4), PMPoint(-2, -2));

    PMRect r(10, 20, 110, 70);
    EXPECT_EQ(r.LeftTop(), PMPoint(10, 20));
    EXPECT_EQ(r.RightTop(), PMPoint(110, 20));
    EXPECT_EQ(r.LeftBottom(), PMPoint(10, 70));
    EXPECT_EQ(r.RightBottom(), PMPoint(110, 70));
    EXPECT_EQ(r.GetCenter(), PMPoint(60, 45));
    EXPECT_DOUBLE_EQ(r.Width(), 100);
    EXPECT_DOUBLE_EQ(r.Height(), 50);
    EXPECT_FALSE(r.IsEmpty());
    // A width below the tolerance counts as empty whatever the height, and so does a bottom
    // smaller than the top.
    EXPECT_TRUE(PMRect(0, 0, 5e-9, 10).IsEmpty());
    EXPECT_TRUE(PMRect(0, 10, 10, 0).IsEmpty());
    EXPECT_EQ(PMRect(PMPoint(10, 20), PMPoint(110, 70)), r);
}

TEST(Geometry, MatricesChainLeftToRightAndTransformPoints) {
    // The two scale-and-move cases differ in order alone: (1, 1) moves to (11, 1) and doubles to
    // (22, 2), or doubles to (2, 2) and moves to (12, 2).
    struct Case {
        PMMatrix m;
        PMPoint in, out;
        const char* what;
    } cases[] = {
        {PMMatrix(), {3, 4}, {3, 4}, "identity"},
        {Translate(10, -5), {3, 4}, {13, -1}, "translation"},
        {Scale(2, 3), {3, 4}, {6, 12}, "scale"},
        {Rotate(90), {1, 0}, {0, 1}, "a quarter turn maps x onto y"},
        {Chain({Translate(10, 0), Scale(2, 2)}), {1, 1}, {22, 2}, "translate, then scale"},
        {Chain({Scale(2, 2), Translate(10, 0)}), {1, 1}, {12, 2}, "scale, then translate"},
        {Chain({Rotate(90), Translate(5, 5)}), {2, 0}, {5, 7}, "turn, then move"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.m.TransformPoint(c.in), c.out) << c.what;
}

TEST(Geometry, MatricesInvertAndRefuseWhenSingular) {
    const PMMatrix m = Chain({Scale(3, -2), Skew(0.5), Rotate(30), Translate(5, 7)});
    PMMatrix inverse = m;
    ASSERT_TRUE(inverse.Invert());
    EXPECT_EQ(PMMatrix(m).PostConcat(inverse), PMMatrix());
    EXPECT_EQ(inverse.TransformPoint(m.TransformPoint(PMPoint(-4, 9))), PMPoint(-4, 9));

    // The determinant is 1*4 - 2*2 = 0. A refused Invert has to leave the matrix as it was.
    PMMatrix singular(1, 2, 2, 4, 5, 6);
    EXPECT_FALSE(singular.Invert());
    EXPECT_EQ(singular, PMMatrix(1, 2, 2, 4, 5, 6));
    PMMatrix flat = Scale(0, 1);
    EXPECT_FALSE(flat.Invert());
}

TEST(Geometry, MatrixDecompositionAndScaleTo) {
    // A mirror shows in the sign of the Y scale, so Scale(-1, 1) reads as 1, -1 and 180 degrees.
    // In the skewed case Y is the determinant over the X scale, 20 / 4 = 5, not the slanted axis's
    // length of about 5.15.
    struct Case {
        PMMatrix m;
        PMReal xScale, yScale, angle;
        const char* what;
    } cases[] = {
        {PMMatrix(), 1, 1, 0, "identity"},
        {Scale(2, 3), 2, 3, 0, "scale"},
        {Chain({Scale(2, 3), Rotate(30)}), 2, 3, 30, "scale and turn"},
        {Chain({Scale(2, 3), Rotate(-120)}), 2, 3, -120, "a turn below -90"},
        {Rotate(180), 1, 1, 180, "half turn"},
        {Scale(1, -1), 1, -1, 0, "vertical mirror"},
        {Scale(-1, 1), 1, -1, 180, "horizontal mirror reads as a mirrored half turn"},
        {Chain({Scale(4, 5), Skew(0.25), Rotate(45), Translate(3, 3)}), 4, 5, 45, "with skew and move"},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.m.XScale(), c.xScale, 1e-9) << c.what;
        EXPECT_NEAR(c.m.YScale(), c.yScale, 1e-9) << c.what;
        EXPECT_NEAR(c.m.RotationAngle(), c.angle, 1e-9) << c.what;
        // Setting the scales it reports gives the same matrix back.
        PMMatrix same = c.m;
        same.ScaleTo(c.m.XScale(), c.m.YScale());
        EXPECT_EQ(same, c.m) << c.what;
    }
    // ScaleTo keeps skew, rotation and translation.
    PMMatrix m = Chain({Scale(4, 5), Skew(0.25), Rotate(45), Translate(3, 3)});
    // Before the turn the y axis is (1.25, 5). Going from 5 to -1 multiplies it by -0.2, which
    // gives (-0.25, -1), just what Scale(1, -1) and then Skew(0.25) build.
    m.ScaleTo(1, -1);
    EXPECT_EQ(m, Chain({Scale(1, -1), Skew(0.25), Rotate(45), Translate(3, 3)}));
    // Replaces the move of (3, 3); adding to it would give (-5, 5).
    m.TranslateTo(PMPoint(-8, 2));
    EXPECT_EQ(m.GetTranslation(), PMPoint(-8, 2));
    EXPECT_EQ(m, Chain({Scale(1, -1), Skew(0.25), Rotate(45), Translate(-8, 2)}));
}

TEST(Geometry, AnUprightIconMatrixUndoesTheItemsScaleAndTurn) {
    // An item drawn mirrored, scaled and turned: the icon keeps only the
    // mirror (unit scales of the same signs) and maps into inner coordinates.
    const PMMatrix item = Chain({Scale(-2, 3), Rotate(30), Translate(100, 50)});
    PMMatrix icon = item;
    // The item is mirrored in x, yet its scales read as 2 and -3, so the icon gets 1 and -1. The
    // small negative bound keeps rounding noise around zero from counting as a mirror.
    icon.ScaleTo(item.XScale() < -1e-8 ? -1 : 1, item.YScale() < -1e-8 ? -1 : 1);
    icon.TranslateTo(PMPoint(10, 20));
    PMMatrix inverse = item;
    ASSERT_TRUE(inverse.Invert());
    // The inverse comes last: the icon is first placed at (10, 20) in outer coordinates, then
    // carried into the item's own.
    icon.PostConcat(inverse);
    // Mapped back through the item, the icon is drawn at unit size.
    PMMatrix drawn = icon;
    drawn.PostConcat(item);
    // The kept mirror makes the determinant -1, so its size is compared.
    EXPECT_NEAR(std::fabs(drawn.Determinant()), 1, 1e-9);
    EXPECT_EQ(drawn.TransformPoint(PMPoint(0, 0)), PMPoint(10, 20));
}

TEST(Geometry, TransformingARectangleGivesTheBoundingBoxOfItsCorners) {
    const PMRect r(0, 0, 100, 50);
    EXPECT_EQ(Translate(5, 5).TransformRect(r), PMRect(5, 5, 105, 55));
    // (x, y) becomes (-y, x), so 100 by 50 turns into 50 wide and 100 high, with the smaller
    // coordinates again at left and top.
    EXPECT_EQ(Rotate(90).TransformRect(r), PMRect(-50, 0, 0, 100));
    EXPECT_EQ(Scale(-1, 1).TransformRect(r), PMRect(-100, 0, 0, 50));
    const PMRect box = Rotate(45).TransformRect(PMRect(-1, -1, 1, 1));
    EXPECT_EQ(box, PMRect(-std::sqrt(2), -std::sqrt(2), std::sqrt(2), std::sqrt(2)));
}

TEST(Fixed16, RoundsAsFloorOfTimes65536PlusOneHalf) {
    // Halves show the rule: -1.5 units give floor(-1.0) = -1, while -1.51 give floor(-1.01) = -2.
    // Values out of range stop at the int32_t limits, and NaN, which has no order to clamp by,
    // becomes 0.
    struct Case {
        PMReal points;
        int32_t fixed;
    } cases[] = {
        {0, 0},
        {1, 65536},
        {0.5, 32768},
        {-1, -65536},
        {72, 4718592},
        {1.0 / 65536, 1},
        {0.5 / 65536, 1},    // a half rounds up
        {-0.5 / 65536, 0},   // and towards +infinity for negatives
        {-1.5 / 65536, -1},
        {1.49 / 65536, 1},
        {-1.51 / 65536, -2},
        {32767.99997, 2147483646},
        {1e9, std::numeric_limits<int32_t>::max()},    // clamped
        {-1e9, std::numeric_limits<int32_t>::min()},   // clamped
        {std::nan(""), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(PMRealToFixed16(c.points), c.fixed) << c.points;
    EXPECT_DOUBLE_EQ(Fixed16ToPMReal(98304), 1.5);
    EXPECT_DOUBLE_EQ(Fixed16ToPMReal(-1), -1.0 / 65536);
    // Rounding to the nearest unit loses at most half a unit, which bounds the round trip.
    for (PMReal v : {0.1, 12.345, -300.75, 595.2756})
        EXPECT_NEAR(Fixed16ToPMReal(PMRealToFixed16(v)), v, 0.5 / 65536) << v;
}

TEST(GridArea, BottomAndRightAreExclusiveAndMinusOneIsNone) {
    EXPECT_TRUE(GridArea().IsEmpty());
    EXPECT_EQ(GridArea(), GridArea(-1, -1, -1, -1));
    // The arguments run top, left, bottom, right. An area empty in one direction reports 0 for
    // both counts: the reversed one spans two rows and still answers 0 and 0.
    struct Case {
        GridArea area;
        int32_t rows, cols;
        bool containsOneTwo;
    } cases[] = {
        {GridArea(0, 0, 2, 3), 2, 3, true},
        {GridArea(1, 2, 2, 3), 1, 1, true},
        {GridArea(0, 0, 1, 3), 1, 3, false},
        {GridArea(2, 0, 2, 3), 0, 0, false},  // no rows
        {GridArea(0, 3, 2, 1), 0, 0, false},  // reversed
        {GridArea(-1, 0, 2, 3), 0, 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.area.RowCount(), c.rows);
        EXPECT_EQ(c.area.ColumnCount(), c.cols);
        EXPECT_EQ(c.area.Contains(1, 2), c.containsOneTwo);
    }
    EXPECT_FALSE(GridArea(0, 0, 2, 3).Contains(2, 0));
    EXPECT_FALSE(GridArea(0, 0, 2, 3).Contains(0, 3));
}

TEST(NodeID, IntNodeIdentitiesCompareByValueAndCopyByClone) {
    NodeID three = IntNodeID::Create(3), seven = IntNodeID::Create(7);
    EXPECT_EQ(three.Get()->GetNodeType(), 6);
    EXPECT_TRUE(three < seven);
    EXPECT_FALSE(seven < three);
    // Copying gives the new NodeID an object of its own, so the two are equal by value while their
    // pointers differ.
    NodeID copy = seven;
    EXPECT_EQ(copy, seven);
    EXPECT_NE(copy.Get(), seven.Get());
    EXPECT_EQ(static_cast<const IntNodeID*>(copy.Get())->Get(), 7);
    NodeID none;
    EXPECT_FALSE(none.IsValid());
    // An empty identity sorts before a filled one and equals another empty one, which keeps the
    // ordering usable for map keys.
    EXPECT_TRUE(none < three);
    EXPECT_EQ(none, NodeID());
    EXPECT_EQ(three.Get()->GetDescription().GetUTF8String(),
              "Override NodeID::GetDescription() to provide useful information here");

    // The map sorts by the integers inside the identities, so the insertion order 5, 1, 3 comes
    // back as 1, 3, 5.
    std::map<NodeID, int> rows;
    for (int i : {5, 1, 3}) rows[IntNodeID::Create(i)] = i;
    K2Vector<int> order;
    for (const auto& [id, value] : rows) order.push_back(value);
    EXPECT_EQ(order, (K2Vector<int>{1, 3, 5}));
}

}  // namespace
