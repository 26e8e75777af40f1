// ProgressDialogs: the driver's two modeless progress dialogs, slot 0 (the
// job) and slot 1 (one step inside it), each with a status text, a bar and
// a Cancel button that sets bit 0 of the registered cancel byte.
//
// UpdateProgressDialog does nothing (and answers 0) when `show` is 0.
// Otherwise it registers `cancelByte` (shared by both slots), then: a
// negative percent closes the slot; 0 opens it when closed (VIEW 252 or
// 253, moved by the build's shift); a dialog is refreshed only when the
// percent grew by at least `step` since the last refresh, which then stores
// the percent rounded down to a multiple of `step`. It answers `passValue`.
// Closing a slot, and the end of a job, forget the cancel byte.
#pragma once

#include <cstdint>

#include "PMString.h"

class IDialog;

int16_t UpdateProgressDialog(int32_t slot, const PMString& text, int32_t percent, int32_t step, uint8_t show,
                             uint8_t cancelEnabled, uint8_t* cancelByte, int16_t passValue);
// The same with a length-prefixed text (none: empty).
int16_t ShowProgress(int32_t slot, const unsigned char* text, int32_t percent, int32_t step, uint8_t show,
                     uint8_t cancelEnabled, uint8_t* cancelByte, int16_t passValue);

// The slot's open dialog (no reference) or null, and its last percentage.
IDialog* ProgressSlotDialog(int32_t slot);
int32_t ProgressSlotLastPercent(int32_t slot);
// How often the slot was refreshed since it opened (redraws).
int32_t ProgressSlotRefreshes(int32_t slot);
uint8_t* RegisteredCancelByte();
// Forgets the cancel byte (the job that owned it ended).
void ForgetProgressCancelByte();
// Closes both slots.
void CloseProgressDialogs();

inline constexpr uint32_t kProgressTextWidget = 0x65;    // + prefix
inline constexpr uint32_t kProgressBarWidget = 0x67;
inline constexpr uint32_t kProgressCancelWidget = 0x6A;
