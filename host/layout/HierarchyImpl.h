// A page item's place in the document's tree: its parent and its children
// in stacking order.
// Setters are for the layout model only; each marks its object changed
// before it changes anything.
#pragma once

#include <vector>

#include "CPMUnknown.h"
#include "HostExport.h"
#include "IHierarchy.h"
#include "IPMStream.h"

namespace host::layout {

class HOST_API HierarchyImpl : public CPMUnknown<IHierarchy> {
public:
    using CPMUnknown::CPMUnknown;

    UID GetParentUID() const override { return parent_; }
    IHierarchy* QueryParent() const override;
    int32_t GetChildCount() const override;
    UID GetChildUID(int32_t index) const override;
    IHierarchy* QueryChild(int32_t index) const override;
    int32_t GetChildIndex(UID child) const override;
    void GetDescendents(UIDList* out, PMIID filter) const override;
    UID GetSpreadLayerUID() const override;
    UID GetSpreadUID() const override;
    UID GetGeometryOwnerUID() const override;

    // The stored children, gone ones included.
    const std::vector<UID>& Children() const { return children_; }
    void SetParent(UID parent);
    // At `index` (clamped; -1 or past the end: in front).
    void InsertChild(UID child, int32_t index);
    bool RemoveChild(UID child);

    void ReadWrite(IPMStream* s, ImplementationID);

private:
    // The children that still exist.
    std::vector<UID> Live() const;

    UID parent_;
    std::vector<UID> children_;
};

}  // namespace host::layout
