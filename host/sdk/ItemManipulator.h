// ItemManipulator: the visitor of a spread's item walk (ISpread::WalkItems).
//
// The walk calls ManipulateItem for every item of every spread layer that
// the walk's LayerMask lets in, each layer's items back to front. An answer
// of 1 goes on into the item's members (the members of a group; a frame's
// content is no member); 0 skips them. The walk never keeps the visitor.
#pragma once

#include <cstdint>

#include "UIDRef.h"

class ItemManipulator {
public:
    virtual ~ItemManipulator() = default;
    virtual int32_t ManipulateItem(const UIDRef& item) = 0;
};
