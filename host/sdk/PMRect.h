// PMRect: an axis-aligned rectangle in points, held as left, top, right,
// bottom (y down, so top <= bottom for a normal rectangle).
//
// A plain value; the sides are kept as given (nothing is reordered). ==
// compares each side within kPMRealTolerance. A rectangle whose width or
// height is not above the tolerance is empty.
#pragma once

#include "PMPoint.h"
#include "PMReal.h"

class PMRect {
public:
    constexpr PMRect() = default;
    constexpr PMRect(PMReal left, PMReal top, PMReal right, PMReal bottom)
        : left_(left), top_(top), right_(right), bottom_(bottom) {}
    constexpr PMRect(const PMPoint& leftTop, const PMPoint& rightBottom)
        : PMRect(leftTop.X(), leftTop.Y(), rightBottom.X(), rightBottom.Y()) {}

    constexpr PMReal Left() const { return left_; }
    constexpr PMReal Top() const { return top_; }
    constexpr PMReal Right() const { return right_; }
    constexpr PMReal Bottom() const { return bottom_; }
    void Left(PMReal v) { left_ = v; }
    void Top(PMReal v) { top_ = v; }
    void Right(PMReal v) { right_ = v; }
    void Bottom(PMReal v) { bottom_ = v; }

    constexpr PMReal Width() const { return right_ - left_; }
    constexpr PMReal Height() const { return bottom_ - top_; }
    bool IsEmpty() const { return Width() <= kPMRealTolerance || Height() <= kPMRealTolerance; }

    constexpr PMPoint LeftTop() const { return {left_, top_}; }
    constexpr PMPoint RightTop() const { return {right_, top_}; }
    constexpr PMPoint LeftBottom() const { return {left_, bottom_}; }
    constexpr PMPoint RightBottom() const { return {right_, bottom_}; }
    constexpr PMPoint GetCenter() const { return {(left_ + right_) / 2, (top_ + bottom_) / 2}; }

    friend bool operator==(const PMRect& a, const PMRect& b) {
        return PMRealEqual(a.left_, b.left_) && PMRealEqual(a.top_, b.top_) && PMRealEqual(a.right_, b.right_) &&
               PMRealEqual(a.bottom_, b.bottom_);
    }

private:
    PMReal left_ = 0;
    PMReal top_ = 0;
    PMReal right_ = 0;
    PMReal bottom_ = 0;
};
