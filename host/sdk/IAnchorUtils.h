// IAnchorUtils: stepping out of anchored positions (interface 651, on the
// session). For an anchored item (the child of an anchored object) it answers
// the frame whose text holds the anchor; for any other item the invalid
// reference, which ends a walk out of nested anchors.
#pragma once

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "UIDRef.h"

class IAnchorUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IANCHORUTILS;

    virtual UIDRef GetAnchoringItem(const UIDRef& item) const = 0;
};
