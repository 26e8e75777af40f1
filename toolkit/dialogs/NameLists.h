// Comma-separated name lists in text widgets, and their packed form.
//
// A PStrList is a handle whose block holds length-prefixed strings one after
// the other (a length byte and its bytes each, platform encoding), with no
// count and no terminator.
#pragma once

#include <cstdint>

#include "IDs.h"
#include "PMString.h"
#include "memory/Handles.h"

class IPanelControlData;

using PStrList = MemHandle;

// The longest name a list may hold.
inline constexpr int32_t kPStrListMaxName = 64;

// Splits the text (platform encoding) at commas into names trimmed of blanks
// at both ends, skips empty ones and stores the rest in `list`, resized to
// exactly what they take. Returns 0; -1 without a list or when memory runs
// out (the list then keeps what it held); for a name longer than 64 bytes
// (or one that reaches 255 bytes before its comma) nothing is stored and
// the result is (end << 16) | start: start the position after the previous
// comma (or 0), end the position of the comma after the name (or of the
// end of the text, or where a 255-byte name stopped), so the caller can
// select it.
int32_t SplitPMStringToPStrList(const PMString& text, PStrList list);
// Splits the text widget's text into `list`; the split's result, or -1
// without a list.
int32_t GetPStrListFromWidgetText(const IPanelControlData* panel, WidgetID id, PStrList list);
// The same, under the name the link dialogs use.
int32_t SplitWidgetTextToPStrList(const IPanelControlData* panel, WidgetID id, PStrList list);
// Sets the text widget to the names joined by ", " (not translatable).
// Returns -1 without a list, else 0. An entry that runs past the block ends
// the walk.
int32_t SetWidgetTextFromPStrList(const IPanelControlData* panel, WidgetID id, PStrList list);
