// The merge plug-in's progress window (view 250): a modeless window with a
// line of text, a bar from 0 to 100 and a Cancel button, opened, updated and
// closed by long operations through one call.
//
// ShowProgressWindow (text or null, percent, show, cancel, status,
// window type) returns `status` unchanged, so it sits in a status chain:
// - show 0: nothing happens;
// - percent 0 opens the window (a new one when none is open: dialog type 1
//   with `windowType` set, else 2; the view is modeless either way) and
//   resets it: text, bar 0;
// - a negative percent closes the open window;
// - percent 1 and above updates an open window (the bar clamped to 100) and
//   does nothing when none is open.
// On open and update the Cancel button is enabled when `cancel` is set and
// disabled otherwise, and the text is shown as it stands. How an operation
// learns that the user wants to stop is not this window's business: its
// controller does nothing on Cancel. Main thread only.
#pragma once

#include <cstdint>

#include "CDialogController.h"
#include "strings/PStr255.h"

int16_t ShowProgressWindow(const PStr255 text, int16_t percent, uint8_t show, uint8_t cancel, int16_t status,
                           uint8_t windowType);
// A step of a walk over items (percent 1 and above) in the open window: as
// an update of ShowProgressWindow, except that a step that only moves the
// bar less than 40 ms after the window last changed is not shown, so that
// the bar keeps pace with the eye rather than with the items. A full bar,
// a new text or a new Cancel state always shows. Nothing without a window.
int16_t ShowProgressWindowStep(const PStr255 text, int16_t percent, uint8_t cancel, int16_t status);
// The same with a message key (translated, at most 255 bytes) for the text.
int16_t ShowProgressWindowKey(const char* key, int16_t percent, uint8_t show, uint8_t cancel, int16_t status,
                              uint8_t windowType);
// Holds the window open across the closes of many short operations in a
// row (the passes of each record of an output job), so that it is not
// built and torn down again for each of them: while held, a close leaves
// the window open, and an open finds it and resets it. The release ends the
// hold and closes the window when one is open.
void HoldProgressWindow();
void ReleaseProgressWindow();
// The same as ShowProgressWindow, under the name the report and batch code
// uses.
int16_t UpdateProgressWindow(const PStr255 text, int16_t percent, uint8_t show, uint8_t cancel, int16_t status,
                             uint8_t windowType);

class VNCVProgressDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void UserCancelled() override {}
};
