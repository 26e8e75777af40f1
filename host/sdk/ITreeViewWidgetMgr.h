// ITreeViewWidgetMgr: makes the row widget of a tree-view node and fills it.
// A plug-in supplies it on its tree-view widget's boss, usually derived from
// CTreeViewWidgetMgr.
//
// Contract: CreateWidgetForNode answers a new row widget with one reference
// for the caller, or null; ApplyNodeIDToWidget fills the row for the node
// and answers false when it cannot.
#pragma once

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "NodeID.h"

class IControlView;

class ITreeViewWidgetMgr : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITREEVIEWWIDGETMGR;

    virtual IControlView* CreateWidgetForNode(const NodeID& node) const = 0;
    virtual bool ApplyNodeIDToWidget(const NodeID& node, IControlView* widget) const = 0;
};
