/*
 * Shows Quadrix's alerts and sets numeric fields in its dialogs. Both alert functions hold a
 * ScopedAlertsShown object until the alert has closed, and ShowAlertKey reaches that through
 * ShowAlertPM.
 */
#include "core/QDXMAlerts.h"

#include "CAlert.h"
#include "IDialogController.h"
#include "IPanelControlData.h"
#include "ITextValue.h"
#include "InterfacePtr.h"
#include "ScopedAlertsShown.h"
#include "dialogs/WidgetLookup.h"

bool AskYesNo(const PMString& text, bool, int16_t iconKind) {
    ScopedAlertsShown shown;
    // The first 1 makes "Yes" the default button; the answer is the number of the button pressed,
    // so 1 means "Yes".
    return CAlert::ModalAlert(text, PMString("Yes", PMString::kNoTranslate), PMString("No", PMString::kNoTranslate), PMString(), 1, iconKind) == 1;
}

void ShowAlertKey(const char* key, int16_t kind) { ShowAlertPM(PMString(key, PMString::kTranslateDuringCall), kind); }

void ShowAlertPM(PMString text, int16_t kind) {
    ScopedAlertsShown shown;
    if (kind == kQDXMInformationAlert)
        CAlert::InformationAlert(text);
    else if (kind == kQDXMWarningAlert)
        CAlert::WarningAlert(text);
    else
        CAlert::ErrorAlert(text);
}

void SetWidgetFixedValueEx(IDialogController* controller, WidgetID widget, int32_t fixed, bool invalidate,
                           bool notify) {
    if (!controller) return;
    InterfacePtr<IPanelControlData> panel(controller, IID_IPANELCONTROLDATA);
    // A widget without a text value is skipped silently.
    if (auto value = QueryWidgetData<ITextValue>(panel.get(), widget)) value->SetTextFromFixed(fixed, invalidate, notify);
}
