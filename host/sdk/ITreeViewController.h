// ITreeViewController: the rows and the selection of a tree view (on the
// host's tree-view widget class; the plug-in's class adds the adapter and
// the widget manager).
//
// Contract:
// - Refresh rebuilds every row from the adapter (depth first, the root not
//   shown), each made and filled by the widget manager; the selection keeps
//   the nodes that still exist. Without an adapter or a widget manager the
//   view has no rows.
// - Rows belong to the view; the pointers answered are not counted.
// - Select, Deselect and DeselectAll of nodes that are rows; a view selects
//   one row unless its resource allows several. With `notify` the observers
//   get kListSelectionChangedMessage on the protocol IID_ITREEVIEWCONTROLLER.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "NodeID.h"

class IControlView;

class ITreeViewController : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITREEVIEWCONTROLLER;

    virtual void Refresh() = 0;
    virtual int32_t GetRowCount() const = 0;
    virtual NodeID GetRowNode(int32_t row) const = 0;
    virtual IControlView* GetRowWidget(int32_t row) const = 0;
    // The row showing `node`, or -1.
    virtual int32_t FindRow(const NodeID& node) const = 0;

    virtual void Select(const NodeID& node, bool notify = true) = 0;
    virtual void Deselect(const NodeID& node, bool notify = true) = 0;
    virtual void DeselectAll(bool notify = true) = 0;
    virtual bool IsSelected(const NodeID& node) const = 0;
    // The selected nodes in row order.
    virtual std::vector<NodeID> GetSelectedItems() const = 0;
};
