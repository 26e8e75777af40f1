/*
 * Asks for a name in a modal dialog and returns it in the caller's own buffer. RunGetNameDialog
 * places the question in one static request, opens the dialog, and the controller reads and
 * answers that request from its callbacks. Because the request is shared, one name can be asked
 * for at a time, and the buffer must stay valid until the call returns.
 */
#include "NameDialog.h"

#include <algorithm>

#include "DriverAlerts.h"
#include "DriverBuild.h"
#include "DriverDialogs.h"
#include "DriverTexts.h"
#include "IEditBoxSelection.h"
#include "IPanelControlData.h"
#include "PlugInRegistration.h"
#include "dialogs/WidgetValues.h"
#include "strings/PMStringConversions.h"

namespace {

// The range runs far past the longest name the dialog accepts, so it covers the whole text.
void SelectName(const IPanelControlData* panel) { SetWidgetRange(panel, DriverWidget(kNameFieldWidget), 0, 32767); }

}  // namespace

DriverNameRequest& GetDriverNameRequest() {
    static DriverNameRequest request;
    return request;
}

int16_t RunGetNameDialog(const PMString& prompt, int32_t minimum, int32_t maximum, unsigned char* buffer,
                         int32_t bufferSize) {
    DriverNameRequest& request = GetDriverNameRequest();
    // The result starts at -1, so a dialog that never opens counts as cancelled.
    request = DriverNameRequest{prompt, buffer, bufferSize, minimum, maximum, -1};
    OpenDriverDialog(256, 0);
    const int16_t result = request.result;
    // The result was copied out first; resetting then drops the pointer to the caller's buffer,
    // which may not outlive this call.
    request = DriverNameRequest{};
    return result;
}

void CVPDGetNameDialogController::InitializeDialogFields() {
    const DriverNameRequest& request = GetDriverNameRequest();
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    SetWidgetTextTranslatable(panel, DriverWidget(kNamePromptWidget), request.prompt, true);
    PMString name;
    if (request.buffer) MakePMStringFromPStr(name, request.buffer, false);
    SetWidgetTextTranslatable(panel, DriverWidget(kNameFieldWidget), name, false);
    SelectName(panel);
}

WidgetID CVPDGetNameDialogController::ValidateDialogFields() {
    const DriverNameRequest& request = GetDriverNameRequest();
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    PStr255 name;
    CopyPMStringToPStr(GetWidgetText(panel, DriverWidget(kNameFieldWidget)), name, 255);
    int32_t message = 0;
    // name[0] is the length in bytes. With minimum 1 and maximum 32, lengths 1 to 31 pass, 0 gives
    // message 26 and 32 gives message 27.
    if (name[0] < request.minimum) message = 26;
    else if (name[0] > request.maximum - 1) message = 27;
    if (message == 0) return kInvalidWidgetID;
    PStr255 text;
    GetDriverMessageString(text, message);
    ShowDriverAlert(text, kDriverAlertOK, DriverAlertJob{});
    SelectName(panel);
    // Returning a real widget refuses the confirmation; kInvalidWidgetID above accepts it.
    return DriverWidget(kNameFieldWidget);
}

void CVPDGetNameDialogController::ApplyDialogFields(WidgetID) {
    DriverNameRequest& request = GetDriverNameRequest();
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    // One byte of the buffer is the length, so a 64-byte buffer takes at most 63 bytes of name,
    // and no buffer takes more than 255.
    if (request.buffer && request.bufferSize > 0)
        CopyPMStringToPStr(GetWidgetText(panel, DriverWidget(kNameFieldWidget)), request.buffer,
                           std::min<int32_t>(request.bufferSize - 1, 255));
    request.result = 0;
}

void CVPDGetNameDialogController::UserCancelled() { GetDriverNameRequest().result = -1; }

REGISTER_IMPLEMENTATION(CVPDGetNameDialogController, kDriverBuild.prefix + 0x24);
REGISTER_IMPLEMENTATION(CVPDGetNameDialogObserver, kDriverBuild.prefix + 0x25);
