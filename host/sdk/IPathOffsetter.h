// IPathOffsetter: moves a path's outline (kPathOffsetterBoss; made with
// CreateObject2).
//
// Contract:
// - Offset moves every closed subpath of `path` outwards by `distance`
//   points (inwards when negative), each side parallel to itself, corners
//   mitred. A subpath that an inward offset makes vanish or turn inside out
//   is removed. Open subpaths stay as they are.
// - kFailure and `path` unchanged for a null path or a distance that is not
//   finite.
#pragma once

#include "GlobalErrorCode.h"
#include "IPMUnknown.h"
#include "PMReal.h"
#include "PlaceIDs.h"

class IPathGeometry;

class IPathOffsetter : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPATHOFFSETTER;

    virtual ErrorCode Offset(IPathGeometry* path, PMReal distance) const = 0;
};
