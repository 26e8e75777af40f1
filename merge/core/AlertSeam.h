// The merge plug-in's alerts, questions and numbered message texts, in one
// place until the toolkit's alert functions (with their job log for
// automation) take them over; with them the record engine's data-file
// chooser, its progress window and the data-file path of a bus request.
// Alerts, questions and the chooser go straight to the host (CAlert,
// SDKFileOpenChooser); the progress window is only recorded.
//
// Texts are looked up through the host's string tables: error texts 1..377
// under "0x1B9B00kVNCVErrStr<n>Key" and message texts 1..236 under
// "0x1B9B00kVNCVMsgStr<n>Key" (a few keys end in "Keyy"). Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "PMString.h"
#include "strings/PStr255.h"

enum class SeamAlertKind : int16_t { kError, kWarning };

// An error alert with error text `number`; numbers outside 1..377 show
// nothing.
void ShowNumberedAlert(int16_t number);
// An alert with a ready text.
void ShowTextAlert(SeamAlertKind kind, const PMString& text);
// An alert with the translated text of a message key.
void ShowKeyAlert(SeamAlertKind kind, const char* key);

// Message text `number` (1..236) in the platform encoding, at most 255
// bytes; empty for other numbers.
void GetNumberedMessage(PStr255 destination, int16_t number);

// An error alert with the translated text of a message key, its "^1".."^3"
// filled from the values (UTF-8; empty values fill nothing).
void ShowKeyAlertValues(const char* key, const std::string& value1, const std::string& value2 = {},
                        const std::string& value3 = {});
// An Abort/Continue question (Continue first and the default) with message
// text `number`, its "^1".."^3" filled from the values (length-prefixed,
// each may be null); true for Continue.
bool AskAbortOrContinueMessage(int16_t number, const uint8_t* value1, const uint8_t* value2,
                               const uint8_t* value3);
// True while a job that came over the bus runs without the requester asking
// for alerts (BusJobFlags): the record engine then takes Continue without
// asking.
bool MergeQuestionsSkipped();

// The open-file chooser titled `prompt` (platform bytes); false when the
// user cancels, else the chosen file's path (UTF-8).
bool ChooseDataFile(const std::string& prompt, std::string* path);

// The data-file path named by a bus request (empty when none).
std::string& BusJobDataFilePathSeam();

// The progress window with message text `number`: percent 0 opens it, a
// negative percent closes it. Returns the status unchanged. Each call is
// recorded with the time it came.
int16_t ShowProgressMessage(int16_t number, int16_t percent, int16_t status);
struct SeamProgress {
    int16_t number;
    int16_t percent;
    int64_t steadyMicroseconds;
};
const std::vector<SeamProgress>& RecordedProgress();
void ClearRecordedProgress();
