/*
 * Turns the record engine's calls into toolkit calls, converting keys, UTF-8 values and message
 * numbers into the string types the toolkit takes. Apart from the bus job's path the code keeps no
 * state; whether questions may be skipped is worked out from BusJobFlags on each call.
 */
#include "core/AlertSeam.h"

#include "SDKFileOpenChooser.h"
#include "alerts/Alerts.h"
#include "alerts/MessageKeys.h"
#include "dialogs/ProgressWindow.h"
#include "engine/bus/out/BusJobFlags.h"
#include "strings/PMStringConversions.h"

namespace {

constexpr int16_t kQuestionIcon = 2;

}  // namespace

void ShowNumberedAlert(int16_t number) { ShowErrorAlert(nullptr, number); }

void ShowTextAlert(SeamAlertKind kind, const PMString& text) {
    if (kind == SeamAlertKind::kWarning)
        ShowWarningAlertPM(text);
    else
        ShowErrorAlertPM(text);
}

void ShowKeyAlert(SeamAlertKind kind, const char* key) {
    if (key) ShowTextAlert(kind, PMString(key, PMString::kTranslateDuringCall));
}

void GetNumberedMessage(PStr255 destination, int16_t number) {
    if (destination) GetMessagePStr(destination, number);
}

void ShowKeyAlertValues(const char* key, const std::string& value1, const std::string& value2,
                        const std::string& value3) {
    // Untranslated, so that a data value equal to a string key is shown as it stands. Empty values
    // are passed as empty strings, not as null.
    const PMString values[3] = {UntranslatedUTF8(value1), UntranslatedUTF8(value2), UntranslatedUTF8(value3)};
    ShowErrorAlertKeyParams(key, &values[0], &values[1], &values[2]);
}

bool AskAbortOrContinueMessage(int16_t number, const uint8_t* value1, const uint8_t* value2,
                               const uint8_t* value3) {
    PStr255 message;
    GetMessagePStr(message, number);
    return AskAbortOrContinueParams(message, value1, value2, value3, false, kQuestionIcon);
}

bool MergeQuestionsSkipped() { return BusJobFlags.automation && !BusJobFlags.showAlerts; }

bool ChooseDataFile(const std::string& prompt, std::string* path) {
    // Cleared first, so a cancelled chooser leaves an empty path and not the previous one.
    if (path) path->clear();
    PMString title;
    title.SetPlatformString(prompt);
    title.SetTranslatable(false);
    SDKFileOpenChooser chooser;
    chooser.SetTitle(title);
    chooser.ShowDialog();
    if (!chooser.IsChosen()) return false;
    if (path) *path = chooser.GetIDFile().GetPath();
    return true;
}

// Returns a reference, so callers both set and read the path through it.
std::string& BusJobDataFilePathSeam() {
    static std::string path;
    return path;
}

int16_t ShowProgressMessage(int16_t number, int16_t percent, int16_t status) {
    // A zero length byte makes this an empty Pascal string, which a close passes on.
    PStr255 text = {0};
    if (percent >= 0) GetMessagePStr(text, number);  // a close shows no text
    return ShowProgressWindow(text, percent, 1, 0, status, 0);
}
