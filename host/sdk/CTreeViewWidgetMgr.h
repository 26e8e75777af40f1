// CTreeViewWidgetMgr: the base of tree-view widget managers that live in a
// boss. It makes every row from one 'VIEW' element resource of a plug-in
// (row style kept for the caller); a derived class supplies
// ApplyNodeIDToWidget.
#pragma once

#include <cstdint>

#include "CPMUnknown.h"
#include "HostExport.h"
#include "ITreeViewWidgetMgr.h"

// A new row widget from element view `id` of `plugIn` in the user-interface
// locale, with one reference for the caller; null when there is no such
// view.
HOST_API IControlView* CreateRowWidget(PluginID plugIn, RsrcID id);

class CTreeViewWidgetMgr : public CPMUnknown<ITreeViewWidgetMgr> {
public:
    CTreeViewWidgetMgr(IPMUnknown* boss, PluginID plugIn, RsrcID rowView, int32_t style = 0) noexcept
        : CPMUnknown(boss), plugIn_(plugIn), rowView_(rowView), style_(style) {}

    IControlView* CreateWidgetForNode(const NodeID&) const override { return CreateRowWidget(plugIn_, rowView_); }
    int32_t GetStyle() const { return style_; }

private:
    PluginID plugIn_;
    RsrcID rowView_;
    int32_t style_;
};
