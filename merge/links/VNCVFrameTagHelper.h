// VNCVFrameTagHelper: frame tag names of page items, for the frame
// selection suite, which makes one helper per call.
//
// A page item can carry a frame tag when it has the Corvane page-item store
// (interface 0xC3B00); the name is kept in that store and written through
// its command (class 0xC3B03), so setting it is undoable.
#pragma once

#include <cstdint>

#include "K2Vector.h"
#include "PMString.h"
#include "UIDList.h"

class VNCVFrameTagHelper {
public:
    virtual ~VNCVFrameTagHelper() = default;
    // 1 when at least one item carries the store; 0 otherwise (also for an
    // empty list).
    virtual int16_t CanTagFrames(const UIDList& items);
    // Appends the frame tag name of every item that carries the store, unless
    // an equal name is listed already; returns the number of items.
    virtual int32_t CollectFrameTagNames(const UIDList& items, K2Vector<PMString>* names);
    // Removes, last to first, every item without the store.
    virtual void RemoveUntaggableFrames(UIDList* items);
    // Sets the name on every item with one command; answers the command's
    // result (0 success), or 1 when the list is empty or no command can be
    // made.
    virtual int32_t ApplyFrameTag(const UIDList& items, const PMString& tagName);
};
