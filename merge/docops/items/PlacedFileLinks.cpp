#include "docops/items/PlacedFileLinks.h"

#include "IHierarchy.h"
#include "InterfacePtr.h"

namespace {

bool HasHierarchy(const UIDRef& frame) {
    InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(frame));
    return static_cast<bool>(node);
}

}  // namespace

int32_t GetPlacedFileName(const UIDRef& frame, int32_t* state, unsigned char* name) {
    if (state) *state = 0;
    if (name) name[0] = 0;
    if (!HasHierarchy(frame)) return 1;
    // No link manager answers for the frame's content: no link, no name.
    return 0;
}

int32_t UpdateItemLinkIfOutOfDate(const UIDRef& frame) { return HasHierarchy(frame) ? 0 : 1; }

int32_t UpdateLinkedFile(const UIDRef& frame, const char* /*path*/) { return HasHierarchy(frame) ? 0 : 1; }
