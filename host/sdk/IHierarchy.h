// IHierarchy: a node of the layout tree (interface 0x2C04), on spreads,
// spread layers, pages, page items and the parts of page items.
//
//   spread ── spread layers (one per document layer, in the layer list's
//   │         order; the first holds the spread's pages)
//   └─ spread layer ── page items, back to front (child 0 is the backmost)
//        └─ group ── its members, back to front
//        └─ frame ── its content: a multi-column text item (text frame) or
//                    a placed item (graphic frame)
//
// A spread has no parent. An anchored object (class kInlineBoss) names the
// frame that anchors it as its parent but is not one of that frame's
// children: it belongs to the text it is anchored in and is reached through
// the anchor utilities; its first child is the anchored item.
//
// The tree is changed only by the host's commands; this interface reads it.
// Every answer is taken from the document as it stands: an index outside
// the children answers kInvalidUID or null.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "UID.h"
#include "UIDList.h"

class IHierarchy : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IHIERARCHY;

    virtual UID GetParentUID() const = 0;
    // The parent's hierarchy (one reference), or null.
    virtual IHierarchy* QueryParent() const = 0;
    virtual int32_t GetChildCount() const = 0;
    virtual UID GetChildUID(int32_t index) const = 0;
    virtual IHierarchy* QueryChild(int32_t index) const = 0;
    // The index of `child` among the children, or -1.
    virtual int32_t GetChildIndex(UID child) const = 0;
    // Appends every node below this one, depth first, each before its own
    // children, that answers `filter` (any node when the filter is invalid).
    // This node itself is not appended.
    virtual void GetDescendents(UIDList* out, PMIID filter) const = 0;
    // The spread layer and the spread that hold this node (for an anchored
    // item, those of its anchoring frame); kInvalidUID when there is none.
    virtual UID GetSpreadLayerUID() const = 0;
    virtual UID GetSpreadUID() const = 0;
    // This node, or the nearest node above it, that has page-item geometry
    // (IGeometry); kInvalidUID when none has.
    virtual UID GetGeometryOwnerUID() const = 0;
};
