/*
 * Turns the two exits of the modal question into the answer word; both save the check box first,
 * so Keep can be remembered as well as Remove.
 */
#include "ui/merge/ItemGroupQuestionDialog.h"

#include "IPanelControlData.h"
#include "dialogs/WidgetValues.h"
#include "engine/walk/VNCVDeleteTessaryCallback.h"

namespace {

constexpr WidgetID kRememberItemGroupAnswerBox{0x1B9F62};

void KeepRememberBox(const IPanelControlData* panel) {
    // An unticked box writes nothing, leaving the opener's word as it was.
    if (ItemGroupQuestionRemember && IsWidgetOn(panel, kRememberItemGroupAnswerBox)) *ItemGroupQuestionRemember = 1;
}

}  // namespace

void VNCVItemGroupQuestionDialogController::ApplyDialogFields(WidgetID) {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    KeepRememberBox(panel.get());
    ItemGroupQuestionAnswer = 2;
}

void VNCVItemGroupQuestionDialogController::UserCancelled() {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    KeepRememberBox(panel.get());
    ItemGroupQuestionAnswer = 1;
}
