// IPageItem: answered by every page item (interface 0x16CA): frames and
// shapes, groups and placed content. Frame parts (the text content of a text
// frame, its columns) and anchored-object holders are no page items, so a
// descendant search filtered by IID_IPAGEITEM finds page items only.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "IPMUnknown.h"

class IPageItem : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPAGEITEM;

    enum Kind : int32_t {
        kShape = 0,          // a spline without content
        kTextFrame = 1,      // a spline holding text
        kGraphicFrame = 2,   // a spline for a picture (empty or not)
        kGroup = 3,
        kPlacedContent = 4,  // a picture, PDF page or EPS inside a graphic frame
    };
    virtual Kind GetKind() const = 0;
};
