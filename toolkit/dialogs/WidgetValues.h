// Reading and setting one widget of a dialog or panel in one call.
//
// Each helper takes the panel that holds the widget (a dialog's or panel's
// IPanelControlData) and the widget's ID, finds the widget at any depth and
// releases everything before it returns. With a null panel, a missing widget
// or a widget without the interface needed, a setter does nothing and a
// getter answers the value its comment gives in brackets. Nothing is
// reported to the user. Main thread only.
#pragma once

#include <cstdint>

#include "IDs.h"
#include "PMRect.h"
#include "PMString.h"

class IPanelControlData;

// Flag 1 enables the widget (and redraws it); any other value disables it.
void EnableWidget(const IPanelControlData* panel, WidgetID id, int16_t flag);
// The same, under the name some dialogs use.
inline void SetWidgetEnabled(const IPanelControlData* panel, WidgetID id, int16_t flag) {
    EnableWidget(panel, id, flag);
}
// Flag 1 shows the widget; any other value hides it.
void ShowWidget(const IPanelControlData* panel, WidgetID id, int16_t flag);
// Whether the widget is enabled [false].
bool IsWidgetEnabled(const IPanelControlData* panel, WidgetID id);

// The state of a check box or radio button: 0 off, 1 mixed, 2 on [1].
int32_t GetWidgetState(const IPanelControlData* panel, WidgetID id);
// Sets the state, redrawing and notifying the observers.
void SetWidgetState(const IPanelControlData* panel, WidgetID id, int32_t state);
// Whether a check box or radio button is on (state 2); sets it on or off.
inline bool IsWidgetOn(const IPanelControlData* panel, WidgetID id) { return GetWidgetState(panel, id) == 2; }
inline void SetWidgetOn(const IPanelControlData* panel, WidgetID id, bool on) { SetWidgetState(panel, id, on ? 2 : 0); }

// The widget's text as it was set [empty].
PMString GetWidgetText(const IPanelControlData* panel, WidgetID id);
// Sets the text, redrawing and notifying.
void SetWidgetText(const IPanelControlData* panel, WidgetID id, PMString text);
// Marks the text translatable or not, then sets it as SetWidgetText.
void SetWidgetTextTranslatable(const IPanelControlData* panel, WidgetID id, PMString text, bool translatable);

// A numeric edit box's value v as 16.16 fixed: floor(v x 65,536 + 0.5),
// saturated to 32 bits [0].
int32_t GetWidgetFixedValue(const IPanelControlData* panel, WidgetID id);
// Sets the value to fixed / 65,536, redrawing and notifying.
void SetWidgetFixedValue(const IPanelControlData* panel, WidgetID id, int32_t fixed);
// The value truncated toward zero, saturated to 32 bits [0].
int32_t GetWidgetIntValue(const IPanelControlData* panel, WidgetID id);

// An edit box's selected range; the outputs stay as they were when the
// widget or its selection is missing.
void GetWidgetRange(const IPanelControlData* panel, WidgetID id, int32_t* start, int32_t* end);
// Selects characters start to end (0 and 0x7FFF select the whole text).
void SetWidgetRange(const IPanelControlData* panel, WidgetID id, int32_t start, int32_t end);

// Copies the widget's frame into `frame` (left as it was when missing).
void GetWidgetFrame(const IPanelControlData* panel, WidgetID id, PMRect* frame);
// Sets the frame and redraws.
void SetWidgetFrame(const IPanelControlData* panel, WidgetID id, const PMRect& frame);
// Sets how the frame follows its parent's; 1, or 0 when the widget is
// missing.
int32_t SetWidgetFrameBinding(const IPanelControlData* panel, WidgetID id, int32_t binding);
// Sets the widget's picture resource and redraws it.
void SetWidgetRsrcID(const IPanelControlData* panel, WidgetID id, RsrcID rsrc);
// Sets a label's text style (the widget's interface 281).
void SetWidgetTextStyle(const IPanelControlData* panel, WidgetID id, int16_t style);
