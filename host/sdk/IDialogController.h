// IDialogController: the steps a dialog's own code takes part in (see
// IDialog.h for when each runs). Plug-ins derive from CDialogController.
//
// Contract:
// - ValidateDialogFields answers 0 when every field is acceptable, else the
//   ID of the widget to focus; the dialog then stays open. A controller may
//   answer a widget ID that is not in the dialog (a button's, to refuse an
//   OK without focusing anything).
// - ApplyDialogFields gets the ID of the button that confirmed the dialog.
// - No step may throw.
#pragma once

#include "HostConstants.h"
#include "IPMUnknown.h"

class IDialogController : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDIALOGCONTROLLER;

    virtual void InitializeDialogFields() = 0;
    virtual WidgetID ValidateDialogFields() = 0;
    virtual void ApplyDialogFields(WidgetID button) = 0;
    virtual void UserCancelled() = 0;
    virtual void ClosingDialog() = 0;
};
