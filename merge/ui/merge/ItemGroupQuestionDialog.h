// The question of view 292 before a placed item group is removed: "Remove"
// (OK) answers 2, "Keep" (Cancel) 1; its check box, when on, sets the word
// the opener hands over in ItemGroupQuestionRemember, so later groups go
// without asking. Main thread only, inside the modal dialog.
#pragma once

#include "CDialogController.h"
#include "CDialogObserver.h"

class VNCVItemGroupQuestionDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void ApplyDialogFields(WidgetID button) override;
    void UserCancelled() override;
};

// Adds nothing to the dialog's OK and Cancel.
class VNCVItemGroupQuestionDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;
};
