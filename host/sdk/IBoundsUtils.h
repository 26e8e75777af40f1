// IBoundsUtils: bounds in spread coordinates (interface 11354, on the
// session).
//   kind 0: the item's own path bounds;
//   kind 3: the bounds of the item's spread (the union of its pages).
// Other kinds, and items on no spread, answer false with an empty rectangle.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "PMRect.h"
#include "UIDRef.h"

class IBoundsUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IBOUNDSUTILS;

    enum Kind : int32_t { kItemBounds = 0, kSpreadBounds = 3 };
    virtual bool GetBounds(const UIDRef& item, int32_t kind, PMRect* out) const = 0;
};
