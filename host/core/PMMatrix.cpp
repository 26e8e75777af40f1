/*
 * Splits a 2-D matrix into scales, rotation and skew, and also joins, rescales and inverts
 * matrices and bounds transformed rectangles. Points are row vectors, so the translation is the
 * last row. The scale and angle getters and ScaleTo all rely on Decompose and share its
 * conventions.
 */
#include "PMMatrix.h"

#include <algorithm>
#include <cmath>
#include <numbers>

PMMatrix::Parts PMMatrix::Decompose() const {
    // sx is never negative, so a mirror shows in the sign of sy: a = -1, d = 1 gives sx 1, 180
    // degrees and sy -1.
    Parts p{};
    const PMReal firstRow = std::hypot(a_, b_);
    if (firstRow > 0) {
        p.sx = firstRow;
        p.radians = std::atan2(b_, a_);
        p.sy = Determinant() / p.sx;
        // Second row = sy * (k*cos - sin, k*sin + cos), so k = (c*cos + d*sin) / sy.
        p.skew = p.sy != 0 ? (c_ * std::cos(p.radians) + d_ * std::sin(p.radians)) / p.sy : 0;
    } else {
        // Second row = sy * (-sin, cos).
        p.sx = 0;
        p.sy = std::hypot(c_, d_);
        p.radians = p.sy > 0 ? std::atan2(-c_, d_) : 0;
        p.skew = 0;
    }
    // Keeps the angle above -pi and up to pi; atan2 answers -pi when its first argument is
    // negative zero.
    if (p.radians <= -std::numbers::pi) p.radians += 2 * std::numbers::pi;
    return p;
}

PMReal PMMatrix::XScale() const { return Decompose().sx; }
PMReal PMMatrix::YScale() const { return Decompose().sy; }
PMReal PMMatrix::RotationAngle() const { return Decompose().radians * 180 / std::numbers::pi; }

// Applies this matrix first, then `n`. The product is complete before it is assigned, so `n` may
// be this same matrix.
PMMatrix& PMMatrix::PostConcat(const PMMatrix& n) {
    *this = PMMatrix(a_ * n.a_ + b_ * n.c_, a_ * n.b_ + b_ * n.d_, c_ * n.a_ + d_ * n.c_, c_ * n.b_ + d_ * n.d_,
                     tx_ * n.a_ + ty_ * n.c_ + n.tx_, tx_ * n.b_ + ty_ * n.d_ + n.ty_);
    return *this;
}

// Keeps rotation, skew and translation; the signs of the scales come from the arguments.
void PMMatrix::ScaleTo(PMReal xScale, PMReal yScale) {
    const Parts p = Decompose();
    const PMReal cs = std::cos(p.radians), sn = std::sin(p.radians);
    a_ = xScale * cs;
    b_ = xScale * sn;
    c_ = yScale * (p.skew * cs - sn);
    d_ = yScale * (p.skew * sn + cs);
}

bool PMMatrix::Invert() {
    const PMReal det = Determinant();
    if (det == 0 || !std::isfinite(det)) return false;
    const PMReal a = d_ / det, b = -b_ / det, c = -c_ / det, d = a_ / det;
    // A tiny but nonzero determinant can still overflow the quotients. Nothing has been assigned
    // yet, so a failure leaves the matrix unchanged.
    if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(c) || !std::isfinite(d)) return false;
    const PMReal tx = -(tx_ * a + ty_ * c), ty = -(tx_ * b + ty_ * d);
    *this = PMMatrix(a, b, c, d, tx, ty);
    return true;
}

// After a rotation any corner may be the outermost, so all four are measured.
PMRect PMMatrix::TransformRect(const PMRect& r) const {
    const PMPoint corners[] = {TransformPoint(r.LeftTop()), TransformPoint(r.RightTop()),
                               TransformPoint(r.LeftBottom()), TransformPoint(r.RightBottom())};
    PMRect box(corners[0], corners[0]);
    for (const PMPoint& p : corners) {
        box.Left(std::min(box.Left(), p.X()));
        box.Top(std::min(box.Top(), p.Y()));
        box.Right(std::max(box.Right(), p.X()));
        box.Bottom(std::max(box.Bottom(), p.Y()));
    }
    return box;
}
