// The merge plug-in's thin adapter onto the toolkit's alerts, questions,
// numbered messages (alerts/Alerts.h, alerts/MessageKeys.h) and progress
// window (dialogs/ProgressWindow.h), in the forms the record engine calls
// them; with them the record engine's data-file chooser and the data-file
// path of a bus request.
//
// Everything is shown through the toolkit, so its rules hold: while a job
// that came over the module bus runs (BusJobFlags), error alerts and
// warnings are appended to the job log and shown only when the requester
// asked for alerts; questions are always shown.
//
// ShowNumberedAlert, ShowTextAlert, ShowKeyAlert and GetNumberedMessage only
// forward to the toolkit and stay for code that still names them; new code
// calls the toolkit directly. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "PMString.h"
#include "strings/PStr255.h"

enum class SeamAlertKind : int16_t { kError, kWarning };

// ShowErrorAlert(nullptr, number): error text `number`; numbers outside
// 1..377 show nothing.
void ShowNumberedAlert(int16_t number);
// ShowErrorAlertPM or ShowWarningAlertPM with a ready text.
void ShowTextAlert(SeamAlertKind kind, const PMString& text);
// The same with the translated text of a message key (null: nothing).
void ShowKeyAlert(SeamAlertKind kind, const char* key);

// GetMessagePStr: message text `number` (1..236) in the platform encoding,
// at most 255 bytes; empty for other numbers.
void GetNumberedMessage(PStr255 destination, int16_t number);

// An error alert with the translated text of a message key, its
// placeholders filled from the values in order (UTF-8; ReplaceCaretParamsPM,
// so "^1".."^3" take value1..value3, an empty value putting nothing).
void ShowKeyAlertValues(const char* key, const std::string& value1, const std::string& value2 = {},
                        const std::string& value3 = {});
// An Abort/Continue question (Continue first and the default) with message
// text `number`, its "^1".."^3" filled from the values (length-prefixed,
// each may be null); true for Continue. Asked even in automation: callers
// that must not ask then test MergeQuestionsSkipped first.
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

// The progress window (ShowProgressWindow, always shown, no Cancel) with
// message text `number`: percent 0 opens it, 1 and above update it, a
// negative percent closes it. Returns the status unchanged.
int16_t ShowProgressMessage(int16_t number, int16_t percent, int16_t status);
