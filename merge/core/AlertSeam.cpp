#include "core/AlertSeam.h"

#include <chrono>
#include <cstdio>
#include <initializer_list>

#include "engine/BusJobFlags.h"
#include "strings/PMStringConversions.h"
#include "strings/PStrCopy.h"

namespace {

struct SeamState {
    std::string busDataFilePath;
    std::vector<MergeSeamCall> calls;
    std::deque<bool> answers;
    std::deque<std::string> chosenFiles;
};

SeamState& State() {
    static SeamState state;
    return state;
}

int64_t Now() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

std::string Value(const uint8_t* text) {
    return text ? std::string(reinterpret_cast<const char*>(text + 1), text[0]) : std::string();
}

// Message texts whose keys end in "Keyy".
bool HasDoubledKeySuffix(int16_t number) {
    switch (number) {
        case 65: case 87: case 88: case 122: case 158: case 232: return true;
        default: return false;
    }
}

}  // namespace

std::string& BusJobDataFilePathSeam() { return State().busDataFilePath; }

bool MergeQuestionsSkipped() { return BusJobFlags.automation && !BusJobFlags.showAlerts; }

bool AskAbortOrContinueMessage(int16_t number, const uint8_t* value1, const uint8_t* value2,
                               const uint8_t* value3) {
    SeamState& state = State();
    bool answer = true;
    if (!state.answers.empty()) {
        answer = state.answers.front();
        state.answers.pop_front();
    }
    state.calls.push_back({MergeSeamCallKind::kQuestion, number, {}, {Value(value1), Value(value2), Value(value3)},
                           0, answer, Now()});
    return answer;
}

void ShowErrorAlertKeyValues(const char* key, const std::string& value1, const std::string& value2,
                             const std::string& value3) {
    State().calls.push_back({MergeSeamCallKind::kErrorAlert, 0, key ? key : "", {value1, value2, value3}, 0, false, Now()});
}

int16_t ShowProgressMessage(int16_t number, int16_t percent, int16_t status) {
    State().calls.push_back({MergeSeamCallKind::kProgress, number, {}, {}, percent, false, Now()});
    return status;
}

bool ChooseDataFile(const std::string& prompt, std::string* path) {
    SeamState& state = State();
    const bool chosen = !state.chosenFiles.empty();
    if (path) path->clear();
    if (chosen) {
        if (path) *path = state.chosenFiles.front();
        state.chosenFiles.pop_front();
    }
    state.calls.push_back({MergeSeamCallKind::kChooser, 0, prompt, {}, 0, chosen, Now()});
    return chosen;
}

void GetMessageText(int16_t number, PStr255 destination) {
    if (!destination) return;
    destination[0] = 0;
    if (number < 1 || number > 236) return;
    char key[64];
    std::snprintf(key, sizeof key, "0x1B9B00kVNCVMsgStr%d%s", number, HasDoubledKeySuffix(number) ? "Keyy" : "Key");
    CopyCStrToPStrEncoded(key, destination);
}

void QueueMergeSeamAnswers(std::initializer_list<bool> continueAnswers) {
    for (bool answer : continueAnswers) State().answers.push_back(answer);
}

void QueueMergeSeamChosenFile(const std::string& path) { State().chosenFiles.push_back(path); }

const std::vector<MergeSeamCall>& MergeSeamCalls() { return State().calls; }

void ClearMergeSeam() {
    SeamState& state = State();
    state.calls.clear();
    state.answers.clear();
    state.chosenFiles.clear();
    state.busDataFilePath.clear();
}
