/*
 * Both choosers append their arguments to one call list and then take the prepared answer, which
 * serves a single call. Clearing the list leaves a waiting answer in place.
 */
#include "core/FileChooserSeam.h"

namespace {

struct Answer {
    bool set = false;
    bool chosen = false;
    std::string path;
};

Answer& NextAnswer() {
    static Answer answer;
    return answer;
}

std::vector<SeamChooserCall>& Calls() {
    static std::vector<SeamChooserCall> calls;
    return calls;
}

// Resetting the answer makes the following call count as cancelled unless a new one is set. On a
// cancel the caller's path is left untouched.
bool Answered(std::string* path) {
    Answer& answer = NextAnswer();
    const bool chosen = answer.set && answer.chosen;
    if (chosen && path) *path = answer.path;
    answer = Answer();
    return chosen;
}

}  // namespace

bool ChooseFileToOpen(const PMString& title, std::string* path) {
    Calls().push_back({false, title.GetUTF8String(), std::string(), SeamFileFilter{}});
    return Answered(path);
}

bool ChooseFileToSave(const PMString& title, const PMString& defaultName, const SeamFileFilter& filter,
                      std::string* path) {
    Calls().push_back({true, title.GetUTF8String(), defaultName.GetUTF8String(), filter});
    return Answered(path);
}

void SetNextChooserAnswer(bool chosen, const std::string& path) { NextAnswer() = {true, chosen, path}; }

const std::vector<SeamChooserCall>& RecordedChooserCalls() { return Calls(); }

void ClearRecordedChooserCalls() { Calls().clear(); }
