// The merge plug-in's questions, error alerts, progress window, data-file
// chooser and the data-file path of a bus request, in one place until the
// alert dialogs, the progress window, the file choosers, the job log and
// the merge state's path exist.
//
// Nothing is shown: every call is recorded, oldest first, so callers keep
// their final shape and tests read what the user would have seen. Questions
// take the answers a test queued (oldest first) and otherwise the default
// button, Continue; the chooser takes the path a test queued and otherwise
// counts as cancelled. Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

#include "strings/PStr255.h"

enum class MergeSeamCallKind { kQuestion, kErrorAlert, kProgress, kChooser };

struct MergeSeamCall {
    MergeSeamCallKind kind;
    int16_t number;          // message number (questions, progress), 0 otherwise
    std::string key;         // the message key of an error alert, or the chooser's prompt
    std::string params[3];   // "^1".."^3" (platform bytes), when given
    int16_t percent;         // progress only
    bool answer;             // questions: true for Continue
    int64_t steadyMicroseconds;  // when the call came (progress timings)
};

// The data-file path named by a bus request (empty when none).
std::string& BusJobDataFilePathSeam();

// True while a job that came over the bus runs without the requester asking
// for alerts (BusJobFlags): the record engine then takes Continue without
// asking.
bool MergeQuestionsSkipped();

// An Abort/Continue question with message text `number` and its "^1".."^3"
// values (length-prefixed, each may be null); true for Continue.
bool AskAbortOrContinueMessage(int16_t number, const uint8_t* value1, const uint8_t* value2,
                               const uint8_t* value3);
// An error alert of a message key with up to three values (UTF-8).
void ShowErrorAlertKeyValues(const char* key, const std::string& value1, const std::string& value2 = {},
                             const std::string& value3 = {});
// The progress window with message text `number`: percent 0 opens it, a
// negative percent closes it. Returns the status unchanged.
int16_t ShowProgressMessage(int16_t number, int16_t percent, int16_t status);
// The open-file chooser titled `prompt` (platform bytes); false when the
// user cancels, else the chosen file's path (UTF-8).
bool ChooseDataFile(const std::string& prompt, std::string* path);

// The translated text of message number `number` (1..236), at most 255
// bytes in the platform encoding; empty outside the table.
void GetMessageText(int16_t number, PStr255 destination);

// For tests: queue answers, read and clear the record.
void QueueMergeSeamAnswers(std::initializer_list<bool> continueAnswers);
void QueueMergeSeamChosenFile(const std::string& path);
const std::vector<MergeSeamCall>& MergeSeamCalls();
void ClearMergeSeam();
