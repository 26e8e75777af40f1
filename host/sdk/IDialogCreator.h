// IDialogCreator: makes a selectable dialog and tells the order of its
// panels. Plug-ins derive from CDialogCreator; the dialog manager calls it
// (IDialogMgr::CreateNewDialogFromCreator).
//
// Contract: CreateDialog answers a new dialog with one reference for the
// caller, or null. GetOrderedPanelIDs fills `ids` with the panel widget IDs
// in the order the dialog shows them.
#pragma once

#include <vector>

#include "HostConstants.h"
#include "IPMUnknown.h"

class IDialog;

class IDialogCreator : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDIALOGCREATOR;

    virtual IDialog* CreateDialog() = 0;
    // The plug-in's ordered-panel-list resource ("panellists"), 0 for none.
    virtual RsrcID GetOrderedPanelsRsrcID() const = 0;
    virtual void GetOrderedPanelIDs(std::vector<WidgetID>* ids) = 0;
};
