// ITreeViewHierarchyAdapter: tells a tree view (a list view whose rows are
// nodes) what its nodes are. A plug-in supplies it on its tree-view widget's
// boss; the host asks it whenever the view is refreshed.
//
// Contract: nodes are NodeIDs (IntNodeID for numbered rows). GetNthChild of
// an index outside 0..GetNumChildren()-1 answers an invalid NodeID. The root
// itself is not shown; its descendants are, depth first.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "NodeID.h"

class ITreeViewHierarchyAdapter : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITREEVIEWADAPTER;

    virtual NodeID GetRootNode() const = 0;
    virtual int32_t GetNumChildren(const NodeID& node) const = 0;
    virtual NodeID GetNthChild(const NodeID& node, int32_t index) const = 0;
};
