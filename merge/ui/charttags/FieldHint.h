// A required text field left empty (or too short) tells so in itself: it
// shows a translated hint, selected, beeps, waits 30 ticks and then shows
// `restore` (the text that was there, or nothing), selected again.
#pragma once

#include "IDs.h"
#include "PMString.h"

class IPanelControlData;

void FlashFieldHint(const IPanelControlData* panel, WidgetID field, const char* hintKey, const PMString& restore);

// `text` without the blanks (characters up to 32) at both ends.
PMString StripBlanks(const PMString& text);
