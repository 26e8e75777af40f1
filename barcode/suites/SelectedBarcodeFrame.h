// The one text frame the user selected for a bar code: from the layout
// selection, else from the text selection (the frame that shows its start).
#pragma once

#include <cstdint>

#include "UIDRef.h"

// True when exactly one selected frame is a text frame; `frame` is invalid
// otherwise. From a text selection `tableFlag` is set to 1 when the text
// holds a table (else left as it is).
bool GetSelectedBarcodeFrame(UIDRef* frame, int16_t* tableFlag);
