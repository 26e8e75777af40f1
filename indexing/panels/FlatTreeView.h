// The tree views of the tagger panels show flat lists: row n is the node
// IntNodeID n under a root that no row uses; a derived adapter only says how
// many rows there are. SetRowCellText puts a text into one cell of a row.
#pragma once

#include <cstdint>

#include "CPMUnknown.h"
#include "IControlView.h"
#include "IPanelControlData.h"
#include "ITextControlData.h"
#include "ITreeViewHierarchyAdapter.h"
#include "InterfacePtr.h"
#include "IntNodeID.h"

// The row a node stands for; -1 for the root, -2 for a foreign node.
inline int32_t FlatTreeRow(const NodeID& node) {
    const auto* n = dynamic_cast<const IntNodeID*>(node.Get());
    return n ? n->Get() : -2;
}

class FlatTreeViewAdapter : public CPMUnknown<ITreeViewHierarchyAdapter> {
public:
    using CPMUnknown::CPMUnknown;
    NodeID GetRootNode() const override { return IntNodeID::Create(-1); }
    int32_t GetNumChildren(const NodeID& node) const override { return FlatTreeRow(node) == -1 ? RowCount() : 0; }
    NodeID GetNthChild(const NodeID& node, int32_t index) const override {
        if (index < 0 || index >= GetNumChildren(node)) return NodeID();
        return IntNodeID::Create(index);
    }

protected:
    virtual int32_t RowCount() const = 0;
};

inline bool SetRowCellText(IControlView* row, WidgetID cell, const PMString& text) {
    InterfacePtr<IPanelControlData> cells(row, IID_IPANELCONTROLDATA);
    InterfacePtr<ITextControlData> field(cells ? cells->FindWidget(cell) : nullptr, IID_ITEXTCONTROLDATA);
    if (!field) return false;
    field->SetString(text);
    return true;
}
