// DriverAlerts: the driver's alert, which respects automated jobs and always
// writes its text to the merge plug-in's job log.
//
// Kinds: 20778 "OK"; 20779 and 20780 "Yes", "No"; 20781 "Yes", "No",
// "Cancel"; any other kind shows nothing. The answer is the button number,
// 0 when nothing was shown.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "PMString.h"

inline constexpr int16_t kDriverAlertOK = 20778;
inline constexpr int16_t kDriverAlertYesNo = 20779;
inline constexpr int16_t kDriverAlertYesNo2 = 20780;
inline constexpr int16_t kDriverAlertYesNoCancel = 20781;

// Whether the current job shows alerts: not automated, or asked to.
struct DriverAlertJob {
    bool automated = false;
    bool showAlerts = false;
    bool Interactive() const { return !automated || showAlerts; }
};
// The running job's (from its record).
DriverAlertJob AlertJob();

// The two ways out of the alert. The defaults show a CAlert and send the
// text to the merge plug-in with selector 1214; tests replace them.
struct DriverAlertSinks {
    std::function<int16_t(const PMString& text, const PMString& b1, const PMString& b2, const PMString& b3)> show;
    std::function<void(const std::string& utf8)> log;
};
DriverAlertSinks& GetDriverAlertSinks();
void ResetDriverAlertSinks();

// `text` is a PStr255 in the platform encoding.
int16_t ShowDriverAlert(const unsigned char* text, int16_t kind, const DriverAlertJob& job);

// Yes/No questions, always shown; true for "Yes". `text` is a PStr255 shown
// as it stands (icon 1).
bool AskYesNoDriverAlert(const unsigned char* text);
// The template with "^1".."^3" replaced by the parameters; a placeholder
// without its parameter, and "^" before any other character, are dropped
// together with that character.
bool AskYesNoWithParams(const unsigned char* templ, const unsigned char* p1, const unsigned char* p2,
                        const unsigned char* p3);

// Yes/No questions that are always shown: the host's show-alerts switch is
// turned on for the question and restored afterwards. `key` is a message key
// (translated); `icon` the host's alert icon. True for "Yes".
bool AskYesNoKeyAlert(const char* key, int16_t icon);
bool AskYesNoPMStringAlert(const PMString& text, int16_t icon);
