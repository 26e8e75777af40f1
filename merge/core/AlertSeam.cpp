#include "core/AlertSeam.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <string>

#include "CAlert.h"
#include "SDKFileOpenChooser.h"
#include "engine/BusJobFlags.h"
#include "strings/PMStringConversions.h"

namespace {

constexpr int16_t kLastErrorText = 377;
constexpr int16_t kLastMessageText = 236;
constexpr int16_t kErrorKeyy[] = {124, 234, 247, 328, 363};
constexpr int16_t kMessageKeyy[] = {65, 87, 88, 122, 158, 232};
constexpr const char* kContinueTitleKey = "0x1B9B00kVNCVContinueButtonTitleKey";
constexpr const char* kAbortTitleKey = "0x1B9B00kVNCVAbortButtonTitleKey";

template <std::size_t N>
std::string NumberedKey(const char* family, int16_t number, const int16_t (&keyy)[N]) {
    const bool doubled = std::find(std::begin(keyy), std::end(keyy), number) != std::end(keyy);
    return std::string("0x1B9B00kVNCV") + family + std::to_string(number) + (doubled ? "Keyy" : "Key");
}

// Replaces "^1".."^3" by the values; a caret before any other byte is
// dropped with that byte.
std::string FillCarets(const std::string& text, const std::string* values) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '^') {
            out += text[i];
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '3') out += values[text[i + 1] - '1'];
        ++i;
    }
    return out;
}

std::string PlatformValue(const uint8_t* text) {
    return text ? std::string(reinterpret_cast<const char*>(text + 1), text[0]) : std::string();
}

struct SeamState {
    std::string busDataFilePath;
    std::vector<SeamProgress> progress;
};

SeamState& State() {
    static SeamState state;
    return state;
}

}  // namespace

void ShowNumberedAlert(int16_t number) {
    if (number < 1 || number > kLastErrorText) return;
    CAlert::ErrorAlert(PMString(NumberedKey("ErrStr", number, kErrorKeyy).c_str(), PMString::kTranslateDuringCall));
}

void ShowTextAlert(SeamAlertKind kind, const PMString& text) {
    if (kind == SeamAlertKind::kWarning)
        CAlert::WarningAlert(text);
    else
        CAlert::ErrorAlert(text);
}

void ShowKeyAlert(SeamAlertKind kind, const char* key) {
    if (key) ShowTextAlert(kind, PMString(key, PMString::kTranslateDuringCall));
}

void GetNumberedMessage(PStr255 destination, int16_t number) {
    if (!destination) return;
    destination[0] = 0;
    if (number < 1 || number > kLastMessageText) return;
    CopyCStrToPStrEncoded(NumberedKey("MsgStr", number, kMessageKeyy).c_str(), destination);
}

void ShowKeyAlertValues(const char* key, const std::string& value1, const std::string& value2,
                        const std::string& value3) {
    if (!key) return;
    PMString text(key, PMString::kTranslateDuringCall);
    const std::string values[3] = {value1, value2, value3};
    CAlert::ErrorAlert(PMString::FromUTF8(FillCarets(text.GetUTF8String(), values), nullptr, PMString::kNoTranslate));
}

bool AskAbortOrContinueMessage(int16_t number, const uint8_t* value1, const uint8_t* value2,
                               const uint8_t* value3) {
    PStr255 message;
    GetNumberedMessage(message, number);
    const std::string values[3] = {PlatformValue(value1), PlatformValue(value2), PlatformValue(value3)};
    PMString text;
    text.SetPlatformString(FillCarets(PlatformValue(message), values));
    text.SetTranslatable(false);
    const PMString continueTitle(kContinueTitleKey, PMString::kTranslateDuringCall);
    const PMString abortTitle(kAbortTitleKey, PMString::kTranslateDuringCall);
    return CAlert::ModalAlert(text, continueTitle, abortTitle, PMString(), 1, CAlert::kNoteIcon) == 1;
}

bool MergeQuestionsSkipped() { return BusJobFlags.automation && !BusJobFlags.showAlerts; }

bool ChooseDataFile(const std::string& prompt, std::string* path) {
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

std::string& BusJobDataFilePathSeam() { return State().busDataFilePath; }

int16_t ShowProgressMessage(int16_t number, int16_t percent, int16_t status) {
    using namespace std::chrono;
    const int64_t now = duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
    State().progress.push_back({number, percent, now});
    return status;
}

const std::vector<SeamProgress>& RecordedProgress() { return State().progress; }

void ClearRecordedProgress() { State().progress.clear(); }
