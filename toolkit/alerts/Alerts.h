// The error alerts and questions of the merge plug-in and of every plug-in
// that carries the toolkit.
//
// Error alerts go through the host's error alert (warnings through its
// warning alert). While an automated job runs (AlertAutomation.h) they are
// shown only when its requester asked for alerts, and their text
// (translated, platform encoding, at most 255 bytes) is appended to the job
// log whether shown or not. Questions are always
// shown, automated or not. Whenever something is shown, the host's "show
// alerts" setting is switched on for it and restored afterwards.
//
// Message keys are translated through the host's string tables; a key they
// lack is shown as it stands. Main thread only; every alert is modal.
#pragma once

#include <cstdint>

#include "PMString.h"
#include "strings/PStr255.h"

// The text, or error text `number` when the text is null; a null text with a
// number outside 1..377 does nothing. Returns 0.
int16_t ShowErrorAlert(const PStr255 text, int32_t number);
// As ShowErrorAlert, with "^1".."^3" replaced by the values (each may be
// null; ReplaceCaretParams). 0 when nothing was shown for a null text with a
// number outside 1..377, else 1.
int16_t ShowErrorAlertParams(const PStr255 text, int32_t number, const PStr255 value1, const PStr255 value2,
                             const PStr255 value3);
// A message key (translated) or a plain text.
void ShowErrorAlertCStr(const char* keyOrText);
void ShowErrorAlertPM(PMString text);
// The first "^0", "^1" and "^2" replaced by the values given.
void ShowErrorAlertPMParams(PMString text, const PMString* value0, const PMString* value1, const PMString* value2);
// The translated key with its placeholders filled by ReplaceCaretParamsPM.
void ShowErrorAlertKeyParams(const char* key, const PMString* value1, const PMString* value2 = nullptr,
                             const PMString* value3 = nullptr);
// A warning through the host's warning alert, under the same rule as the
// error alerts: in automation logged, and shown only when asked for.
void ShowWarningAlertPM(PMString text);

// A question with button 1 "Continue" and button 2 "Abort" (the plug-in's
// button-title keys), or "Yes" and "No" with `yesNo`; button 1 is the
// default. `icon` is the host's alert icon (callers pass 2). True when
// button 1 was chosen.
bool AskAbortOrContinue(const PStr255 text, bool yesNo, int16_t icon);
// The template with "^1".."^3" replaced (ReplaceCaretParams), then as above.
bool AskAbortOrContinueParams(const PStr255 templateText, const PStr255 value1, const PStr255 value2,
                              const PStr255 value3, bool yesNo, int16_t icon);
bool AskAbortOrContinuePM(const PMString& text, bool yesNo, int16_t icon);
bool AskAbortOrContinueKey(const char* key, bool yesNo, int16_t icon);

// The plug-in's modal alert dialog titled "Corvane" with Continue, Abort and
// No Prompt (default Continue), the key's text with its placeholders filled
// (ReplaceCaretParamsPM). 0 Continue, 1 Abort, 2 No Prompt; Escape, a host
// that cancels or a dialog that cannot open answers 1.
int16_t AskContinueAbortNoPrompt(const char* key, const PMString* value1, const PMString* value2,
                                 const PMString* value3);

// A named entry a question may mention: " [name]" when its id is not -1.
struct AlertNamedEntry {
    int32_t id = -1;
    PMString name;
};

// As AskContinueAbortNoPrompt with a fourth button, Choose File, and the
// message's placeholders filled by the text value, the length-prefixed value
// and the entry (a value or entry left out fills its placeholder with
// nothing). 3 when a file was chosen; its path is then
// ModalAlertRequest().chosenFile.
int16_t AskContinueAbortNoPromptChooseFile(const PMString& message, const PMString& value, const PStr255 value2,
                                           const AlertNamedEntry* entry);
