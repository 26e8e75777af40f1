// CDialogCreator: the base of dialog creators that live in a boss. A derived
// class supplies CreateDialog and GetOrderedPanelsRsrcID; the panel order
// comes from that panel list of the plug-in that declared the creator's
// class, or of the plug-in a derived class names.
#pragma once

#include <vector>

#include "CPMUnknown.h"
#include "HostExport.h"
#include "IDialogCreator.h"

// The panel widget IDs of ordered-panel-list resource `id` of `plugIn`;
// empty when there is none.
HOST_API std::vector<WidgetID> GetOrderedPanelList(PluginID plugIn, RsrcID id);
// The plug-in that declared the class of `object`'s boss, or 0.
HOST_API PluginID GetOwningPlugIn(const IPMUnknown* object);

class CDialogCreator : public CPMUnknown<IDialogCreator> {
public:
    using CPMUnknown::CPMUnknown;

    RsrcID GetOrderedPanelsRsrcID() const override { return RsrcID{}; }
    void GetOrderedPanelIDs(std::vector<WidgetID>* ids) override {
        GetOrderedPanelIDs(ids, GetOwningPlugIn(this));
    }

protected:
    void GetOrderedPanelIDs(std::vector<WidgetID>* ids, PluginID plugIn) const {
        if (ids) *ids = GetOrderedPanelList(plugIn, GetOrderedPanelsRsrcID());
    }
};
