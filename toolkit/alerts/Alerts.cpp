/*
 * Turns texts, error numbers and message keys into host alerts. Error and warning calls build one
 * PMString and end in Report, which asks the installed AlertAutomation whether to show it, log it
 * or both. Two-button questions end in Ask and those with No Prompt in AskWithNoPrompt; neither
 * consults the automation, since a question needs an answer. Placeholders are filled before a text
 * reaches these three functions.
 */
#include "alerts/Alerts.h"

#include <utility>

#include "CAlert.h"
#include "ScopedAlertsShown.h"
#include "alerts/AlertAutomation.h"
#include "alerts/CaretParams.h"
#include "alerts/MessageKeys.h"
#include "dialogs/ModalAlertDialog.h"
#include "strings/PMStringConversions.h"
#include "strings/PStrCopy.h"

namespace {

constexpr const char* kContinueKey = "0x1B9B00kVNCVContinueButtonTitleKey";
constexpr const char* kAbortKey = "0x1B9B00kVNCVAbortButtonTitleKey";
constexpr const char* kNoPromptKey = "0x1B9B00kVNCVNoPromptButtonTitleKey";
constexpr const char* kChooseFileKey = "0x1B9B00kVNCVChooseFileButtonTitleKey";

PMString Translated(const char* key) { return PMString(key, PMString::kTranslateDuringCall); }

PMString FromPStr(const PStr255 text) {
    PMString result;
    MakePMStringFromPStr(result, text, false);
    return result;
}

// Shows the alert (unless an automated job runs without wanting alerts)
// and, in automation, appends its text to the job log.
void Report(PMString text, void (*show)(const PMString&)) {
    // Translated once up front so that the alert and the job log carry the same wording.
    text.Translate();
    AlertAutomation* automation = GetAlertAutomation();
    const bool automated = automation && automation->IsAutomated();
    // Without automation the text is shown and not logged; in an automated job it is logged, and
    // shown as well only on request.
    if (!automated || automation->ShowAlertsRequested()) {
        // Lives only for this block, so the host's setting is back to its old value before the log
        // is written.
        ScopedAlertsShown alertsOn;
        show(text);
    }
    if (automated) {
        PStr255 bytes;
        CopyPMStringToPStr(text, bytes, kPStrMaxLength);
        // Byte 0 holds the length and the text starts at byte 1, so the log gets a pointer and a
        // count and must not look for a terminating zero.
        automation->LogMessage(bytes + 1, bytes[0]);
    }
}

void ReportError(PMString text) { Report(std::move(text), CAlert::ErrorAlert); }

// The text given, or error text `number`; false when neither is there.
bool ErrorText(const PStr255 text, int32_t number, PStr255 out) {
    if (text) {
        CopyPStr(out, text);
        return true;
    }
    if (!GetErrorKey(number)) return false;
    GetErrorPStr(out, number);
    return true;
}

bool Ask(const PMString& text, bool yesNo, int16_t icon) {
    ScopedAlertsShown alertsOn;
    const PMString first = yesNo ? PMString("Yes", PMString::kNoTranslate) : PMString(kContinueKey);
    const PMString second = yesNo ? PMString("No", PMString::kNoTranslate) : PMString(kAbortKey);
    // The host counts buttons from 1, so any answer other than the first button is false.
    return CAlert::ModalAlert(text, first, second, PMString(), 1, icon) == 1;
}

// Runs the modal alert dialog with Continue, Abort, No Prompt and, when
// asked, Choose File; the answer counted from 0.
int16_t AskWithNoPrompt(const PMString& message, bool chooseFile) {
    // The request is a shared object that outlives the call, so the fields used here are set anew
    // each time; the fourth label is emptied for three buttons, or Choose File could linger from
    // an earlier question.
    ModalAlertDialogRequest& request = ModalAlertRequest();
    request.title = PMString("Corvane", PMString::kNoTranslate);
    request.labels[0] = Translated(kContinueKey);
    request.labels[1] = Translated(kAbortKey);
    request.labels[2] = Translated(kNoPromptKey);
    request.labels[3] = chooseFile ? Translated(kChooseFileKey) : PMString();
    request.defaultButton = 1;
    request.message = message;
    const int16_t answer = RunModalAlertDialog();
    const int16_t buttons = chooseFile ? 4 : 3;
    // Button 3 becomes answer 2. An answer outside the buttons offered, such as 4 when there are
    // three, counts as the cancel answer.
    return answer >= 1 && answer <= buttons ? static_cast<int16_t>(answer - 1) : kModalAlertCancelAnswer - 1;
}

}  // namespace

