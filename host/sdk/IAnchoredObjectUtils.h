// IAnchoredObjectUtils: the anchoring frame of an anchored object
// (interface 11311, on the session), asked with the hierarchy of the anchored
// object or of its item. Nothing (the invalid reference) for a node that is
// not anchored, or whose anchoring frame is gone.
#pragma once

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "UIDRef.h"

class IHierarchy;

class IAnchoredObjectUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IANCHOREDOBJECTUTILS;

    virtual UIDRef GetAnchorFrame(const IHierarchy* node) const = 0;
};
