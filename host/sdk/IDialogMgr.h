// IDialogMgr: the session's dialog manager.
//
//   InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), IID_IDIALOGMGR);
//
// Contract:
// - CreateNewDialog builds a dialog from a 'VIEW' resource of kind dialog
//   (ResourceLocator.h) with the dialog type given (IDialog.h); it answers the
//   dialog with one reference for the caller, not yet open, or null when the
//   resource does not exist, is not a dialog or is broken (the problem is
//   recorded in the UI record).
// - CreateNewDialogFromCreator makes an object of `creatorClass`, asks its
//   IDialogCreator for the dialog and keeps the creator with the dialog
//   (its panel order serves the dialog's panel switch); null when the class
//   has no IDialogCreator or it makes no dialog.
// - The open dialogs are listed in the order they were opened; the pointers
//   carry no reference.
// Main thread only.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "ResourceLocator.h"

class IDialog;

class IDialogMgr : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDIALOGMGR;

    virtual IDialog* CreateNewDialog(const ResourceLocator& spec, int32_t dialogType) = 0;
    virtual IDialog* CreateNewDialogFromCreator(ClassID creatorClass) = 0;

    virtual int32_t GetNumOpenDialogs() const = 0;
    virtual IDialog* GetNthOpenDialog(int32_t index) const = 0;
    // The open dialog built from view `viewID` of `plugIn`, the latest one
    // when several are open; null when none is.
    virtual IDialog* FindOpenDialog(PluginID plugIn, RsrcID viewID) const = 0;
    // The topmost open modal dialog, or null.
    virtual IDialog* GetFrontModalDialog() const = 0;
};
