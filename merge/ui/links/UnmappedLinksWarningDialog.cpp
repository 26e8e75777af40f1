/*
 * Fills a list with the opener's warning rows and reports through UnmappedLinksCancelled whether
 * the user stopped. Initialization resets the flag, OK leaves it and Cancel sets it, so the opener
 * can read it once the dialog has closed.
 */
#include "ui/links/UnmappedLinksWarningDialog.h"

#include "IControlView.h"
#include "IPanelControlData.h"
#include "dialogs/BNXListBoxHelper.h"
#include "ui/data/QuickSetupFlow.h"
#include "ui/links/LinkEditDialogIDs.h"

int16_t UnmappedLinksCancelled = 0;

void VNCVUnmappedVariableLinksWarningDialogController::InitializeDialogFields() {
    UnmappedLinksCancelled = 0;
    BNXListBoxHelper list(this, 0x1B9B00, kUnmappedLinksList.Get(), kUnmappedLinksElement.Get());
    // The box is hidden while its rows are replaced and shown again afterwards; without a box both
    // steps are skipped.
    IControlView* box = list.FindListBox();
    if (box) box->Hide();
    list.RemoveAllElements();
    // The mark column stays empty as the element resource gives it.
    for (const PMString& row : WarningListRows) list.AddElement(row, kUnmappedLinksEntryText, -1);
    if (box) box->Show();
    list.DeselectAll(false);
}

WidgetID VNCVUnmappedVariableLinksWarningDialogController::ValidateDialogFields() { return kInvalidWidgetID; }

void VNCVUnmappedVariableLinksWarningDialogController::ApplyDialogFields(WidgetID) {}

void VNCVUnmappedVariableLinksWarningDialogController::UserCancelled() { UnmappedLinksCancelled = 1; }

void VNCVUnmappedVariableLinksWarningDialogObserver::Update(MessageID change, ISubject* subject, ProtocolID protocol,
                                                            IPMUnknown* data) {
    CDialogObserver::Update(change, subject, protocol, data);
}
