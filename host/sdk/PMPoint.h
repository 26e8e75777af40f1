// PMPoint: a point (or an offset) in points, x to the right, y down.
//
// A plain value. == compares each coordinate within kPMRealTolerance.
#pragma once

#include "PMReal.h"

class PMPoint {
public:
    constexpr PMPoint() = default;
    constexpr PMPoint(PMReal x, PMReal y) : x_(x), y_(y) {}

    constexpr PMReal X() const { return x_; }
    constexpr PMReal Y() const { return y_; }
    void X(PMReal x) { x_ = x; }
    void Y(PMReal y) { y_ = y; }

    PMPoint& operator+=(const PMPoint& d) {
        x_ += d.x_;
        y_ += d.y_;
        return *this;
    }
    PMPoint& operator-=(const PMPoint& d) {
        x_ -= d.x_;
        y_ -= d.y_;
        return *this;
    }
    friend PMPoint operator+(PMPoint a, const PMPoint& b) { return a += b; }
    friend PMPoint operator-(PMPoint a, const PMPoint& b) { return a -= b; }
    friend bool operator==(const PMPoint& a, const PMPoint& b) {
        return PMRealEqual(a.x_, b.x_) && PMRealEqual(a.y_, b.y_);
    }

private:
    PMReal x_ = 0;
    PMReal y_ = 0;
};
