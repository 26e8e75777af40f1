// IPathGeometry: a path of subpaths (interface 5839). On a placed item it
// is the item's clipping path, in the item's inner coordinates; empty when
// the item has none (then only its frame clips it). On
// kSetClippingPathCmdBoss it is the new path the command gives its target.
//
// Contract:
// - Change a placed item's clipping path only through
//   kSetClippingPathCmdBoss, so that it undoes; the setters below are for
//   the command's own data and for the generator and the offsetter.
// - GetPath answers an empty list for an index out of range. AddPath keeps
//   at most 4,096 subpaths of at most 1,048,576 points each and ignores
//   what goes beyond.
// - Generation flags (keys kPathGenFlagBoundsKey 102 and
//   kPathGenFlagInvertFreeKey 103) are what the generator that made the path
//   says of it: 102 = 1 the path follows the picture's bounds, not its
//   pixels; 103 = 1 the path does not change with the invert setting. When
//   both are 1, a new invert setting needs no new path. Other keys answer 0.
// - IsClippingOn: the item is drawn through this path (see
//   IGraphicAttributeUtils::CreateClippingPathCommand).
#pragma once

#include <cstdint>
#include <vector>

#include "IPMUnknown.h"
#include "PMPoint.h"
#include "PlaceIDs.h"

inline constexpr int32_t kPathGenFlagBoundsKey = 102;
inline constexpr int32_t kPathGenFlagInvertFreeKey = 103;

class IPathGeometry : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPATHGEOMETRY;

    virtual int32_t GetNumPaths() const = 0;
    virtual const std::vector<PMPoint>& GetPath(int32_t i) const = 0;
    virtual bool IsPathClosed(int32_t i) const = 0;
    virtual int32_t GetGenerationFlag(int32_t key) const = 0;
    virtual bool IsClippingOn() const = 0;

    virtual void AddPath(std::vector<PMPoint> points, bool closed) = 0;
    virtual void RemovePath(int32_t i) = 0;
    virtual void SetGenerationFlag(int32_t key, int32_t value) = 0;
    // Takes every subpath and both generation flags of `other`.
    virtual void CopyPathFrom(const IPathGeometry* other) = 0;
};
