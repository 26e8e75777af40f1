// The modeless progress dialog of a pass (view 253, moved up by nothing;
// the table's first entry, view 252 moved up by 200 pixels, is never
// opened). Its button only sets bit 0 of the pass's cancel byte; the pass
// closes the dialog.
#pragma once

#include <cstdint>

#include "PMString.h"

// Nothing when `show` is 0. Value 0 opens the dialog (when it is not open),
// -1 closes it; then an open dialog shows the text and min(value, 100) on
// a bar from 0 to 100, its button enabled per `cancelEnabled`.
void RunPruvoProgress(int32_t entry, const PMString& text, int32_t value, uint8_t show, uint8_t cancelEnabled,
                      uint8_t* cancel);
// The byte the open dialog's button sets; null when none is open.
uint8_t* PruvoProgressCancelByte();
void PressPruvoProgressCancel();