int16_t ShowErrorAlert(const PStr255 text, int32_t number) {
    PStr255 shown;
    if (ErrorText(text, number, shown)) ReportError(FromPStr(shown));
    return 0;
}

// Returns 1 once there is a text, even when an automated job only logs it. The placeholders are
// filled in the local copy, so the caller's text stays unchanged.
int16_t ShowErrorAlertParams(const PStr255 text, int32_t number, const PStr255 value1, const PStr255 value2,
                             const PStr255 value3) {
    PStr255 shown;
    if (!ErrorText(text, number, shown)) return 0;
    ReplaceCaretParams(shown, value1, value2, value3);
    ReportError(FromPStr(shown));
    return 1;
}

void ShowErrorAlertCStr(const char* keyOrText) {
    if (keyOrText) ReportError(Translated(keyOrText));
}

void ShowErrorAlertPM(PMString text) { ReportError(text); }

void ShowWarningAlertPM(PMString text) { Report(std::move(text), CAlert::WarningAlert); }

void ShowErrorAlertPMParams(PMString text, const PMString* value0, const PMString* value1, const PMString* value2) {
    // Has to come before the replacement, because the placeholders stand in the translated text
    // and not in its key.
    text.Translate();
    ReplaceFirstCaretParamsPM(text, value0, value1, value2);
    ReportError(text);
}

void ShowErrorAlertKeyParams(const char* key, const PMString* value1, const PMString* value2,
                             const PMString* value3) {
    if (!key) return;
    PMString text = Translated(key);
    // The null first argument is skipped and uses up no placeholder, so value1 takes the
    // lowest-numbered one in the text.
    ReplaceCaretParamsPM(text, nullptr, value1, value2, value3);
    ReportError(text);
}

bool AskAbortOrContinue(const PStr255 text, bool yesNo, int16_t icon) { return Ask(FromPStr(text), yesNo, icon); }

bool AskAbortOrContinueParams(const PStr255 templateText, const PStr255 value1, const PStr255 value2,
                              const PStr255 value3, bool yesNo, int16_t icon) {
    PStr255 text = {0};
    // Copied because the replacement works in place; a null template leaves an empty question.
    if (templateText) CopyPStr(text, templateText);
    ReplaceCaretParams(text, value1, value2, value3);
    return AskAbortOrContinue(text, yesNo, icon);
}

bool AskAbortOrContinuePM(const PMString& text, bool yesNo, int16_t icon) { return Ask(text, yesNo, icon); }

bool AskAbortOrContinueKey(const char* key, bool yesNo, int16_t icon) {
    return Ask(key ? Translated(key) : PMString(), yesNo, icon);
}

int16_t AskContinueAbortNoPrompt(const char* key, const PMString* value1, const PMString* value2,
                                 const PMString* value3) {
    PMString message = key ? Translated(key) : PMString();
    ReplaceCaretParamsPM(message, nullptr, value1, value2, value3);
    return AskWithNoPrompt(message, false);
}

int16_t AskContinueAbortNoPromptChooseFile(const PMString& message, const PMString& value, const PStr255 value2,
                                           const AlertNamedEntry* entry) {
    PMString text = message;
    text.Translate();
    // Values left out still fill their placeholder, with nothing, so that no
    // "^n" is ever shown to the user.
    const PMString second = value2 ? FromPStr(value2) : PMString();
    PMString third;
    // An entry named A gives " [A]"; a null entry or an id of -1 leaves the value empty.
    if (entry && entry->id != -1) third.Append(PMString(" [", PMString::kNoTranslate)).Append(entry->name).Append(U']');
    ReplaceCaretParamsPM(text, nullptr, &value, &second, &third);
    return AskWithNoPrompt(text, true);
}
