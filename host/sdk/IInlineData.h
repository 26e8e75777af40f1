// IInlineData: where an anchored object is anchored (interface 0x7F0B07, on
// kInlineBoss): the text frame whose text holds the anchor and the text
// index of the anchor character. The anchored item is the object's first
// child (IHierarchy); its matrix places it in the anchoring frame's inner
// space.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "UID.h"

class IInlineData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IINLINEDATA;

    virtual UID GetAnchorFrameUID() const = 0;
    virtual int32_t GetAnchorIndex() const = 0;
};
