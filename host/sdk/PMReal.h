// PMReal: the host's real number for lengths (points), factors and angles.
//
// A plain double. Geometry compares reals with a tolerance of 1e-8, never
// exactly: use PMRealEqual (and the comparisons of PMPoint, PMRect and
// PMMatrix, which use it).
#pragma once

#include <cmath>

using PMReal = double;

inline constexpr PMReal kPMRealTolerance = 1e-8;

inline bool PMRealEqual(PMReal a, PMReal b, PMReal tolerance = kPMRealTolerance) {
    return std::fabs(a - b) <= tolerance;
}
