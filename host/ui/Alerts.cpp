// Alerts and the "show alerts" setting.
#include <vector>

#include "CAlert.h"
#include "CPMUnknown.h"
#include "IShowAlertsSetting.h"
#include "ISession.h"
#include "ISystemBeep.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "UIDriver.h"

namespace host::ui {
namespace {

// Turns alert calls into an AlertRequest that the current UI driver answers. The CAlert functions
// choose the kind, titles, default button and icon, and ShowAlert builds the request from them and
// returns the driver's answer. The flag held here is looked up through the session for each alert,
// so a change applies from the next one on. Beep takes a separate way, through the session's beep
// interface.
class ShowAlertsSetting : public CPMUnknown<IShowAlertsSetting> {
public:
    using CPMUnknown::CPMUnknown;
    bool GetShowAlerts() const override { return show_; }
    void SetShowAlerts(bool show) override { show_ = show; }

private:
    bool show_ = true;
};

REGISTER_IMPLEMENTATION(ShowAlertsSetting, kShowAlertsSettingImpl.Get());

// Button numbers count from 1. Titles "Yes", "", "No" give a single button, because the loop stops
// at the empty one, and a defaultButton of 3 is then replaced by 1.
int16_t ShowAlert(const char* kind, const PMString& message, std::initializer_list<const PMString*> titles,
                  int16_t defaultButton, int16_t icon) {
    AlertRequest request;
    request.kind = kind;
    request.message = ShownText(message);
    for (const PMString* title : titles) {
        if (title->IsEmpty()) break;  // an empty title ends the buttons
        request.buttons.push_back(ShownText(*title));
    }
    // Guarantees at least one button, so the fallback to button 1 below is valid even when the
    // first title is empty.
    if (request.buttons.empty()) request.buttons.push_back(ShownText(PMString("OK")));
    if (defaultButton < 1 || defaultButton > static_cast<int16_t>(request.buttons.size())) defaultButton = 1;
    request.defaultButton = defaultButton;
    request.icon = icon;
    IUIDriver* driver = Driver();
    // With no driver to ask, the corrected default button is the answer.
    if (!driver) return defaultButton;
    InterfacePtr<IShowAlertsSetting> setting(GetExecutionContextSession(), IID_ISHOWALERTSSETTING);
    // A session without the setting counts as showing alerts. The driver is called even when
    // alerts are off and gets that as its second argument.
    return driver->AnswerAlert(request, !setting || setting->GetShowAlerts());
}

}  // namespace
}  // namespace host::ui

void CAlert::ErrorAlert(const PMString& message) {
    const PMString ok("OK");
    host::ui::ShowAlert("error", message, {&ok}, 1, kStopIcon);
}

void CAlert::WarningAlert(const PMString& message) {
    const PMString ok("OK");
    host::ui::ShowAlert("warning", message, {&ok}, 1, kCautionIcon);
}

void CAlert::InformationAlert(const PMString& message) {
    const PMString ok("OK");
    host::ui::ShowAlert("information", message, {&ok}, 1, kNoteIcon);
}

void CAlert::AboutBox(const PMString& message) {
    const PMString ok("OK");
    host::ui::ShowAlert("about", message, {&ok}, 1, kNoteIcon);
}

// An empty button2 also drops button3, whatever its title.
int16_t CAlert::ModalAlert(const PMString& message, const PMString& button1, const PMString& button2,
                           const PMString& button3, int16_t defaultButton, int16_t icon) {
    return host::ui::ShowAlert("question", message, {&button1, &button2, &button3}, defaultButton, icon);
}

int16_t CAlert::ModalAlert(const PMString& message, const PMString& button1, const PMString& button2,
                           const PMString& button3, const PMString& button4, int16_t defaultButton, int16_t icon) {
    return host::ui::ShowAlert("question", message, {&button1, &button2, &button3, &button4}, defaultButton, icon);
}

void CAlert::Beep() {
    InterfacePtr<ISystemBeep> beep(GetExecutionContextSession(), IID_ISYSTEMBEEP);
    if (beep) beep->Beep();
}
