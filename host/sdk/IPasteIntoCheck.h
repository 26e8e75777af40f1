// IPasteIntoCheck: whether a frame takes an item pasted into it (interface
// 11338, on frames).
//
// Contract: CanPasteInto answers 1 when `item` is a placed item (picture,
// PDF or EPS page) or a page item that is no frame's content already, and
// the frame is not locked; else 0. An item in another database (the
// clipboard's scrap) is checked there.
#pragma once

#include <cstdint>

#include "IPMUnknown.h"
#include "PlaceIDs.h"
#include "UIDRef.h"

class IPasteIntoCheck : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPASTEINTOCHECK;

    virtual int32_t CanPasteInto(const UIDRef& item) const = 0;
};
