// PMMatrix: a 2-D affine transform.
//
// A point (x, y) maps to (a*x + c*y + tx, b*x + d*y + ty). Transforms chain
// left to right: m.PostConcat(n) is "m, then n".
//
// The linear part is read as scale, then skew, then rotation:
//   [a b; c d] = [sx 0; 0 sy] * [1 0; k 1] * [cos r  sin r; -sin r  cos r]
// with sx >= 0 and r in (-180, 180] degrees, so a mirror shows as a negative
// y scale (with the rotation that goes with it). XScale, YScale and
// RotationAngle answer that reading; ScaleTo replaces sx and sy and keeps
// skew, rotation and translation. With a zero first row the reading is
// taken from the second row instead (sx 0, no skew).
//
// Comparisons use kPMRealTolerance per element. Invert leaves a singular
// matrix unchanged and answers false.
#pragma once

#include "HostExport.h"
#include "PMPoint.h"
#include "PMReal.h"
#include "PMRect.h"

class HOST_API PMMatrix {
public:
    // The identity.
    constexpr PMMatrix() = default;
    constexpr PMMatrix(PMReal a, PMReal b, PMReal c, PMReal d, PMReal tx, PMReal ty)
        : a_(a), b_(b), c_(c), d_(d), tx_(tx), ty_(ty) {}

    constexpr PMReal A() const { return a_; }
    constexpr PMReal B() const { return b_; }
    constexpr PMReal C() const { return c_; }
    constexpr PMReal D() const { return d_; }
    constexpr PMReal TX() const { return tx_; }
    constexpr PMReal TY() const { return ty_; }
    constexpr PMPoint GetTranslation() const { return {tx_, ty_}; }
    constexpr PMReal Determinant() const { return a_ * d_ - b_ * c_; }

    PMReal XScale() const;
    PMReal YScale() const;
    // Degrees, in (-180, 180].
    PMReal RotationAngle() const;

    // This transform followed by `next`.
    PMMatrix& PostConcat(const PMMatrix& next);
    void ScaleTo(PMReal xScale, PMReal yScale);
    void TranslateTo(PMReal x, PMReal y) {
        tx_ = x;
        ty_ = y;
    }
    void TranslateTo(const PMPoint& p) { TranslateTo(p.X(), p.Y()); }
    // False (and no change) when the matrix cannot be inverted.
    bool Invert();

    PMPoint TransformPoint(const PMPoint& p) const {
        return {a_ * p.X() + c_ * p.Y() + tx_, b_ * p.X() + d_ * p.Y() + ty_};
    }
    // The bounding box of the transformed corners.
    PMRect TransformRect(const PMRect& r) const;

    friend bool operator==(const PMMatrix& m, const PMMatrix& n) {
        return PMRealEqual(m.a_, n.a_) && PMRealEqual(m.b_, n.b_) && PMRealEqual(m.c_, n.c_) &&
               PMRealEqual(m.d_, n.d_) && PMRealEqual(m.tx_, n.tx_) && PMRealEqual(m.ty_, n.ty_);
    }

private:
    struct Parts {
        PMReal sx, sy, skew, radians;
    };
    Parts Decompose() const;

    PMReal a_ = 1, b_ = 0, c_ = 0, d_ = 1, tx_ = 0, ty_ = 0;
};
