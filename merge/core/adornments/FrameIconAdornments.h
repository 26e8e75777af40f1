// The frame icon adornments: a small icon of the plug-in near the top right
// corner of a page item in layout views, at its own pixel size at every
// zoom, mirrored with a mirrored view. Each class has its place k: the
// icon's origin lies k icon widths plus k pixels left of the corner and 2
// pixels below it. They show only in plain screen drawings (draw flags
// masked with kDrawKindMask equal to kDrawOnScreen) and change nothing.
#pragma once

#include <cstdint>

#include "IDs.h"
#include "PMMatrix.h"
#include "PMRect.h"

struct AdornmentDrawData;

// The icon matrix of an icon `iconWidth` pixels wide at place `k` for an
// item whose inner bounds are `bounds`: icon pixels to the item's inner
// space, in which the port draws. False when the view's transform cannot be
// inverted.
bool ComputeFrameIconMatrix(const PMRect& bounds, const AdornmentDrawData& data, int32_t k, int32_t iconWidth,
                            PMMatrix* iconToInner);

// The icon resources of the merge plug-in's adornments and panels.
inline constexpr RsrcID kVendoraFrameTagIcon{20024};
inline constexpr RsrcID kVendoraFrameTagTextIcon{20025};
inline constexpr RsrcID kCorvaneFrameTagIcon{20015};
inline constexpr RsrcID kCorvaneFrameTagTextIcon{20016};
inline constexpr RsrcID kVariableItemIcon{20017};
inline constexpr RsrcID kPassThruImageIcon{20100};
inline constexpr RsrcID kSarnetChartTagIcon{20018};
inline constexpr RsrcID kSarnetNoChartTagIcon{20019};
