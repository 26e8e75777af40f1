// The merge plug-in's alerts and numbered message texts, in one place until
// the toolkit's alert functions (with their job log for automation) take
// them over. For now every alert goes straight to the host's CAlert.
//
// Texts are looked up through the host's string tables: error texts 1..377
// under "0x1B9B00kVNCVErrStr<n>Key" and message texts 1..236 under
// "0x1B9B00kVNCVMsgStr<n>Key" (a few keys end in "Keyy"). Main thread only.
#pragma once

#include <cstdint>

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
