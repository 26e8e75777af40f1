// CDialogController: the base of dialog controllers that live in a dialog's
// boss. Every step does nothing here (and ValidateDialogFields accepts); a
// derived class replaces what it needs. The boss's panel data
//   InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
// reaches every widget of the dialog at any depth.
#pragma once

#include "CPMUnknown.h"
#include "IDialogController.h"

class CDialogController : public CPMUnknown<IDialogController> {
public:
    using CPMUnknown::CPMUnknown;

    void InitializeDialogFields() override {}
    WidgetID ValidateDialogFields() override { return kInvalidWidgetID; }
    void ApplyDialogFields(WidgetID) override {}
    void UserCancelled() override {}
    void ClosingDialog() override {}
};
